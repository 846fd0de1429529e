#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>

class ImageSession;

// One operation on the drives: a start's load step, an install, a restore, a
// command-line install. While an object of this class lives, the calls on this
// thread share what the drives learn: C:\MSDOS.SYS is read once, each folder of a
// disk image is listed once, an image is opened once and claimed once for the
// operation's changes (and held until it ends), and other programs that write it
// are looked for once. Nothing outlives the operation, so the next one sees every
// change made in between, by an emulator too. Outside an operation each call works
// on its own. An operation begun within another joins it.
class DriveOperation {
public:
    DriveOperation();
    ~DriveOperation();
    DriveOperation(const DriveOperation&) = delete;
    DriveOperation& operator=(const DriveOperation&) = delete;

    // The operation under way on this thread; nothing outside one.
    static DriveOperation* current();

    // The Windows directory, once it has been read in this operation.
    const std::optional<QString>& windowsDir() const { return m_windowsDir; }
    void setWindowsDir(const QString& windowsDir) { m_windowsDir = windowsDir; }
    // A change to a file: where it is MSDOS.SYS, the Windows directory is read again.
    static void noteChange(const QString& dosPath);

    // What this operation knows of a disk image (by the path of the drive map).
    std::shared_ptr<ImageSession> imageSession(const QString& image);

private:
    DriveOperation* m_outer = nullptr;
    std::optional<QString> m_windowsDir;
    std::map<QString, std::shared_ptr<ImageSession>> m_images;
};
