/*
 * Tests the INI-style settings store and the program settings built on it, down to the exact bytes
 * of the file it writes. Each slot first creates a TestEnvironment and works under its configDir.
 * Most slots either prepare the file with TestEnvironment::writeFile or build it with
 * SettingsStore::save. They then query it through get, getAll, replaceSection or deleteSection and
 * compare the raw file with fileOf. Data-driven slots pair a _data function, which fills named
 * columns, with a slot that reads them back by QFETCH in the same order and with the same types.
 */
#include "TestEnvironment.h"
#include "app/ProgramSettings.h"
#include "app/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <iterator>

using Pairs = QList<QPair<QString, QString>>;

// QtTest runs each private slot as one test function. For each *_data slot it first runs that
// slot, then runs the matching test once per row.
class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshStore();
    void deletingAnAbsentSectionHarmsNothing();
    void keysKeepTheOrderFirstWritten();
    void sectionsKeepTheOrderFirstWritten();
    void namesMatchWithoutRegardToCase_data();
    void namesMatchWithoutRegardToCase();
    void recentFilesComeBackInOrder();
    void installationsMostRecentFirst_data();
    void installationsMostRecentFirst();
    void deleteSectionRemovesItsKeys();
    void replaceSectionLeavesExactlyTheKeys_data();
    void replaceSectionLeavesExactlyTheKeys();
    void anyTextSurvivesARoundTrip_data();
    void anyTextSurvivesARoundTrip();
    void readsTheFileAfreshEachTime();
    void handEditedFile_data();
    void handEditedFile();
    void damagedFileKeepsItsLines_data();
    void damagedFileKeepsItsLines();
    void bytesThatAreNotUtf8ComeBackAsTheyWere_data();
    void bytesThatAreNotUtf8ComeBackAsTheyWere();
    void largeStoreKeepsEveryChange();
    void fileTooLargeForAStoreIsRefused();
    void failingSaveReportsFalse_data();
    void failingSaveReportsFalse();
    void toBoolean_data();
    void toBoolean();
};

namespace {

// Returns the bytes actually on disk, not what the store parses, so tests can check layout,
// escaping, blank lines and the order of lines.
QByteArray fileOf(const SettingsStore& store) {
    return TestEnvironment::readFile(store.filePath());
}

} // namespace

void TestSettings::freshStore() {
    TestEnvironment env;
    // Removing the folder makes the store begin with neither folder nor file, so the first save
    // below must create both.
    QDir(env.configDir()).removeRecursively();
    SettingsStore store;

    QCOMPARE(store.get(QStringLiteral("Main"), QStringLiteral("1st time"), QStringLiteral("0")),
             QStringLiteral("0"));
    // The stored default "0" must parse as false, just as the True written later must parse as
    // true.
    QCOMPARE(SettingsStore::toBoolean(store.get(QStringLiteral("Main"), QStringLiteral("1st time"), "0")),
             std::optional<bool>(false));
    // With no default given, a missing key is expected to come back as an empty string.
    QCOMPARE(store.get(QStringLiteral("Main"), QStringLiteral("Don'tShowHintAgain")), QString());
    QVERIFY(store.getAll(QStringLiteral("Recent")).isEmpty());

    // The first save creates the folder and a file named after the application.
    QVERIFY(store.save(QStringLiteral("Main"), QStringLiteral("1st time"), SettingsStore::TrueText));
    QCOMPARE(store.filePath(), env.configDir() + QStringLiteral("/Vanu Bootlogo.ini"));
    QCOMPARE(fileOf(store), QByteArray("[Main]\n1st time=True\n\n"));
    QCOMPARE(SettingsStore::toBoolean(store.get(QStringLiteral("Main"), QStringLiteral("1st time"), "0")),
             std::optional<bool>(true));
}

void TestSettings::deletingAnAbsentSectionHarmsNothing() {
    TestEnvironment env;
    SettingsStore store;
    // With no file at all, deleting reports false and must not create the file as a side effect.
    QVERIFY(!store.deleteSection(QStringLiteral("Recent")));
    QVERIFY(!QFile::exists(store.filePath()));

    QVERIFY(store.save(QStringLiteral("Main"), QStringLiteral("1st time"), SettingsStore::TrueText));
    const QByteArray before = fileOf(store);
    QVERIFY(!store.deleteSection(QStringLiteral("Recent")));
    // The file is compared byte for byte, so even rewriting it unchanged would not count as
    // harmless here.
    QCOMPARE(fileOf(store), before);
}

