#pragma once

#include "platform/files/FileResult.h"

// Turns the startup screen back on where C:\MSDOS.SYS hides it (Logo=0 in
// [Options]): only the value of that line changes, to 1. The file is replaced
// atomically and keeps every other byte and its read-only, hidden and system
// attributes. Only ever run after the user has agreed.
namespace LogoSwitch {

// Fails, writing nothing, where MSDOS.SYS cannot be read or does not hide the
// startup screen, and with the reason where it cannot be written.
FileResult turnStartupScreenOn();

} // namespace LogoSwitch
