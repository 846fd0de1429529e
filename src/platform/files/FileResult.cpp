#include "platform/files/FileResult.h"

#include <cstring>

FileResult FileResult::fromErrno(int error) {
    return failure(QString::fromLocal8Bit(std::strerror(error)));
}

namespace {

QString driveName(QChar drive) {
    return drive.toUpper() + QStringLiteral(":");
}

} // namespace

namespace FileReason {

QString outsideDrive(QChar drive, const QString& hostPath) {
    return QStringLiteral("It leads outside drive ") + driveName(drive) + QStringLiteral(" to ") + hostPath;
}

QString driveRoot(QChar drive) {
    return QStringLiteral("It is the root of drive ") + driveName(drive) + QStringLiteral(", not a file");
}

QString driveUnreachable(QChar drive, const QString& why) {
    return QStringLiteral("Drive ") + driveName(drive) + QStringLiteral(" cannot be reached: ") + why;
}

} // namespace FileReason