void TestSettings::keysKeepTheOrderFirstWritten() {
    TestEnvironment env;
    SettingsStore store;
    const QString section = QStringLiteral("Order");
    for (const char* key : {"zeta", "alpha", "mid"})
        QVERIFY(store.save(section, QString::fromLatin1(key), QStringLiteral("first")));
    // Rewriting alpha must change its value without moving it, so the expected order stays zeta,
    // alpha, mid.
    QVERIFY(store.save(section, QStringLiteral("alpha"), QStringLiteral("second")));

    const Pairs expected{{"zeta", "first"}, {"alpha", "second"}, {"mid", "first"}};
    QCOMPARE(store.getAll(section), expected);
}

void TestSettings::sectionsKeepTheOrderFirstWritten() {
    TestEnvironment env;
    SettingsStore store;
    QVERIFY(store.save(QStringLiteral("Zulu"), QStringLiteral("k"), QStringLiteral("1")));
    QVERIFY(store.save(QStringLiteral("Alpha"), QStringLiteral("k"), QStringLiteral("2")));
    QVERIFY(store.save(QStringLiteral("Zulu"), QStringLiteral("later"), QStringLiteral("3")));

    // Adding "later" to Zulu after Alpha exists places it inside the Zulu block, not in a second
    // Zulu header at the end. Each section is followed by one blank line.
    QCOMPARE(fileOf(store), QByteArray("[Zulu]\nk=1\nlater=3\n\n[Alpha]\nk=2\n\n"));
}

void TestSettings::namesMatchWithoutRegardToCase_data() {
    QTest::addColumn<QString>("firstSection");
    QTest::addColumn<QString>("firstKey");
    QTest::addColumn<QString>("otherSection");
    QTest::addColumn<QString>("otherKey");
    QTest::newRow("ASCII") << "Main"
                           << "1st time"
                           << "MAIN"
                           << "1ST TIME";
    // The upper-case forms keep ß as it is, so the match has to hold for Unicode case folding
    // beyond ASCII.
    QTest::newRow("umlauts") << QStringLiteral("Größe") << QStringLiteral("Übersicht")
                             << QStringLiteral("GRÖßE") << QStringLiteral("üBERSICHT");
    QTest::newRow("accents and Greek") << QStringLiteral("Écran") << QStringLiteral("Λόγος")
                                       << QStringLiteral("éCRAN") << QStringLiteral("λΌΓΟΣ");
}

void TestSettings::namesMatchWithoutRegardToCase() {
    QFETCH(QString, firstSection);
    QFETCH(QString, firstKey);
    QFETCH(QString, otherSection);
    QFETCH(QString, otherKey);
    TestEnvironment env;
    SettingsStore store;
    QVERIFY(store.save(firstSection, firstKey, QStringLiteral("old")));
    // This second save uses another spelling of the same names, so it must overwrite the first
    // entry rather than add a section or key.
    QVERIFY(store.save(otherSection, otherKey, QStringLiteral("new")));

    QCOMPARE(store.get(firstSection, firstKey), QStringLiteral("new"));
    QCOMPARE(store.get(otherSection, otherKey), QStringLiteral("new"));
    // getAll reports the key in the spelling first written (firstKey), even when asked by the
    // other spelling.
    QCOMPARE(store.getAll(otherSection), (Pairs{{firstKey, QStringLiteral("new")}}));
    // Only the first spelling is in the file.
    QVERIFY(fileOf(store).startsWith('[' + firstSection.toUtf8() + "]\n" + firstKey.toUtf8() + "=new\n"));
    // Deleting by the other spelling still removes the section written under the first.
    QVERIFY(store.deleteSection(otherSection));
    QVERIFY(store.getAll(firstSection).isEmpty());
}

void TestSettings::recentFilesComeBackInOrder() {
    TestEnvironment env;
    const QStringList paths{QStringLiteral("Z:\\home\\me\\pic.bmp"), QStringLiteral("C:\\Bilder\\b.bmp"),
                            QStringLiteral("D:\\a.bmp")};
    Pairs expected;
    {
        // This store lives only inside the block, so it is destroyed before nextRun is made, as
        // across two program starts.
        SettingsStore store;
        for (int n = 0; n < paths.size(); ++n) {
            // Keys start at RecentFile7, not RecentFile1, so the order returned must be the order
            // written, not one rebuilt from numbers starting at 1.
            const QString key = QStringLiteral("RecentFile") + QString::number(n + 7);
            QVERIFY(store.save(QStringLiteral("Recent"), key, paths[n]));
            expected.append({key, paths[n]});
        }
    }
    const SettingsStore nextRun;
    QCOMPARE(nextRun.getAll(QStringLiteral("Recent")), expected);
    // Windows paths stay readable in the file.
    QVERIFY(fileOf(nextRun).contains("\nRecentFile7=Z:\\home\\me\\pic.bmp\n"));
}

