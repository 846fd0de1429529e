#pragma once

#include "platform/drives/image/ImageUsers.h"
#include "platform/files/FileResult.h"

#include <QString>
#include <QStringList>
#include <optional>

// The disk images in an emulator's format that this program has open, each exported
// as a raw file (QemuExport) when a drive first needs it and kept for the run.
// An export that has ended, or whose image another program changed meanwhile, is
// started afresh, so that nothing QEMU read before stands for the image.
//
// Texts of failure say what is wrong with the image ("is locked by ...") and are
// meant to follow its name.
namespace ImageExports {

enum class Use { Read, Change };

struct Opened {
    FileResult result = FileResult::success();
    QString file; // the raw file that stands for the image
};

// The raw file of the image, exported now if it is not yet. For a change, the
// export is writable and no other program has the image open for writing; for
// reading, an image that a virtual machine holds is exported read-only beside it.
Opened open(const QString& image, Use use);
// Tells that a change has been made through the export, so that the image as it
// is now is the export's own state.
void changed(const QString& image);
// Another program that holds the image (a virtual machine that runs it), this
// program's own export left aside.
std::optional<OtherProgram> holder(const QString& image);
// Stops the exports of every image but these (the images the drives now name); an
// export of these that failed is tried afresh at its next use.
void keepOnly(const QStringList& images);
// Stops every export.
void stopAll();
// Removes the mount points that runs of this program left behind when they ended
// without stopping their exports (a kill, a crash): a mount whose daemon is gone is
// detached, and the file removed. One whose daemon still serves a step that
// writes is left to its keeper.
void sweepLeftovers();

} // namespace ImageExports
