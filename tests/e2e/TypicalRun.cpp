/*
 * Drives and checks the program's usual install of VanuBoot.bmp as the startup screen.
 * prepareDrive lays out a drive folder, and installStartupScreen starts the program and passes the
 * main window's client origin to installStartupScreenIn. That function clicks and drags through
 * the library, preview and startup slot, saves, dismisses the hint and waits for a clean exit.
 * checkDrive then compares before and after snapshots, using differenceFromVanuBoot for the
 * written LOGO.SYS. Each step returns empty on success or a sentence naming what failed, and the
 * first failure stops the chain.
 */
#include "TypicalRun.h"

#include "E2eSession.h"
#include "Fixtures.h"
#include "TestEnvironment.h"
#include "platform/pictures/PictureFile.h"

#include <QDir>
#include <QImage>
#include <QtEndian>
#include <cstring>
#include <optional>

namespace E2e::TypicalRun {

namespace {

// The hint's outer size, which tells it apart from any other visible window with the same title.
const QSize HintSize = Twips::size(6432, 3324);
constexpr Control HintCheck1{120, 2760, 3612, 372};
constexpr Control HintOk{4920, 2760, 1452, 372};
const QString NoClick = QStringLiteral("xdotool could not click or drag");

// The key of a drive entry whose name matches without regard to case; empty when
// there is none.
QString entryNamed(const QMap<QString, QByteArray>& drive, const QString& path) {
    // A linear scan is needed because QMap orders its keys case-sensitively, so find() cannot
    // match logo.sys against LOGO.SYS; the first match in key order wins.
    for (auto it = drive.cbegin(); it != drive.cend(); ++it) {
        if (it.key().compare(path, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return {};
}

// Picks VanuBoot.bmp from "Standard screens" and drops its preview on the startup slot.
QString dropVanuBootOnStartupSlot(Session& session, QPoint client) {
    const std::optional<QRect> firstRow = session.expandStandardScreens(client);
    if (!firstRow)
        return session.failure();
    // Rows share one height, so row(n) is the first row moved down n heights; with a 20-pixel row
    // at y 100, row(1) starts at y 120.
    const auto row = [&](int index) { return firstRow->translated(0, index * firstRow->height()); };

    // The second row is VanuBoot.bmp: the preview, empty so far, shows it.
    const QRect preview = CurrentPicture.on(client).adjusted(2, 2, -2, -2);
    if (!session.click(row(1).center()))
        return NoClick;
    if (!session.waitUntil(QStringLiteral("the preview to show VanuBoot.bmp"), StepTimeoutMs, [&] {
            const int grey = countPixels(session.display().grab(), preview,
                                         [](QRgb pixel) { return pixel == WindowGrey.rgb(); });
            // The threshold is half the inset area: a 100 x 80 preview passes once fewer than 4000
            // of its pixels are window grey.
            return grey < preview.width() * preview.height() / 2;
        }))
        return session.failure();

    const QRect startSlot = Startlogo.on(client).adjusted(2, 2, -2, -2);
    // Grabbed before the drag so the slot is compared with its own earlier look rather than a
    // fixed colour; more than half of it must then change.
    const QImage beforeDrop = session.display().grab();
    if (!session.drag(CurrentPicture.centreOn(client), Startlogo.centreOn(client)))
        return NoClick;
    if (!session.waitUntil(
            QStringLiteral("the startup slot to show the dropped picture"), StepTimeoutMs,
            [&] { return shareChanged(beforeDrop, session.display().grab(), startSlot) > 0.5; }))
        return session.failure();
    return {};
}

// Saves, and in the hint that follows ticks "Don't show this again" and closes it.
QString saveAndTurnHintOff(Session& session, QPoint client) {
    if (!session.click(SaveAndExit.centreOn(client)))
        return NoClick;
    std::optional<QRect> hint;
    if (!session.waitUntil(QStringLiteral("the window \"Important information\""), StepTimeoutMs, [&] {
            hint = session.visibleWindow(QStringLiteral("^Important information$"),
                                         [](QSize size) { return size == HintSize; });
            return hint.has_value();
        }))
        return session.failure();
    // The box sits at the left edge of the check box control.
    const QRect check = HintCheck1.on(hint->topLeft());
    // The point is six pixels in from the control's left edge, on its vertical centre, and boxArea
    // is the 11 x 11 square around it.
    const QPoint box(check.left() + 6, check.center().y());
    const QRect boxArea(box - QPoint(5, 5), QSize(11, 11));
    const QImage beforeTick = session.display().grab();
    if (!session.click(box))
        return NoClick;
    if (!session.waitUntil(QStringLiteral("\"Don't show this again\" to be ticked"), StepTimeoutMs, [&] {
            // The threshold is 5% because a tick covers little of the 121-pixel square: more than
            // 6.05 changed pixels, so at least 7, are enough.
            return shareChanged(beforeTick, session.display().grab(), boxArea) > 0.05;
        }))
        return session.failure();
    return session.click(HintOk.centreOn(hint->topLeft())) ? QString() : NoClick;
}

} // namespace

QString differenceFromVanuBoot(const QByteArray& written, const QString& binaryDir) {
    const PictureLoad installed = PictureFile::decode(written);
    const PictureLoad vanuBoot = PictureFile::load(binaryDir + QStringLiteral("/VanuBoot.bmp"));
    if (!installed.ok() || !vanuBoot.ok())
        return QStringLiteral("LOGO.SYS or VanuBoot.bmp cannot be read");
    const QImage& got = installed.picture.image();
    const QImage& expected = vanuBoot.picture.image();
    // Format, size and palette are checked first, so the loop below can compare raw index bytes,
    // one per pixel.
    if (got.format() != QImage::Format_Indexed8 || got.size() != QSize(320, 400) ||
        got.colorTable() != expected.colorTable())
        return QStringLiteral("LOGO.SYS is not VanuBoot.bmp as an 8-bit 320 x 400 screen");
    for (int y = 0; y < got.height(); ++y) {
        // The loop compares width bytes rather than bytesPerLine, which leaves scan-line padding
        // out; each 320-pixel row is 320 bytes.
        if (std::memcmp(got.constScanLine(y), expected.constScanLine(y), got.width()) != 0)
            return QStringLiteral("LOGO.SYS differs from VanuBoot.bmp in line %1").arg(y);
    }
    // biClrImportant sits at 14 + 36 = 0x32, within the 14-byte file header and BITMAPINFOHEADER,
    // and the file must reach 0x36 for those four bytes to exist.
    if (written.size() < 0x36 || qFromLittleEndian<quint32>(written.constData() + 0x32) != 236u)
        return QStringLiteral("LOGO.SYS lost the colour-cycling start (biClrImportant 236)");
    return {};
}

QString prepareDrive(const QString& folder) {
    // The && chain stops at the first failed step and leaves the later files unwritten.
    const bool made =
        QDir(folder).mkpath(QStringLiteral("WIN95")) &&
        TestEnvironment::writeFile(folder + QStringLiteral("/MSDOS.SYS"),
                                   "[Paths]\r\nWinDir=C:\\Win95\r\nWinBootDir=C:\\Win95\r\n"
                                   "HostWinBootDrv=C\r\n\r\n[Options]\r\nBootGUI=1\r\n") &&
        TestEnvironment::writeFile(folder + QStringLiteral("/LOGO.SYS"), Fixtures::screenBmp(1)) &&
        TestEnvironment::writeFile(folder + QStringLiteral("/WIN95/LOGOW.SYS"), Fixtures::screenBmp(2)) &&
        // A nonzero biClrImportant that only a faithful load and save keeps.
        TestEnvironment::writeFile(folder + QStringLiteral("/WIN95/LOGOS.SYS"),
                                   Fixtures::screenBmp(3, QSize(320, 400), 20));
    return made ? QString() : QStringLiteral("cannot prepare drive C: in ") + folder;
}

QString installStartupScreen(Session& session) {
    if (!session.start())
        return session.failure();
    const std::optional<QPoint> mainClient = session.waitForMainWindow();
    if (!mainClient)
        return session.failure();
    return installStartupScreenIn(session, *mainClient);
}

QString installStartupScreenIn(Session& session, QPoint mainClient) {
    if (QString failed = dropVanuBootOnStartupSlot(session, mainClient); !failed.isEmpty())
        return failed;
    if (QString failed = saveAndTurnHintOff(session, mainClient); !failed.isEmpty())
        return failed;
    // The install ends the program by itself.
    if (!session.waitForCleanExit(QStringLiteral("the hint was closed")))
        return session.failure();
    return {};
}

QString checkDrive(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after,
                   const QString& binaryDir) {
    // The startup screen is written into the existing file.
    const QString startup = entryNamed(after, QStringLiteral("LOGO.SYS"));
    // The file is found whatever its case, then required in its prepared spelling. When no such
    // file exists, the result is empty, so the check fails here with an empty name.
    if (startup != QStringLiteral("LOGO.SYS"))
        return QStringLiteral("the startup screen is \"%1\", not LOGO.SYS").arg(startup);
    if (QString different = differenceFromVanuBoot(after.value(startup), binaryDir); !different.isEmpty())
        return different;

    const struct {
        QString backup;
        QString original;
    } backups[] = {{QStringLiteral("AltesLogo.sys"), QStringLiteral("LOGO.SYS")},
                   {QStringLiteral("WIN95/AltesLogow.sys"), QStringLiteral("WIN95/LOGOW.SYS")},
                   {QStringLiteral("WIN95/AltesLogos.sys"), QStringLiteral("WIN95/LOGOS.SYS")}};
    // Both maps drop the startup screen, which was checked above. The loop then drops each backup
    // from rest, so rest should end up with exactly the untouched files.
    QMap<QString, QByteArray> expected = before;
    QMap<QString, QByteArray> rest = after;
    expected.remove(startup);
    rest.remove(startup);
    for (const auto& [backup, original] : backups) {
        const QString found = entryNamed(after, backup);
        if (found.isEmpty())
            return backup + QStringLiteral(" is missing");
        if (after.value(found) != before.value(original))
            return backup + QStringLiteral(" does not hold the original ") + original;
        rest.remove(found);
    }
    // Keys are compared first, so an extra or missing file gets a message listing both sets of
    // names before any contents are compared.
    if (rest.keys() != expected.keys())
        return QStringLiteral("the drive holds ") + rest.keys().join(QStringLiteral(", ")) +
               QStringLiteral(" besides the screens and backups, not ") +
               expected.keys().join(QStringLiteral(", "));
    // The keys are equal by this point, so any remaining difference lies in the bytes of a file
    // that should be unchanged.
    if (rest != expected)
        return QStringLiteral("the wait or shutdown screen or MSDOS.SYS changed");
    return {};
}

} // namespace E2e::TypicalRun