// The installations drive C: was pointed at: most recent first, each once, at most
// ten, in a section of their own; a hand-edited list is read without its repeats
// and empty entries.
void TestSettings::installationsMostRecentFirst_data() {
    // The stored column replaces the whole file when non-empty; an empty string leaves the file as
    // the slot's first save made it.
    QTest::addColumn<QString>("stored"); // the section as a hand may have left it
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("listed");

    QStringList twelve;
    for (int n = 1; n <= 12; ++n)
        twelve << QStringLiteral("/vm/%1.vdi").arg(n);
    // Twelve are chosen from 1 to 12 and at most ten are kept, newest first. The expected list
    // therefore runs 12 down to 3, and 1 and 2 are dropped.
    QStringList lastTen;
    for (int n = 12; n >= 3; --n)
        lastTen << QStringLiteral("/vm/%1.vdi").arg(n);
    QTest::newRow("none") << "" << QStringList() << QStringList();
    QTest::newRow("two") << "" << QStringList{"/mnt/win95", "/vm/win95.qcow2"}
                         << QStringList{"/vm/win95.qcow2", "/mnt/win95"};
    QTest::newRow("chosen again goes first")
        << "" << QStringList{"/a", "/b", "/a"} << QStringList{"/a", "/b"};
    QTest::newRow("at most ten") << "" << twelve << lastTen;
    // The key names do not matter here: Installation2 is empty and skipped, Installation3 repeats
    // /a, and x still contributes /b. The result is /a, /b.
    QTest::newRow("hand-edited")
        << "[Installations]\nInstallation1=/a\nInstallation2=\nInstallation3=/a\nx=/b\n"
        << QStringList() << QStringList{"/a", "/b"};
}

void TestSettings::installationsMostRecentFirst() {
    QFETCH(QString, stored);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, listed);
    TestEnvironment env;
    // The configuration file exists before any row's stored text may overwrite it. The rows that
    // overwrite it choose nothing, so they return before firstRunDone is checked.
    QVERIFY(SettingsStore().save(QStringLiteral("Main"), QStringLiteral("1st time"), QStringLiteral("True")));
    if (!stored.isEmpty())
        QVERIFY(TestEnvironment::writeFile(SettingsStore().filePath(), stored.toUtf8()));
    for (const QString& path : chosen)
        QVERIFY(ProgramSettings::rememberInstallation(path));

    QCOMPARE(ProgramSettings::installations(), listed);
    // Rows with nothing chosen only check reading; no save happened, so the section's key layout
    // is not checked.
    if (chosen.isEmpty())
        return;
    Pairs expected;
    // Saving rewrites the section with keys numbered from Installation1 in list order. For
    // example, /vm/win95.qcow2 becomes Installation1 in the "two" row.
    for (int n = 0; n < listed.size(); ++n)
        expected.append({QStringLiteral("Installation%1").arg(n + 1), listed[n]});
    QCOMPARE(SettingsStore().getAll(QStringLiteral("Installations")), expected);
    QVERIFY(ProgramSettings::firstRunDone());
}

void TestSettings::deleteSectionRemovesItsKeys() {
    TestEnvironment env;
    SettingsStore store;
    QVERIFY(store.save(QStringLiteral("Main"), QStringLiteral("1st time"), SettingsStore::TrueText));
    QVERIFY(store.save(QStringLiteral("Recent"), QStringLiteral("RecentFile7"), QStringLiteral("C:\\a.bmp")));
    QVERIFY(store.save(QStringLiteral("Recent"), QStringLiteral("RecentFile8"), QStringLiteral("C:\\b.bmp")));
    QVERIFY(store.save(QStringLiteral("Last"), QStringLiteral("k"), QStringLiteral("v")));

    QVERIFY(store.deleteSection(QStringLiteral("recent")));
    QVERIFY(store.getAll(QStringLiteral("Recent")).isEmpty());
    QCOMPARE(store.get(QStringLiteral("Recent"), QStringLiteral("RecentFile7"), QStringLiteral("gone")),
             QStringLiteral("gone"));
    QCOMPARE(fileOf(store), QByteArray("[Main]\n1st time=True\n\n[Last]\nk=v\n\n"));

    // A later save starts the section afresh.
    QVERIFY(store.save(QStringLiteral("Recent"), QStringLiteral("RecentFile7"), QStringLiteral("C:\\c.bmp")));
    QCOMPARE(store.getAll(QStringLiteral("Recent")), (Pairs{{"RecentFile7", "C:\\c.bmp"}}));
}

