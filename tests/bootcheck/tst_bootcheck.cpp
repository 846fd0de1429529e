/*
 * Tests how the boot check reads MSDOS.SYS and the three screen files, and how the logo switch
 * turns a hidden startup screen back on. The helpers build the fixtures: screen files through
 * Fixtures::screenBmp, optionally with one header field patched, and MSDOS.SYS texts in the CRLF
 * layout with padding. The drive tests write MSDOS.SYS and the screen files under drive C: of a
 * fresh TestEnvironment, then prepare a drive of each kind with VLM_PREPARE_DRIVE. They then call
 * BootCheck::check or LogoSwitch::turnStartupScreenOn and compare findings, file bytes, attributes
 * and whole-drive snapshots.
 */
#include "Fixtures.h"
#include "TestDrive.h"
#include "TestEnvironment.h"
#include "bootcheck/BootCheck.h"
#include "bootcheck/LogoSwitch.h"
#include "bootcheck/MsdosSys.h"
#include "bootcheck/ScreenFileForm.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/files/FileAttributes.h"
#include "platform/pictures/BmpWriter.h"

#include <QDir>
#include <QTest>
#include <QtEndian>

namespace {

using Outcome = ScreenFinding::Outcome;
using Outcomes = QList<Outcome>;

// The three attribute bits kept after masking, so any other attribute bit does not affect the
// comparison.
constexpr quint32 HiddenSystemReadOnly =
    FileAttributes::Hidden | FileAttributes::System | FileAttributes::ReadOnly;

// A 320 x 400 screen file whose clrImportant is the argument. In the willItShow table, 236 makes
// the startup screen read as animated, with entries 236 to 255 cycling, and 0 makes it a still
// one.
QByteArray screen(quint32 clrImportant = 0) {
    return Fixtures::screenBmp(3, QSize(320, 400), clrImportant);
}

// A screen file with one 32-bit header field changed.
QByteArray patched(qsizetype offset, qint32 value) {
    QByteArray file = screen();
    // Writes the value little-endian over the four bytes at offset, which must leave those four
    // bytes inside the file; the rows that use it name the problem each offset brings.
    qToLittleEndian(value, file.data() + offset);
    return file;
}

// MSDOS.SYS as Windows 95 writes it: CRLF lines, a comment, and the padding lines
// that keep it over 1024 bytes.
QByteArray msdosSys(const QByteArray& options, const QByteArray& paths = "WinDir=C:\\WINDOWS\r\n") {
    QByteArray padding;
    // Each padding line is ';', 69 x's and CRLF, 72 bytes in all, so the 18 lines add 1,296 bytes
    // and alone take the file past 1024.
    for (int i = 0; i < 18; ++i)
        padding += ";" + QByteArray(69, 'x') + "\r\n";
    // The options go after BootMulti=1 in [Options], and paths replaces the default WinDir line in
    // [Paths], so a row can put a Logo= line in either section.
    return "[Paths]\r\n" + paths +
           "WinBootDir=C:\\WINDOWS\r\nHostWinBootDrv=C\r\n\r\n[Options]\r\nBootMulti=1\r\n" + options +
           "DoubleBuffer=1\r\n;\r\n;The following lines are required for compatibility with other "
           "programs.\r\n;Do not remove them (MSDOS.SYS needs to be >1024 bytes).\r\n" +
           padding;
}

// The screen files of the table: by path on drive C:, absent where not named.
using Files = QMap<QString, QByteArray>;

Files allThree() {
    return {{"LOGO.SYS", screen(236)}, {"WINDOWS/LOGOW.SYS", screen()}, {"WINDOWS/LOGOS.SYS", screen()}};
}

// A null contents removes the path, so passing {} makes the file absent; any other contents, even
// an empty but non-null array, is written.
Files with(Files files, const QString& path, const QByteArray& contents) {
    if (contents.isNull())
        files.remove(path);
    else
        files.insert(path, contents);
    return files;
}

// MSDOS.SYS read-only, hidden and system, as Windows 95 keeps it.
void writeMsdosSys(const TestEnvironment& env, const QByteArray& contents) {
    // The DOS attributes are set first and then every write permission is removed, so ordinary
    // writes meet a read-only file.
    const QString path = env.onDriveC(QStringLiteral("MSDOS.SYS"));
    TestEnvironment::writeFile(path, contents);
    TestEnvironment::setDosAttrib(path, "0x7");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

QByteArray readOnC(const QString& dosPath) {
    // Reads at most 1 << 20 bytes. On failure it returns a marked text with the reason, so a
    // failed comparison shows why instead of showing empty data.
    const auto read = DosFileSystem::readFile(dosPath, 1 << 20);
    return read.result ? read.data : QByteArray("<unreadable: ") + read.result.reason().toUtf8() + '>';
}

} // namespace

class TestBootCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void msdosSysOptions_data();
    void msdosSysOptions();
    void screenFileForm_data();
    void screenFileForm();
    void willItShow_data();
    void willItShow();
    void unreadableFiles_data();
    void unreadableFiles();
    void startupScreenTurnedBackOn_data();
    void startupScreenTurnedBackOn();
    void nothingIsWrittenWithoutLogoZero_data();
    void nothingIsWrittenWithoutLogoZero();
};

