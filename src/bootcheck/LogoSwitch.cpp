/*
 * Reads MSDOS.SYS, makes sure it hides the startup screen, and writes the text back through
 * replaceKeepingAttributes with only the Logo value changed.
 */
#include "bootcheck/LogoSwitch.h"

#include "bootcheck/BootCheck.h"
#include "bootcheck/MsdosSys.h"
#include "platform/drives/DosFileSystem.h"

namespace LogoSwitch {

FileResult turnStartupScreenOn() {
    const auto read = DosFileSystem::readFile(BootCheck::MsdosSysPath, MsdosSys::MaxSize);
    // Read errors are returned unchanged, and nothing is written.
    if (!read.result)
        return read.result;
    const MsdosSys msdosSys(read.data);
    // Nothing is written unless MsdosSys reports that the file hides the startup screen.
    if (!msdosSys.hidesStartupScreen())
        return FileResult::failure(BootCheck::MsdosSysPath +
                                   QStringLiteral(" does not turn the startup screen off"));
    return DosFileSystem::replaceKeepingAttributes(BootCheck::MsdosSysPath, msdosSys.withStartupScreenOn());
}

} // namespace LogoSwitch