void TestSettings::replaceSectionLeavesExactlyTheKeys_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Pairs>("entries");
    // Each row also expects the section to read back as exactly the given entries.
    QTest::addColumn<QByteArray>("after"); // empty: the file is not written
    const Pairs two{{"RecentFile7", "C:\\a.bmp"}, {"RecentFile8", "C:\\b=c.bmp"}};
    const QByteArray main = "[Main]\n1st time=True\n\n";
    QTest::newRow("new section") << main << two
                                 << main + "[Recent]\nRecentFile7=C:\\a.bmp\nRecentFile8=C:\\b%3Dc.bmp\n\n";
    QTest::newRow("keys replaced in place, other lines kept")
        << "[Recent]\n; mine\nRecentFile1=C:\\x.bmp\njust words\nrecentfile7=C:\\y.bmp\n\n" + main << two
        << "[Recent]\n; mine\nRecentFile7=C:\\a.bmp\nRecentFile8=C:\\b%3Dc.bmp\njust words\n\n" + main;
    QTest::newRow("same name in another case")
        << QByteArray("[RECENT]\nRecentFile7=C:\\y.bmp\n") << Pairs{{"RecentFile7", "C:\\a.bmp"}}
        << QByteArray("[RECENT]\nRecentFile7=C:\\a.bmp\n");
    QTest::newRow("repeated header")
        << QByteArray("[Recent]\nRecentFile7=1\n[Other]\nk=v\n[Recent]\nRecentFile8=2\n")
        << Pairs{{"RecentFile7", "3"}} << QByteArray("[Recent]\nRecentFile7=3\n[Recent]\n[Other]\nk=v\n");
    // An empty entry list removes the header too, but only when no other line remains under it, as
    // the next row shows.
    QTest::newRow("nothing left removes the section")
        << "[Recent]\nRecentFile7=C:\\y.bmp\n\n" + main << Pairs() << main;
    QTest::newRow("nothing left but a comment") << QByteArray("[Recent]\n; mine\nRecentFile7=C:\\y.bmp\n")
                                                << Pairs() << QByteArray("[Recent]\n; mine\n");
    // Rows whose expected text is empty must leave the file untouched and make replaceSection
    // return false. An already-matching section counts as unchanged.
    QTest::newRow("no section, no keys") << main << Pairs() << QByteArray();
    QTest::newRow("the same keys") << main + "[Recent]\nRecentFile7=C:\\a.bmp\nRecentFile8=C:\\b%3Dc.bmp\n"
                                   << two << QByteArray();
}

void TestSettings::replaceSectionLeavesExactlyTheKeys() {
    QFETCH(QByteArray, before);
    QFETCH(Pairs, entries);
    QFETCH(QByteArray, after);
    TestEnvironment env;
    SettingsStore store;
    QVERIFY(TestEnvironment::writeFile(store.filePath(), before));
    // The return value says whether the file was rewritten, which is exactly the rows with a
    // non-empty expected file.
    QCOMPARE(store.replaceSection(QStringLiteral("Recent"), entries), !after.isEmpty());
    QCOMPARE(fileOf(store), after.isEmpty() ? before : after);
    QCOMPARE(store.getAll(QStringLiteral("Recent")), entries);
}

void TestSettings::anyTextSurvivesARoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("path with = [ line break and umlauts")
        << QStringLiteral("C:\\Bilder\\a=b [neu]\nÜberblick ärger.bmp");
    QTest::newRow("brackets and semicolon") << "]x[;y";
    QTest::newRow("starts like a header") << "[Main]";
    QTest::newRow("starts like a comment") << "; note";
    QTest::newRow("percent and an escape look-alike") << "100% %0A %zz %";
    QTest::newRow("CR, CRLF and tab") << "a\rb\r\nc\td";
    QTest::newRow("blanks at both ends") << "  padded  ";
    QTest::newRow("only a blank") << " ";
    QTest::newRow("empty") << "";
    // The explicit length of 7 keeps the NUL and the bytes after it, which would otherwise end the
    // literal at the NUL.
    QTest::newRow("NUL and other controls") << QString::fromUtf8("a\0b\x01\x1f\x7f", 7);
    QTest::newRow("byte order mark first") << QStringLiteral("\uFEFFmark");
    QTest::newRow("beyond the BMP") << QStringLiteral("bild 🖼 日本");
    QTest::newRow("non-breaking spaces at the ends") << QStringLiteral("\u00A0x\u00A0");
}