// Logo= and BootGUI= are read from [Options] only, as the boot reads them; turning
// the logo on changes the value of that one line.
void TestBootCheck::msdosSysOptions_data() {
    // Each row gives a whole file, whether it hides the startup screen, whether it starts at the
    // DOS prompt, and the exact bytes withStartupScreenOn returns.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("hidesStartup");
    QTest::addColumn<bool>("dosPrompt");
    QTest::addColumn<QByteArray>("turnedOn"); // the file after withStartupScreenOn
    const QByteArray plain = msdosSys("");
    QTest::newRow("no options") << plain << false << false << plain;
    // The value is read as a number, so 0 and 00 hide the screen while off does not. Turning on
    // replaces only the value and keeps the key's case and the spaces around it. A file that does
    // not hide the screen comes back byte for byte the same.
    QTest::newRow("Logo=0") << msdosSys("Logo=0\r\n") << true << false << msdosSys("Logo=1\r\n");
    QTest::newRow("spaced, other case")
        << msdosSys("logo = 0 \r\n") << true << false << msdosSys("logo = 1 \r\n");
    QTest::newRow("Logo=1") << msdosSys("Logo=1\r\n") << false << false << msdosSys("Logo=1\r\n");
    QTest::newRow("Logo=00, a number") << msdosSys("Logo=00\r\n") << true << false << msdosSys("Logo=1\r\n");
    QTest::newRow("Logo=off, no number")
        << msdosSys("Logo=off\r\n") << false << false << msdosSys("Logo=off\r\n");
    // The first Logo= line decides, and that line is the one that becomes Logo=1.
    QTest::newRow("the first line counts")
        << msdosSys("Logo=0\r\nLogo=1\r\n") << true << false << msdosSys("Logo=1\r\nLogo=1\r\n");
    QTest::newRow("Logo=0 in [Paths] only") << msdosSys("", "WinDir=C:\\WINDOWS\r\nLogo=0\r\n") << false
                                            << false << msdosSys("", "WinDir=C:\\WINDOWS\r\nLogo=0\r\n");
    QTest::newRow("BootGUI=0") << msdosSys("BootGUI=0\r\n") << false << true << msdosSys("BootGUI=0\r\n");
    // Section names match in any case, LF-only lines count, and a last line without a line end is
    // still read and rewritten in place.
    QTest::newRow("[options] in lower case, LF only, last line without end")
        << QByteArray("[paths]\nWinDir=C:\\W\n[options]\nBootGUI=1\nLogo=0") << true << false
        << QByteArray("[paths]\nWinDir=C:\\W\n[options]\nBootGUI=1\nLogo=1");
    // A binary file is not read for options, even with Logo=0 inside it, and comes back unchanged.
    QTest::newRow("binary (a DOS 6 MSDOS.SYS)") << QByteArray("\xEB\x3C\x90MSDOS5.0\0\0Logo=0", 18) << false
                                                << false << QByteArray("\xEB\x3C\x90MSDOS5.0\0\0Logo=0", 18);
}

void TestBootCheck::msdosSysOptions() {
    QFETCH(QByteArray, file);
    QFETCH(bool, hidesStartup);
    QFETCH(bool, dosPrompt);
    QFETCH(QByteArray, turnedOn);
    const MsdosSys options(file);
    QCOMPARE(options.hidesStartupScreen(), hidesStartup);
    QCOMPARE(options.startsAtDosPrompt(), dosPrompt);
    QCOMPARE(options.withStartupScreenOn(), turnedOn);
}

