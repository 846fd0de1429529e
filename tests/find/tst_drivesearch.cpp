// The drive search without its window: which folders it enters, in which order it
// lists what it finds, and that it ends whatever the tree holds.

#include "TestEnvironment.h"
#include "find/DriveSearch.h"
#include "platform/drives/folder/DriveFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Walk {
    QStringList folders;
    QStringList files;
    qint64 count = 0;
};

// Runs a whole search; stopAfter folders when given.
Walk searchDrive(const QString& pattern, const QString& start = QStringLiteral("C:\\"), int stopAfter = -1) {
    Walk walk;
    DriveSearch search(pattern);
    search.folderEntered = [&](const QString& folder) { walk.folders.append(folder); };
    search.fileFound = [&](const QString& path) { walk.files.append(path); };
    search.folderDone = [&] { return stopAfter < 0 || walk.folders.size() < stopAfter; };
    walk.count = search.run(start);
    return walk;
}

// The names in a host folder in the order the file system lists them.
QStringList listed(const QString& hostFolder, QDir::Filters kind) {
    return QDir(hostFolder).entryList(kind | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// What a search of the folder for "*.bmp" must list: the folder's own bitmaps in
// listing order, then each subfolder with everything below it, in listing order.
QStringList expectedOrder(const QString& hostFolder, const QString& dosFolder) {
    QStringList files;
    for (const QString& name : listed(hostFolder, QDir::Files))
        if (name.endsWith(QStringLiteral(".bmp")))
            files.append(dosFolder + name);
    for (const QString& name : listed(hostFolder, QDir::Dirs))
        files += expectedOrder(hostFolder + u'/' + name, dosFolder + name + u'\\');
    return files;
}

// Drops this process's root rights for a while, so that permissions hold for it. The
// group stays root's: the tree's group bits apply.
// Without a tree, nothing changes.
class AsOtherUser {
public:
    explicit AsOtherUser(const QString& treeRoot) : m_wasRoot(geteuid() == 0 && !treeRoot.isEmpty()) {
        if (!m_wasRoot)
            return;
        QFile::setPermissions(treeRoot,
                              QFile::permissions(treeRoot) | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        m_ok = seteuid(65534) == 0;
    }
    ~AsOtherUser() {
        if (m_wasRoot && m_ok)
            seteuid(0);
    }
    bool ok() const { return !m_wasRoot || m_ok; }

private:
    bool m_wasRoot;
    bool m_ok = false;
};

} // namespace

class TestDriveSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filesBeforeSubfoldersInPreOrder();
    void foldersNotEntered_data();
    void foldersNotEntered();
    void linksNeverFollowed();
    void skipsFoldersItCannotOpen_data();
    void skipsFoldersItCannotOpen();
    void patterns_data();
    void patterns();
    void stopsBetweenFolders();
    void missingDriveFindsNothing();
    void kernelFileSystemsNotEntered_data();
    void kernelFileSystemsNotEntered();
};

// Several files and folders in each folder, so that the file system's order mixes
// them; the search still lists a folder's files before any of its subfolders'.
void TestDriveSearch::filesBeforeSubfoldersInPreOrder() {
    TestEnvironment env;
    for (const QString& folder : {QStringLiteral(""), QStringLiteral("Alpha/"), QStringLiteral("Beta/"),
                                  QStringLiteral("Alpha/Deep/"), QStringLiteral("Alpha/Deep/Deeper/"),
                                  QStringLiteral("Gamma/"), QStringLiteral("Gamma/Inner/")}) {
        for (const QString& name : {QStringLiteral("one.bmp"), QStringLiteral("two.bmp"),
                                    QStringLiteral("three.bmp"), QStringLiteral("skip.txt")})
            QVERIFY(TestEnvironment::writeFile(env.onDriveC(folder + name), "x"));
    }

    const Walk walk = searchDrive(QStringLiteral("*.bmp"));
    const QStringList expected = expectedOrder(env.driveC(), QStringLiteral("C:\\"));
    QCOMPARE(expected.size(), 21);
    QCOMPARE(walk.files, expected);
    QCOMPARE(walk.count, 21);
    QCOMPARE(walk.folders.first(), QStringLiteral("C:\\"));
    QVERIFY(walk.folders.contains(QStringLiteral("C:\\WINDOWS\\")));
    QVERIFY(walk.folders.contains(QStringLiteral("C:\\Alpha\\Deep\\Deeper\\")));
    QCOMPARE(walk.folders.size(), 8);
}

// A folder with any attribute besides "folder" is not searched, nor anything below it.
void TestDriveSearch::foldersNotEntered_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("dosAttrib"); // empty: none

    QTest::newRow("read-only") << "Locked" << QByteArray();
    QTest::newRow("hidden by its name") << ".cache" << QByteArray();
    QTest::newRow("hidden") << "Secret" << QByteArray("0x12");
    QTest::newRow("system") << "Sys" << QByteArray("0x14");
}