void TestSettings::anyTextSurvivesARoundTrip() {
    QFETCH(QString, text);
    TestEnvironment env;
    SettingsStore store;
    // The text serves as section, key and value at once.
    QVERIFY(store.save(text, text, text));
    QVERIFY(store.save(QStringLiteral("Other"), QStringLiteral("k"), QStringLiteral("v")));

    const SettingsStore reader;
    QCOMPARE(reader.get(text, text, QStringLiteral("absent")), text);
    // getAll must return the key in its decoded form, equal to the original text.
    QCOMPARE(reader.getAll(text), (Pairs{{text, text}}));
    QCOMPARE(reader.getAll(QStringLiteral("Other")), (Pairs{{"k", "v"}}));
    // The file is two sections of one key each, with no stray lines.
    QCOMPARE(fileOf(reader).count('\n'), 6);
}

void TestSettings::readsTheFileAfreshEachTime() {
    TestEnvironment env;
    SettingsStore store;
    QVERIFY(store.save(QStringLiteral("Main"), QStringLiteral("k"), QStringLiteral("1")));
    // The file is replaced behind the store's back after its first save.
    QVERIFY(TestEnvironment::writeFile(store.filePath(), "[Main]\nk=2\nhand=made\n"));

    // Reading 2, not 1, shows get rereads the file instead of keeping what was saved.
    QCOMPARE(store.get(QStringLiteral("Main"), QStringLiteral("k")), QStringLiteral("2"));
    QVERIFY(store.save(QStringLiteral("Main"), QStringLiteral("new"), QStringLiteral("3")));
    // The hand-made line is kept, and the new key goes after it with no blank line added. The
    // file's own layout is left as it was.
    QCOMPARE(fileOf(store), QByteArray("[Main]\nk=2\nhand=made\nnew=3\n"));
}

void TestSettings::handEditedFile_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    const QByteArray first = "[Main]\n1st time=True\n";
    // Spaces and tabs around the key, the = and the value are trimmed on reading.
    QTest::newRow("blanks around =") << QByteArray("[Main]\n  1st time \t=  True  \n") << "Main"
                                     << "1st time"
                                     << "True";
    QTest::newRow("blanks in the header") << QByteArray(" [ Main ] \n1st time=True\n") << "Main"
                                          << "1st time"
                                          << "True";
    QTest::newRow("CRLF line breaks") << QByteArray("[Main]\r\n1st time=True\r\nx=y\r\n") << "Main"
                                      << "1st time"
                                      << "True";
    // The byte order mark ahead of the first header must not become part of the section name.
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + first << "Main"
                                     << "1st time"
                                     << "True";
    QTest::newRow("no line break at the end") << QByteArray("[Main]\n1st time=True") << "Main"
                                              << "1st time"
                                              << "True";
    QTest::newRow("percent without escape") << QByteArray("[Main]\nk=100% %g\n") << "Main"
                                            << "k"
                                            << "100% %g";
    // Escapes are decoded whatever the case of their hex digits, and several decoded bytes may
    // join into one UTF-8 character.
    QTest::newRow("lower-case escape") << QByteArray("[Main]\nk=a%3db%c3%a9\n") << "Main"
                                       << "k" << QStringLiteral("a=bé");
    QTest::newRow("value holding =") << QByteArray("[Main]\nk=a=b\n") << "Main"
                                     << "k"
                                     << "a=b";
    // K and k are one key. The first line wins, so the later K=2 is ignored on reading.
    QTest::newRow("duplicate key: the first counts") << QByteArray("[Main]\nk=1\nK=2\n") << "Main"
                                                     << "k"
                                                     << "1";
    QTest::newRow("repeated section continues it")
        << QByteArray("[Main]\na=1\n[Other]\nb=2\n[MAIN]\nc=3\n") << "Main"
        << "c"
        << "3";
    // The True expected here shows an unclosed header still starts the section Main. Otherwise the
    // second 1st time would fall under Old.
    QTest::newRow("missing ]") << QByteArray("[Old]\n1st time=False\n[Main\n1st time=True\n") << "Main"
                               << "1st time"
                               << "True";
    QTest::newRow("comment is no key") << QByteArray("[Main]\n;k=1\n") << "Main"
                                       << ";k"
                                       << "absent";
    // Lines before the first header belong to no section, so k is not found under Main.
    QTest::newRow("keys before any section belong to none") << "k=1\n" + first << "Main"
                                                            << "k"
                                                            << "absent";
    QTest::newRow("a byte that is not UTF-8 is no U+FFFD")
        << QByteArray("[R\xC3]\nk=1\n[R\xEF\xBF\xBD]\nk=2\n") << QStringLiteral("R\uFFFD") << "k"
        << "2";
    QTest::newRow("a header that is not UTF-8 names another section")
        << QByteArray("[Main]\n1st time=True\n[Ma\xFFin]\nk=1\n") << "Main"
        << "k"
        << "absent";
}