// What keeps the boot from reading a screen file, in plain words; nothing for the
// one form.
void TestBootCheck::screenFileForm_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("problems");
    // The texts describe the one form: 320 x 400 at 8 bits, uncompressed, a 256-colour palette,
    // rows bottom up, and pixels at byte 1,078. That makes 1,078 + 320 × 400 = 129,078 bytes in
    // all.
    QTest::newRow("the one form") << screen() << QStringList();
    QTest::newRow("640 x 480") << Fixtures::screenBmp(1, QSize(640, 480))
                               << QStringList{"it is 640 x 480 pixels; the boot shows only 320 x 400"};
    QTest::newRow("24-bit") << BmpWriter::encode(Fixtures::photoImage(), 24, 0)
                            << QStringList{"it has 24 bits per pixel; the boot reads only 8 (256 colours)"};
    QTest::newRow("RLE") << patched(30, 1)
                         << QStringList{"it is compressed (RLE); the boot reads only uncompressed bitmaps"};
    QTest::newRow("16-colour palette")
        << patched(46, 16) << QStringList{"its palette has 16 colours; the boot reads 256"};
    QTest::newRow("top down")
        << patched(22, -400)
        << QStringList{"its rows are stored from the top down; the boot reads them from the bottom up"};
    QTest::newRow("pixels elsewhere")
        << patched(10, 2000)
        << QStringList{"its pixels start at byte 2,000; the boot reads them at byte "
                       "1,078, right after the palette"};
    // Lengths are told with thousands separators: 100,000 bytes falls short, and 129,078 + 10 =
    // 129,088 runs over, each told against the expected length.
    QTest::newRow("cut short") << screen().left(100000)
                               << QStringList{"it is 100,000 bytes long; a screen file is 129,078 bytes"};
    QTest::newRow("bytes after the end")
        << screen() + QByteArray(10, 'x')
        << QStringList{"it is 129,088 bytes long; a screen file is 129,078 bytes"};
    QTest::newRow("OS/2 header") << patched(14, 12)
                                 << QStringList{"its bitmap header is of another kind than the boot reads"};
    // A file that is not a Windows bitmap, or too short to be one, gets a single text about that.
    QTest::newRow("a GIF") << QByteArray("GIF89a\x01\x00\x01\x00")
                           << QStringList{"it is not a Windows bitmap"};
    QTest::newRow("too short") << QByteArray("BM\x10\x00") << QStringList{"it is too short to be a bitmap"};
}

void TestBootCheck::screenFileForm() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, problems);
    // The problems are compared as a whole list, so their order and exact wording count.
    QCOMPARE(ScreenFileForm::problems(file), problems);
}