void TestDriveSearch::foldersNotEntered() {
    QFETCH(QString, folder);
    QFETCH(QByteArray, dosAttrib);
    TestEnvironment env;
    QVERIFY(TestEnvironment::writeFile(env.onDriveC(QStringLiteral("top.bmp")), "x"));
    QVERIFY(TestEnvironment::writeFile(env.onDriveC(QStringLiteral("Plain/plain.bmp")), "x"));
    QVERIFY(TestEnvironment::writeFile(env.onDriveC(folder + QStringLiteral("/in.bmp")), "x"));
    QVERIFY(TestEnvironment::writeFile(env.onDriveC(folder + QStringLiteral("/Below/below.bmp")), "x"));
    const QString host = env.onDriveC(folder);
    if (folder == QLatin1String("Locked"))
        QVERIFY(QFile::setPermissions(host, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther));
    if (!dosAttrib.isEmpty() && !TestEnvironment::setDosAttrib(host, dosAttrib))
        QSKIP("The temporary folder's file system keeps no user extended attributes");

    const Walk walk = searchDrive(QStringLiteral("*.bmp"));
    QCOMPARE(walk.files.size(), 2);
    QVERIFY(walk.files.contains(QStringLiteral("C:\\top.bmp")));
    QVERIFY(walk.files.contains(QStringLiteral("C:\\Plain\\plain.bmp")));
    QVERIFY(!walk.folders.join(u'|').contains(folder));
}

// A link to a folder is neither searched nor listed as a file, even when it loops;
// a link to a file is a file.
void TestDriveSearch::linksNeverFollowed() {
    TestEnvironment env;
    QVERIFY(TestEnvironment::writeFile(env.onDriveC(QStringLiteral("Pics/a.bmp")), "x"));
    QVERIFY(QFile::link(env.onDriveC(QStringLiteral("Pics")), env.onDriveC(QStringLiteral("Pics/loop.bmp"))));
    QVERIFY(QFile::link(env.driveC(), env.onDriveC(QStringLiteral("Pics/up"))));
    QVERIFY(QFile::link(QStringLiteral("."), env.onDriveC(QStringLiteral("Pics/self"))));
    QVERIFY(QFile::link(env.onDriveC(QStringLiteral("Pics/a.bmp")), env.onDriveC(QStringLiteral("b.bmp"))));
    QVERIFY(QFile::link(env.onDriveC(QStringLiteral("gone")), env.onDriveC(QStringLiteral("dangling.bmp"))));

    const Walk walk = searchDrive(QStringLiteral("*"));
    QStringList files = walk.files;
    files.sort();
    QCOMPARE(files, QStringList({"C:\\Pics\\a.bmp", "C:\\b.bmp", "C:\\dangling.bmp"}));
    QStringList folders = walk.folders;
    folders.sort();
    QCOMPARE(folders, QStringList({"C:\\", "C:\\Pics\\", "C:\\WINDOWS\\"}));
}

// The search goes on past a folder it cannot read and one that went away after its
// parent was listed.
void TestDriveSearch::skipsFoldersItCannotOpen_data() {
    QTest::addColumn<bool>("unreadable"); // else gone

    QTest::newRow("unreadable") << true;
    QTest::newRow("gone") << false;
}

void TestDriveSearch::skipsFoldersItCannotOpen() {
    QFETCH(bool, unreadable);
    TestEnvironment env;
    for (const QString& path : {QStringLiteral("Closed/in.bmp"), QStringLiteral("Closed/Below/in.bmp"),
                                QStringLiteral("Open/in.bmp"), QStringLiteral("top.bmp")})
        QVERIFY(TestEnvironment::writeFile(env.onDriveC(path), "x"));
    const QString closed = env.onDriveC(QStringLiteral("Closed"));
    // Write and search rights, no read: a plain folder that cannot be listed.
    if (unreadable)
        QCOMPARE(chmod(QFile::encodeName(closed).constData(), 0333), 0);

    Walk walk;
    DriveSearch search(QStringLiteral("*.bmp"));
    search.folderEntered = [&](const QString& folder) { walk.folders.append(folder); };
    search.fileFound = [&](const QString& path) { walk.files.append(path); };
    search.folderDone = [&] {
        if (!unreadable && walk.folders.size() == 1)
            QDir(closed).removeRecursively();
        return true;
    };
    {
        const AsOtherUser other(unreadable ? env.root() : QString());
        QVERIFY(other.ok());
        walk.count = search.run(QStringLiteral("C:\\"));
    }
    QStringList files = walk.files;
    files.sort();
    QCOMPARE(files, QStringList({"C:\\Open\\in.bmp", "C:\\top.bmp"}));
    QCOMPARE(walk.count, 2);
}