void TestSettings::handEditedFile() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TestEnvironment env;
    SettingsStore store;
    QVERIFY(TestEnvironment::writeFile(store.filePath(), file));
    // A default of "absent" makes a missing key distinguishable from an empty value. The
    // comparison below relies on the same word.
    QCOMPARE(store.get(section, key, QStringLiteral("absent")), expected);
    // getAll agrees with get: one row for the key, or none.
    const Pairs all = store.getAll(section);
    Pairs rowsOfKey;
    // Keys are compared without regard to case, as the store matches them, so a differently
    // spelled duplicate would also be caught.
    std::copy_if(
        all.cbegin(), all.cend(), std::back_inserter(rowsOfKey),
        [&](const QPair<QString, QString>& row) { return row.first.compare(key, Qt::CaseInsensitive) == 0; });
    const Pairs expectedRows = expected == QStringLiteral("absent") ? Pairs() : Pairs{{key, expected}};
    // In the duplicate-key row this also requires getAll to drop the later K=2, as get does.
    QCOMPARE(rowsOfKey, expectedRows);
}

void TestSettings::damagedFileKeepsItsLines_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("keptLines");
    const QByteArray good = "[Main]\n1st time=True\n";
    // Every byte value from 0 to 255 appears once, including the line feed at 10 that splits this
    // junk into two lines.
    QByteArray allBytes;
    for (int byte = 0; byte < 256; ++byte)
        allBytes += static_cast<char>(byte);
    QTest::newRow("line without =") << "[Recent]\njust words\n" + good << QList<QByteArray>{"just words"};
    QTest::newRow("comment and blank line") << "; my settings\n\n" + good + "; end\n"
                                            << QList<QByteArray>{"; my settings", "", "; end"};
    QTest::newRow("missing ]") << QByteArray("[Old\nold=1\n") + good << QList<QByteArray>{"[Old", "old=1"};
    QTest::newRow("keys before any section") << "orphan=1\n" + good << QList<QByteArray>{"orphan=1"};
    QTest::newRow("invalid UTF-8 in a header")
        << QByteArray("[Rec\xC3nt]\nk=1\n") + good << QList<QByteArray>{"[Rec\xC3nt]", "k=1"};
    QTest::newRow("binary junk") << allBytes + '\n' + good
                                 << QList<QByteArray>{allBytes.first(10), allBytes.sliced(11)};
    // Both lines are kept, even though a save below rewrites neither and the store reads only the
    // first.
    QTest::newRow("duplicate key") << "[Main]\ndup=1\ndup=2\n" + good << QList<QByteArray>{"dup=1", "dup=2"};
}

// Saving into a damaged file keeps every line it cannot read, in place, even where a
// save names the same key, and the good keys stay readable.
void TestSettings::damagedFileKeepsItsLines() {
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, keptLines);
    TestEnvironment env;
    SettingsStore store;
    QVERIFY(TestEnvironment::writeFile(store.filePath(), file));
    QCOMPARE(store.get(QStringLiteral("Main"), QStringLiteral("1st time")), QStringLiteral("True"));

    // Each of the three saves reaches a different case: an existing section, a section the damaged
    // lines may stand in, and a new one.
    QVERIFY(
        store.save(QStringLiteral("Main"), QStringLiteral("Don'tShowHintAgain"), SettingsStore::TrueText));
    QVERIFY(
        store.save(QStringLiteral("Recent"), QStringLiteral("RecentFile7"), QStringLiteral("C:\\new.bmp")));
    QVERIFY(store.save(QStringLiteral("Added"), QStringLiteral("k"), QStringLiteral("v")));
    const QList<QByteArray> linesAfter = fileOf(store).split('\n');
    // Each kept line must be found after the previous one's index, so both their presence and
    // their relative order are checked.
    qsizetype previous = -1;
    for (const QByteArray& kept : keptLines) {
        const qsizetype at = linesAfter.indexOf(kept, previous + 1);
        // The failure message percent-encodes the line so that binary junk prints legibly.
        QVERIFY2(at > previous, kept.toPercentEncoding().constData());
        previous = at;
    }
    QCOMPARE(store.get(QStringLiteral("Main"), QStringLiteral("1st time")), QStringLiteral("True"));
    QCOMPARE(store.get(QStringLiteral("Main"), QStringLiteral("Don'tShowHintAgain")), QStringLiteral("True"));
    QCOMPARE(store.get(QStringLiteral("Recent"), QStringLiteral("RecentFile7")),
             QStringLiteral("C:\\new.bmp"));
    QCOMPARE(store.get(QStringLiteral("Added"), QStringLiteral("k")), QStringLiteral("v"));
}