// Every case from a table of MSDOS.SYS contents and screen files, on each kind of
// drive: what the next boot shows of each screen, and why.
void TestBootCheck::willItShow_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<QByteArray>("msdosSysFile"); // null: none
    QTest::addColumn<Files>("files");
    QTest::addColumn<Outcomes>("outcomes");
    QTest::addColumn<QStringList>("texts"); // each finding's text, in full
    // offerLogoOn is the expected startupScreenTurnedOff. It is true only where Logo=0 hides the
    // startup screen while BootGUI is not 0.
    QTest::addColumn<bool>("offerLogoOn");
    const Outcomes allShow{Outcome::ShowsFile, Outcome::ShowsFile, Outcome::ShowsFile};
    // The texts for the case where each screen shows its file. The startup file is screen(236), so
    // its text adds the animation.
    const QStringList allShowTexts{
        "Startup screen: shows C:\\LOGO.SYS, animated (palette entries 236 to 255 cycle).",
        "Wait screen: shows C:\\WINDOWS\\LOGOW.SYS.", "Shutdown screen: shows C:\\WINDOWS\\LOGOS.SYS."};
    // Every case below is added once for each drive kind in DiskImages::Kinds.
    for (const DriveKind kind : DiskImages::Kinds) {
        driveRow(kind, "all three, no MSDOS.SYS")
            << QByteArray() << allThree() << allShow << allShowTexts << false;
        driveRow(kind, "all three, MSDOS.SYS without options")
            << msdosSys("") << allThree() << allShow << allShowTexts << false;
        driveRow(kind, "plain installation: no LOGO.SYS")
            << msdosSys("") << with(allThree(), "LOGO.SYS", {})
            << Outcomes{Outcome::ShowsBuiltIn, Outcome::ShowsFile, Outcome::ShowsFile}
            << QStringList{"Startup screen: Windows shows the logo built into IO.SYS, because there is no "
                           "C:\\LOGO.SYS.",
                           allShowTexts[1], allShowTexts[2]}
            << false;
        driveRow(kind, "Logo=0")
            << msdosSys("Logo=0\r\n") << allThree()
            << Outcomes{Outcome::TurnedOff, Outcome::ShowsFile, Outcome::ShowsFile}
            << QStringList{"Startup screen: will not show, because Logo=0 in the [Options] of "
                           "C:\\MSDOS.SYS turns it off.",
                           allShowTexts[1], allShowTexts[2]}
            << true;
        // With BootGUI=0, all three screens are turned off for this one reason, even with Logo=0
        // present, and no offer to turn the logo on is made.
        const QString dosPrompt = QStringLiteral(
            ": will not show, because BootGUI=0 in the [Options] of C:\\MSDOS.SYS starts Windows at "
            "the DOS prompt.");
        driveRow(kind, "BootGUI=0 and Logo=0")
            << msdosSys("BootGUI=0\r\nLogo=0\r\n") << allThree()
            << Outcomes{Outcome::TurnedOff, Outcome::TurnedOff, Outcome::TurnedOff}
            << QStringList{"Startup screen" + dosPrompt, "Wait screen" + dosPrompt,
                           "Shutdown screen" + dosPrompt}
            << false;
        driveRow(kind, "a LOGO.SYS of 640 x 480, copied in by hand")
            << msdosSys("") << with(allThree(), "LOGO.SYS", Fixtures::screenBmp(1, QSize(640, 480)))
            << Outcomes{Outcome::Unusable, Outcome::ShowsFile, Outcome::ShowsFile}
            << QStringList{"Startup screen: C:\\LOGO.SYS will not show, because it is 640 x 480 pixels; the "
                           "boot "
                           "shows only 320 x 400.",
                           allShowTexts[1], allShowTexts[2]}
            << false;
        driveRow(kind, "a 24-bit LOGOW.SYS, an RLE LOGOS.SYS")
            << msdosSys("")
            << with(with(allThree(), "WINDOWS/LOGOW.SYS", BmpWriter::encode(Fixtures::photoImage(), 24, 0)),
                    "WINDOWS/LOGOS.SYS", patched(30, 1))
            << Outcomes{Outcome::ShowsFile, Outcome::Unusable, Outcome::Unusable}
            << QStringList{allShowTexts[0],
                           "Wait screen: C:\\WINDOWS\\LOGOW.SYS will not show, because it has 24 bits per "
                           "pixel; the "
                           "boot reads only 8 (256 colours).",
                           "Shutdown screen: C:\\WINDOWS\\LOGOS.SYS will not show, because it is compressed "
                           "(RLE); "
                           "the boot reads only uncompressed bitmaps."}
            << false;
        // 129,000 bytes is 78 short of a full screen file, and a 16-colour palette spoils
        // LOGO.SYS; with no MSDOS.SYS the wait screen still shows.
        driveRow(kind, "a short palette, a cut file")
            << QByteArray()
            << with(with(allThree(), "LOGO.SYS", patched(46, 16)), "WINDOWS/LOGOS.SYS", screen().left(129000))
            << Outcomes{Outcome::Unusable, Outcome::ShowsFile, Outcome::Unusable}
            << QStringList{"Startup screen: C:\\LOGO.SYS will not show, because its palette has 16 colours; "
                           "the boot "
                           "reads 256.",
                           allShowTexts[1],
                           "Shutdown screen: C:\\WINDOWS\\LOGOS.SYS will not show, because it is 129,000 "
                           "bytes long; "
                           "a screen file is 129,078 bytes."}
            << false;
        driveRow(kind, "no wait screen, a still startup screen")
            << QByteArray() << with(with(allThree(), "WINDOWS/LOGOW.SYS", {}), "LOGO.SYS", screen(0))
            << Outcomes{Outcome::ShowsFile, Outcome::NoFile, Outcome::ShowsFile}
            << QStringList{"Startup screen: shows C:\\LOGO.SYS.",
                           "Wait screen: no picture is shown, because there is no C:\\WINDOWS\\LOGOW.SYS.",
                           allShowTexts[2]}
            << false;
        // WinDir in [Paths] decides where the wait and shutdown files are looked for, so LOGOS.SYS
        // left in WINDOWS is not found, while LOGO.SYS stays at the root of C:.
        driveRow(kind, "the Windows folder from MSDOS.SYS")
            << msdosSys("", "WinDir=C:\\WIN95\r\n")
            << Files{{"LOGO.SYS", screen(236)},
                     {"WIN95/LOGOW.SYS", screen()},
                     {"WINDOWS/LOGOS.SYS", screen()}}
            << Outcomes{Outcome::ShowsFile, Outcome::ShowsFile, Outcome::NoFile}
            << QStringList{allShowTexts[0], "Wait screen: shows C:\\WIN95\\LOGOW.SYS.",
                           "Shutdown screen: no picture is shown, because there is no C:\\WIN95\\LOGOS.SYS."}
            << false;
    }
}

