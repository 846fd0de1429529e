/*
 * Returns the dialogs a test has installed, otherwise one QtDialogs built on first use.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/QtDialogs.h"

namespace {

Dialogs* installed = nullptr;

} // namespace

Dialogs& Dialogs::current() {
    static QtDialogs real;
    return installed ? *installed : real;
}

void Dialogs::install(Dialogs* dialogs) {
    installed = dialogs;
}