// A hand-edited value in bytes that are not UTF-8 (a Latin-1 path) is read like any
// other and written back byte for byte, under its own key and under another.
void TestSettings::bytesThatAreNotUtf8ComeBackAsTheyWere_data() {
    // Each row is a byte sequence that is not valid UTF-8. The last row mixes valid and invalid
    // sequences.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Latin-1") << QByteArray("C:\\caf\xE9.bmp");
    QTest::newRow("lone continuation byte") << QByteArray("a\x80"
                                                          "b");
    QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF"
                                                  "b");
    QTest::newRow("encoded surrogate") << QByteArray("a\xED\xA0\x80"
                                                     "b");
    QTest::newRow("cut short at the end") << QByteArray("a\xE2\x82");
    QTest::newRow("UTF-8 beside it") << QByteArray("\xC3\xA9\xE9\xF0\x9F\x96\xBC");
}

void TestSettings::bytesThatAreNotUtf8ComeBackAsTheyWere() {
    QFETCH(QByteArray, bytes);
    TestEnvironment env;
    SettingsStore store;
    QVERIFY(
        TestEnvironment::writeFile(store.filePath(), "[Recent]\nRecentFile7=" + bytes + "\nRecentFile8=b\n"));

    // Both keys must still be read, so an invalid value must not hide the key after it.
    const Pairs read = store.getAll(QStringLiteral("Recent"));
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0).first, QStringLiteral("RecentFile7"));
    // Saving back the decoded value must restore the original bytes. Saving it under a new key
    // must produce the same bytes at the end of the section.
    QVERIFY(store.save(QStringLiteral("Recent"), QStringLiteral("RecentFile7"), read.at(0).second));
    QVERIFY(store.save(QStringLiteral("Recent"), QStringLiteral("RecentFile9"), read.at(0).second));
    // The hand-written file had no blank line after the section, and none is added by these saves.
    QCOMPARE(fileOf(store),
             "[Recent]\nRecentFile7=" + bytes + "\nRecentFile8=b\nRecentFile9=" + bytes + "\n");
}