void TestBootCheck::willItShow() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QByteArray, msdosSysFile);
    QFETCH(Files, files);
    QFETCH(Outcomes, outcomes);
    QFETCH(QStringList, texts);
    QFETCH(bool, offerLogoOn);
    TestEnvironment env;
    // MSDOS.SYS is written only for a non-null row, and every screen file is in place before the
    // drive is prepared from the environment.
    if (!msdosSysFile.isNull())
        writeMsdosSys(env, msdosSysFile);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(TestEnvironment::writeFile(env.onDriveC(it.key()), it.value()));
    VLM_PREPARE_DRIVE(drive, env, driveKind);

    // There is one finding per screen, in the order startup, wait, shutdown, as the texts show.
    const BootFindings findings = BootCheck::check();
    QCOMPARE(findings.screens.size(), 3);
    Outcomes found;
    QStringList said;
    for (const ScreenFinding& screen : findings.screens) {
        found << screen.outcome;
        said << screen.text;
    }
    QCOMPARE(said, texts);
    QCOMPARE(found, outcomes);
    QCOMPARE(findings.startupScreenTurnedOff, offerLogoOn);
    // None of these rows gives a problem with MSDOS.SYS itself, including the rows with no
    // MSDOS.SYS.
    QVERIFY(findings.msdosSysProblem.isEmpty());
    // The findings' text is the screen texts joined by newlines.
    QCOMPARE(findings.text(), texts.join(u'\n'));
    // Attention is expected only for a screen turned off or a file that cannot be used; a missing
    // file or the built-in logo needs none.
    const bool attention = outcomes.contains(Outcome::TurnedOff) || outcomes.contains(Outcome::Unusable);
    QCOMPARE(findings.needsAttention(), attention);
}

// What cannot be read cannot be told, and the findings say so.
void TestBootCheck::unreadableFiles_data() {
    QTest::addColumn<DriveKind>("driveKind");
    // The rows carry only the drive kind; the folders are made in the test itself.
    for (const DriveKind kind : DiskImages::Kinds)
        driveRow(kind, "MSDOS.SYS and LOGO.SYS are folders");
}

void TestBootCheck::unreadableFiles() {
    QFETCH(DriveKind, driveKind);
    TestEnvironment env;
    // Folders named like the two files make both of them unreadable. The result must be an
    // MSDOS.SYS problem and an Unknown startup screen, not a guess.
    for (const char* folder : {"MSDOS.SYS", "LOGO.SYS"})
        QVERIFY(QDir().mkpath(env.onDriveC(QString::fromLatin1(folder))));
    VLM_PREPARE_DRIVE(drive, env, driveKind);
    const BootFindings findings = BootCheck::check();
    QCOMPARE(findings.msdosSysProblem,
             QStringLiteral("C:\\MSDOS.SYS cannot be read (It is a folder, not a file), so "
                            "whether it turns a screen off cannot be told."));
    QCOMPARE(findings.screens[0].outcome, Outcome::Unknown);
    QCOMPARE(findings.screens[0].text,
             QStringLiteral("Startup screen: cannot tell, because C:\\LOGO.SYS cannot be "
                            "read: It is a folder, not a file."));
    QVERIFY(findings.needsAttention());
    // The MSDOS.SYS problem is placed at the end of the findings' text.
    QVERIFY(findings.text().endsWith(findings.msdosSysProblem));
}

// The Logo=0 line becomes Logo=1; every other byte of MSDOS.SYS stays, and so do
// its read-only, hidden and system attributes and every other file of the drive.
void TestBootCheck::startupScreenTurnedBackOn_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    for (const DriveKind kind : DiskImages::Kinds) {
        driveRow(kind, "Windows 95's own layout") << msdosSys("Logo=0\r\n") << msdosSys("Logo=1\r\n");
        driveRow(kind, "spaced, LF only, at the end without a line end")
            << QByteArray("[Options]\nBootGUI=1\nLOGO = 0") << QByteArray("[Options]\nBootGUI=1\nLOGO = 1");
    }
}

