/*
 * Builds the readable report of drive C: that the installation window shows. ofDriveC asks Drives
 * for the drive's facts and adds one line per finding, in a fixed order: the host path and kind,
 * then the volume label and Windows folder, then each screen and its backup, then the holder line
 * for images. Only the first two lines and the read error appear when the drive cannot be read.
 * kindText builds the kind line with formatName's help. presence turns DosFileSystem's
 * three-valued lookup into words, so a file that cannot be looked up is reported as such, not as
 * missing.
 */
#include "installation/InstallationState.h"

#include "app/ScreenFiles.h"
#include "install/ScreenFileService.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/WindowsDir.h"

namespace {

QString formatName(DiskFormat format) {
    switch (format) {
    case DiskFormat::Vdi:
        return QStringLiteral("VDI disk image (VirtualBox)");
    case DiskFormat::Vmdk:
        return QStringLiteral("VMDK disk image (VMware)");
    case DiskFormat::Qcow2:
        return QStringLiteral("qcow2 disk image (QEMU)");
    case DiskFormat::Vhd:
        return QStringLiteral("VHD disk image (Virtual PC, Hyper-V)");
    case DiskFormat::Vhdx:
        return QStringLiteral("VHDX disk image (Hyper-V)");
    case DiskFormat::Raw:
        // Raw, like any value not listed, falls through to the plain text after the switch.
        break;
    }
    return QStringLiteral("raw disk image");
}

QString presence(const QString& dosPath) {
    switch (DosFileSystem::lookUp(dosPath).presence) {
    case Drive::Presence::Present:
        return QStringLiteral("there");
    case Drive::Presence::Absent:
        return QStringLiteral("none");
    case Drive::Presence::Unknown:
        // Unknown falls out to its own wording, so a failed lookup is never shown as "none".
        break;
    }
    return QStringLiteral("cannot be told");
}

// "Startup screen C:\logo.sys: there", and its backup on a line of its own.
QStringList screenLines(Screen screen) {
    // Indexed by the enum's value, as ScreenFileService indexes its arrays, so the names follow
    // the order Startup, Wait, Shutdown.
    static const QString names[] = {QStringLiteral("Startup screen "), QStringLiteral("Wait screen "),
                                    QStringLiteral("Shutdown screen ")};
    const QString live = ScreenFiles::live(screen);
    const QString backup = ScreenFiles::backup(screen);
    return {names[int(screen)] + live + QStringLiteral(": ") + presence(live),
            QStringLiteral("Its backup ") + backup + QStringLiteral(": ") + presence(backup)};
}

// Only disk and volume images can be held by a running virtual machine; a folder gets no holder
// line.
bool isImage(const DriveFacts& facts) {
    return facts.kind == DriveFacts::Kind::RawDisk || facts.kind == DriveFacts::Kind::RawVolume ||
           facts.kind == DriveFacts::Kind::VmImage;
}

QString holderLine(const DriveFacts& facts) {
    if (!facts.holder)
        return QStringLiteral("In use: no running virtual machine holds the image");
    return QStringLiteral("In use: ") + facts.holder->described() +
           QStringLiteral(" holds the image, so nothing can be saved: shut the virtual machine down first");
}

} // namespace

QString InstallationState::kindText(const DriveFacts& facts) {
    // The suffix appears only for a partition number above zero, e.g. partition 1 gives "raw disk
    // image, FAT partition 1". A raw volume image never gets it.
    const QString partition =
        facts.partition > 0 ? QStringLiteral(", FAT partition %1").arg(facts.partition) : QString();
    switch (facts.kind) {
    case DriveFacts::Kind::Unmapped:
        return QStringLiteral("not mapped");
    case DriveFacts::Kind::Missing:
        return QStringLiteral("missing");
    case DriveFacts::Kind::Folder:
        return facts.practiceDrive
                   ? QStringLiteral("the program's own practice drive, not a Windows 95 installation")
                   : QStringLiteral("folder");
    case DriveFacts::Kind::RawDisk:
        return QStringLiteral("raw disk image") + partition;
    case DriveFacts::Kind::RawVolume:
        return QStringLiteral("raw FAT volume image");
    case DriveFacts::Kind::VmImage:
        return formatName(facts.format) + partition;
    case DriveFacts::Kind::NotADisk:
        return QStringLiteral("a file that is no disk image");
    case DriveFacts::Kind::Unknown:
        break;
    }
    return QStringLiteral("a file that cannot be told");
}

InstallationState InstallationState::ofDriveC() {
    InstallationState state;
    state.facts = Drives::describe(u'c');
    const DriveFacts& facts = state.facts;
    state.lines << QStringLiteral("Drive C: ") +
                       (facts.hostRoot.isEmpty() ? QStringLiteral("none") : facts.hostRoot)
                << QStringLiteral("Kind: ") + kindText(facts);
    // An unreachable drive stops here: no label, Windows folder or screen lines are looked up.
    if (!facts.reachable) {
        state.lines << QStringLiteral("It cannot be read: ") + facts.reachable.reason();
        return state;
    }
    const auto drive = Drives::forPath(QStringLiteral("C:\\"));
    const QString label = drive ? drive->label() : QString();
    state.lines << QStringLiteral("Volume label: ") + (label.isEmpty() ? QStringLiteral("none") : label);
    const auto named = WindowsDirOfMsdosSys();
    // The folder named in C:\MSDOS.SYS wins; without one, WindowsDir is reported, and the line
    // says which source was used.
    state.lines << QStringLiteral("Windows folder: ") +
                       (named ? *named + QStringLiteral(", as C:\\MSDOS.SYS names it")
                              : WindowsDir() + QStringLiteral(", since C:\\MSDOS.SYS names none"));
    // Two lines per screen, six in all.
    for (const Screen screen : ScreenFileService::Screens)
        state.lines << screenLines(screen);
    if (isImage(facts))
        state.lines << holderLine(facts);
    return state;
}