// A store the program wrote is one it can read and write again, however many
// imports it holds: 200,000 imports of ordinary German paths make some 17 MiB.
void TestSettings::largeStoreKeepsEveryChange() {
    TestEnvironment env;
    SettingsStore store;
    QByteArray file = "[Recent]\n";
    const QByteArray path =
        QStringLiteral("=Z:\\home\\jürgen\\Bilder\\Startbildschirme\\Größere Sammlung\\").toUtf8();
    // Keys RecentFile7 to RecentFile200006 make exactly 200,000 entries. The = begins the path
    // constant, so each line reads key=path.
    for (int n = 7; n < 200'007; ++n)
        file += "RecentFile" + QByteArray::number(n) + path + "Bild " + QByteArray::number(n) + ".bmp\n";
    // The shift binds tighter than the comparison, so this tests file.size() > 17 MiB, that is
    // more than 17,825,792 bytes.
    QVERIFY(file.size() > 17 << 20);
    QVERIFY(TestEnvironment::writeFile(store.filePath(), file));

    QVERIFY(store.save(QStringLiteral("Main"), QStringLiteral("1st time"), SettingsStore::TrueText));
    QCOMPARE(store.get(QStringLiteral("Main"), QStringLiteral("1st time")), QStringLiteral("True"));
    QCOMPARE(store.getAll(QStringLiteral("Recent")).size(), 200'000);
    // The large section must stay as it was, byte for byte, with Main appended after it.
    QVERIFY(fileOf(store).startsWith(file));
    QVERIFY(store.check());
    QVERIFY(store.deleteSection(QStringLiteral("Recent")));
    // Removing the large section leaves only the Main block the save above wrote.
    QCOMPARE(fileOf(store), QByteArray("[Main]\n1st time=True\n\n"));
}

// A file far larger than any store (a sparse one here) is neither read nor written,
// and the check names it and says why.
void TestSettings::fileTooLargeForAStoreIsRefused() {
    // The file starts with a valid Main section, so any failure to read it comes from its size
    // alone.
    TestEnvironment env;
    SettingsStore store;
    QVERIFY(TestEnvironment::writeFile(store.filePath(), "[Main]\n1st time=True\n"));
    // Growing the file to 256 MiB plus one byte puts it just over the limit. The growth is sparse,
    // so no data is written.
    QVERIFY(QFile::resize(store.filePath(), (qint64(256) << 20) + 1));

    QCOMPARE(store.get(QStringLiteral("Main"), QStringLiteral("1st time"), QStringLiteral("0")),
             QStringLiteral("0"));
    QVERIFY(!store.save(QStringLiteral("Main"), QStringLiteral("1st time"), SettingsStore::TrueText));
    // The refused save must not truncate or rewrite the file. Its size and its first 21 bytes, the
    // original text, are checked.
    QCOMPARE(QFileInfo(store.filePath()).size(), (qint64(256) << 20) + 1);
    QFile file(store.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(21), QByteArray("[Main]\n1st time=True\n"));
    // Going one byte past 256 MiB is expected to be reported as 257 MiB, so the size in the
    // message is rounded up.
    QCOMPARE(store.check().reason(),
             store.filePath() + QStringLiteral(" is 257 MiB, more than a settings file may be (256 MiB)"));
}

void TestSettings::failingSaveReportsFalse_data() {
    QTest::addColumn<bool>("blockTheFolder");
    // False makes the settings file path a folder. True turns the configuration folder into a
    // plain file, so nothing can be created under it.
    QTest::newRow("settings file is a folder") << false;
    QTest::newRow("configuration folder is a file") << true;
}

void TestSettings::failingSaveReportsFalse() {
    QFETCH(bool, blockTheFolder);
    TestEnvironment env;
    // The store is made before the folders are changed, so its file path is settled while the
    // configuration folder still exists.
    SettingsStore store;
    QVERIFY(QDir(env.configDir()).removeRecursively());
    if (blockTheFolder)
        QVERIFY(TestEnvironment::writeFile(env.configDir(), "not a folder"));
    else
        QVERIFY(QDir().mkpath(store.filePath()));

    QVERIFY(!store.save(QStringLiteral("Main"), QStringLiteral("1st time"), SettingsStore::TrueText));
    QVERIFY(!store.deleteSection(QStringLiteral("Main")));
    // With the path unreadable, get falls back to its default instead of failing.
    QCOMPARE(store.get(QStringLiteral("Main"), QStringLiteral("1st time"), QStringLiteral("0")),
             QStringLiteral("0"));
}

void TestSettings::toBoolean_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<bool>>("expected");
    const std::optional<bool> yes = true;
    const std::optional<bool> no = false;
    const std::optional<bool> none;
    // The words true and false match in any case. Numbers count as true when not zero, so "-0",
    // "0.0" and "0" are false and "1e3" and "-1" are true.
    QTest::newRow("True") << "True" << yes;
    QTest::newRow("FALSE") << "FALSE" << no;
    QTest::newRow("tRuE") << "tRuE" << yes;
    QTest::newRow("1") << "1" << yes;
    QTest::newRow("0") << "0" << no;
    QTest::newRow("-1") << "-1" << yes;
    QTest::newRow("0.0") << "0.0" << no;
    QTest::newRow("-0") << "-0" << no;
    QTest::newRow("1e3") << "1e3" << yes;
    // Blanks around a number are ignored.
    QTest::newRow("' 2 '") << " 2 " << yes;
    // Empty text, other words, a number followed by letters, "Truex" and "nan" give no value at
    // all rather than false.
    QTest::newRow("empty") << "" << none;
    QTest::newRow("yes") << "yes" << none;
    QTest::newRow("1st") << "1st" << none;
    QTest::newRow("Truex") << "Truex" << none;
    QTest::newRow("nan") << "nan" << none;
}

void TestSettings::toBoolean() {
    QFETCH(QString, text);
    QFETCH(std::optional<bool>, expected);
    // The function is static, so the values are parsed without any store or file.
    QCOMPARE(SettingsStore::toBoolean(text), expected);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