void TestDriveSearch::patterns_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("other letter case")
        << "*.BMP" << QStringList{"C:\\.hidden.bmp", "C:\\Sub\\B.Bmp", "C:\\a.bmp"};
    QTest::newRow("name without wildcards, hidden and system ones too")
        << "logo.sys" << QStringList{"C:\\LOGO.SYS", "C:\\Sub\\logo.sys"};
    QTest::newRow("question mark") << "?.bmp" << QStringList{"C:\\Sub\\B.Bmp", "C:\\a.bmp"};
    QTest::newRow("everything") << "*.*" << QStringList{"C:\\.hidden.bmp", "C:\\LOGO.SYS",      "C:\\README",
                                                        "C:\\Sub\\B.Bmp",  "C:\\Sub\\logo.sys", "C:\\a.bmp"};
    QTest::newRow("nothing matches") << "*.gif" << QStringList();
}

void TestDriveSearch::patterns() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, found);
    TestEnvironment env;
    for (const QString& path :
         {QStringLiteral("a.bmp"), QStringLiteral("README"), QStringLiteral(".hidden.bmp"),
          QStringLiteral("LOGO.SYS"), QStringLiteral("Sub/B.Bmp"), QStringLiteral("Sub/logo.sys")})
        QVERIFY(TestEnvironment::writeFile(env.onDriveC(path), "x"));
    // Read-only, and where the file system keeps them, hidden and system.
    QVERIFY(QFile::setPermissions(env.onDriveC(QStringLiteral("LOGO.SYS")), QFileDevice::ReadOwner));
    TestEnvironment::setDosAttrib(env.onDriveC(QStringLiteral("Sub/logo.sys")), "0x27");

    QStringList files = searchDrive(pattern).files;
    files.sort();
    QCOMPARE(files, found);
}

// A stop takes effect between folders: the folder in progress is listed in full.
void TestDriveSearch::stopsBetweenFolders() {
    TestEnvironment env;
    for (int i = 0; i < 50; ++i)
        QVERIFY(TestEnvironment::writeFile(env.onDriveC(QStringLiteral("pic%1.bmp").arg(i)), "x"));
    QVERIFY(TestEnvironment::writeFile(env.onDriveC(QStringLiteral("Sub/sub.bmp")), "x"));

    const Walk walk = searchDrive(QStringLiteral("*.bmp"), QStringLiteral("C:\\"), 1);
    QCOMPARE(walk.folders, QStringList{"C:\\"});
    QCOMPARE(walk.files.size(), 50);
    QCOMPARE(walk.count, 50);
}

void TestDriveSearch::missingDriveFindsNothing() {
    TestEnvironment env;
    const Walk walk = searchDrive(QStringLiteral("*.*"), QStringLiteral("Q:\\"));
    QCOMPARE(walk.count, 0);
    QVERIFY(walk.folders.isEmpty());
}

// With a drive at the host's root, the kernel's own file systems are left alone.
void TestDriveSearch::kernelFileSystemsNotEntered_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("probe"); // something that is always there

    QTest::newRow("proc") << "/proc"
                          << "/proc/self/status";
    QTest::newRow("sysfs") << "/sys"
                           << "/sys/kernel";
}

void TestDriveSearch::kernelFileSystemsNotEntered() {
    QFETCH(QString, folder);
    QFETCH(QString, probe);
    if (!QFileInfo::exists(probe))
        QSKIP("not mounted here");
    TestEnvironment env;
    env.mapDrive(u'z', QStringLiteral("/"));
    env.mapDrive(u'k', folder);

    auto root = DriveFolder::open(QStringLiteral("Z:\\"));
    QVERIFY(root);
    QVERIFY(!root->isPseudoFileSystem());
    const auto entries = root->readEntries();
    QVERIFY(entries);
    const QString name = folder.mid(1);
    const auto entry = std::find_if(entries->begin(), entries->end(),
                                    [&](const DriveFolder::Entry& e) { return e.name == name; });
    QVERIFY(entry != entries->end());
    const auto kernelFolder = root->openSubfolder(*entry);
    QVERIFY(kernelFolder);
    QVERIFY(kernelFolder->isPseudoFileSystem());

    // A drive that is such a file system finds nothing in it.
    const Walk walk = searchDrive(QStringLiteral("*"), QStringLiteral("K:\\"));
    QCOMPARE(walk.count, 0);
    QVERIFY(walk.folders.isEmpty());
}

QTEST_GUILESS_MAIN(TestDriveSearch)
#include "tst_drivesearch.moc"