void TestBootCheck::startupScreenTurnedBackOn() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    TestEnvironment env;
    writeMsdosSys(env, before);
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("LOGO.SYS")), screen(236));
    // Whether the environment kept the DOS attributes decides what the drive reports: all three
    // bits, or only read-only from the file permissions.
    const bool keepsDosAttrib =
        TestEnvironment::dosAttrib(env.onDriveC(QStringLiteral("MSDOS.SYS"))).has_value();
    VLM_PREPARE_DRIVE(drive, env, driveKind);
    QCOMPARE(*DosFileSystem::attributes(BootCheck::MsdosSysPath) & HiddenSystemReadOnly,
             keepsDosAttrib ? HiddenSystemReadOnly : FileAttributes::ReadOnly);
    // The full attributes and a snapshot of the whole drive are taken before the change, and the
    // check must first see the startup screen as turned off.
    const quint32 attributesBefore = *DosFileSystem::attributes(BootCheck::MsdosSysPath);
    QMap<QString, QByteArray> expected = drive.snapshot();
    QVERIFY(BootCheck::check().startupScreenTurnedOff);

    const FileResult turnedOn = LogoSwitch::turnStartupScreenOn();
    QVERIFY2(turnedOn.ok(), qPrintable(turnedOn.reason()));
    // Afterwards the file must read back as the expected bytes and keep exactly the attribute
    // value it had.
    QCOMPARE(readOnC(BootCheck::MsdosSysPath), after);
    QCOMPARE(DosFileSystem::attributes(BootCheck::MsdosSysPath), std::optional(attributesBefore));
    // Only the MSDOS.SYS entry of the earlier snapshot, matched without regard to case, takes the
    // new bytes; every other file must be as it was.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (it.key().compare(QStringLiteral("MSDOS.SYS"), Qt::CaseInsensitive) == 0)
            it.value() = after;
    QCOMPARE(drive.snapshot(), expected);
    // On a folder drive, the stored DOS attribute must still be there where it was kept. On a disk
    // image, the attribute letters other than archive must read SHR, and the image check must
    // report nothing.
    if (driveKind == DriveKind::Folder) {
        if (keepsDosAttrib)
            QCOMPARE(TestEnvironment::dosAttrib(env.onDriveC(QStringLiteral("MSDOS.SYS"))),
                     std::optional<QByteArray>("0x7"));
    } else {
        QCOMPARE(DiskImages::attributeLetters(drive.image(), QStringLiteral("::/MSDOS.SYS")).remove(u'A'),
                 QStringLiteral("SHR"));
        QCOMPARE(DiskImages::check(drive.image()), QString());
    }
    // A fresh check now sees the startup screen shown from LOGO.SYS and makes no offer.
    const BootFindings findings = BootCheck::check();
    QCOMPARE(findings.screens[0].outcome, Outcome::ShowsFile);
    QVERIFY(!findings.startupScreenTurnedOff);
}

// Where MSDOS.SYS does not hide the startup screen, or is not there, nothing is
// written; an ordinary write still refuses the read-only file.
void TestBootCheck::nothingIsWrittenWithoutLogoZero_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<QByteArray>("file"); // null: no MSDOS.SYS
    QTest::addColumn<FileError>("error");
    for (const DriveKind kind : DiskImages::Kinds) {
        // Logo=1 is refused with Other, and a missing file with NotFound.
        driveRow(kind, "Logo=1") << msdosSys("Logo=1\r\n") << FileError::Other;
        driveRow(kind, "no MSDOS.SYS") << QByteArray() << FileError::NotFound;
    }
}

void TestBootCheck::nothingIsWrittenWithoutLogoZero() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QByteArray, file);
    QFETCH(FileError, error);
    TestEnvironment env;
    if (!file.isNull())
        writeMsdosSys(env, file);
    VLM_PREPARE_DRIVE(drive, env, driveKind);
    // This snapshot must equal the drive after both the switch and the plain write, so neither of
    // them may change any file.
    const QMap<QString, QByteArray> before = drive.snapshot();
    QCOMPARE(LogoSwitch::turnStartupScreenOn().error(), error);
    if (!file.isNull())
        QCOMPARE(DosFileSystem::writeFile(BootCheck::MsdosSysPath, "changed").error(), FileError::ReadOnly);
    QCOMPARE(drive.snapshot(), before);
}

// Generates main for the test class; the moc include serves the Q_OBJECT class declared in this
// file.
QTEST_MAIN(TestBootCheck)
#include "tst_bootcheck.moc"
