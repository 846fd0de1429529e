#pragma once

#include <QString>
#include <QTest>

// Root may list and enter every folder, so a test about a folder that can be
// entered but not listed (mode 0311) must run as an ordinary user. Where the test
// process is root, the current test function (with its data row) runs again in a
// child process as user and group 65534 (nobody), dropped to with setpriv, and its
// outcome counts; elsewhere it runs in place.
namespace OrdinaryUser {

bool isRoot();
// Runs the current test function and data row as nobody; empty when it passed,
// else what the child printed.
QString rerunCurrentTest();

} // namespace OrdinaryUser

// Put first in a test function: as root, the function passes or fails by its rerun
// as nobody and returns here.
#define RUN_AS_ORDINARY_USER()                                                                               \
    do {                                                                                                     \
        if (OrdinaryUser::isRoot()) {                                                                        \
            const QString failure = OrdinaryUser::rerunCurrentTest();                                        \
            QVERIFY2(failure.isEmpty(), qPrintable(failure));                                                \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)
