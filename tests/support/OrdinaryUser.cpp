/*
 * Detects a root test process and reruns the current test as user 65534 in a child started through
 * setpriv. The child's merged output becomes the failure text.
 */
#include "OrdinaryUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <unistd.h>

namespace OrdinaryUser {

bool isRoot() {
    return ::geteuid() == 0;
}

QString rerunCurrentTest() {
    QString testCase = QString::fromUtf8(QTest::currentTestFunction());
    if (const char* tag = QTest::currentDataTag(); tag && *tag)
        testCase += u':' + QString::fromUtf8(tag);
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(QDir::tempPath());
    child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                            QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                            QCoreApplication::applicationFilePath(), testCase});
    // waitForFinished returns false both when setpriv could not start and when it ran past two
    // minutes; errorString tells which.
    if (!child.waitForFinished(120'000))
        return QStringLiteral("setpriv did not run or did not end: ") + child.errorString();
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return {};
    return QStringLiteral("As user nobody:\n") + QString::fromLocal8Bit(child.readAll());
}

} // namespace OrdinaryUser
