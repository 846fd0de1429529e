#pragma once

#include <QByteArray>
#include <QMap>
#include <QPoint>
#include <QString>

namespace E2e {

class Session;

// The typical run of the program, shared by the end-to-end tests that make it on
// different kinds of drive C:.
namespace TypicalRun {

// Drive C: as Windows 95 leaves it, in a host folder: MSDOS.SYS naming the Windows
// folder (in another letter case than on disk) and the three screens in place.
// Empty on success, else what failed.
QString prepareDrive(const QString& folder);

// As a person does it: open "Standard screens", pick VanuBoot.bmp, drag its
// preview onto the startup slot, save, tick "Don't show this again" in the hint
// and close it; the program ends by itself. Empty on success, else what failed.
QString installStartupScreen(Session& session);
// The same in a program already started, whose main window's client area is at
// mainClient.
QString installStartupScreenIn(Session& session, QPoint mainClient);
// Why a screen file is not VanuBoot.bmp as an 8-bit 320 x 400 screen with its
// colour-cycling start; empty when it is.
QString differenceFromVanuBoot(const QByteArray& written, const QString& binaryDir);

// The drive after the run, against the drive before it (both as
// TestEnvironment::snapshot shows a drive): the startup screen is VanuBoot.bmp in
// the existing LOGO.SYS, with its colour-cycling start kept; the first run backed
// up the system's own screens; nothing else changed and nothing was left behind.
// Empty when all holds, else what does not.
QString checkDrive(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after,
                   const QString& binaryDir);

} // namespace TypicalRun
} // namespace E2e
