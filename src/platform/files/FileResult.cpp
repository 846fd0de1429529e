#include "platform/files/FileResult.h"

#include <cerrno>
#include <cstring>

namespace {

FileError errorOf(int error) {
    switch (error) {
    case ENOENT:
        return FileError::NotFound;
    case EISDIR:
        return FileError::IsFolder;
    case EFBIG:
        return FileError::TooLarge;
    case ENOSPC:
    case EDQUOT:
        return FileError::DiskFull;
    default:
        return FileError::System;
    }
}

QString driveName(QChar drive) {
    return drive.toUpper() + QStringLiteral(":");
}

} // namespace

FileResult FileResult::failure(FileError error) {
    switch (error) {
    case FileError::NotFound:
        return failure(error, FileReason::NotFound);
    case FileError::NoSuchDrive:
        return failure(error, FileReason::NoSuchDrive);
    case FileError::NotAPath:
        return failure(error, FileReason::NotAPath);
    case FileError::IsFolder:
        return failure(error, FileReason::IsFolder);
    case FileError::ReadOnly:
        return failure(error, FileReason::ReadOnly);
    case FileError::NoPicture:
        return failure(error, FileReason::NoPicture);
    case FileError::NotRegularFile:
        return failure(error, FileReason::NotRegularFile);
    case FileError::InDriveMap:
        return failure(error, FileReason::InDriveMap);
    case FileError::CannotList:
        return failure(error, FileReason::CannotList);
    case FileError::NotUtf8:
        return failure(error, FileReason::NotUtf8);
    case FileError::TooLarge:
        return fromErrno(EFBIG);
    case FileError::DiskFull:
        return fromErrno(ENOSPC);
    case FileError::None:
    case FileError::OutsideDrive:
    case FileError::DriveRoot:
    case FileError::DriveUnreachable:
    case FileError::System:
    case FileError::Other:
        break;
    }
    return failure(FileError::Other, QStringLiteral("Failed"));
}

FileResult FileResult::fromErrno(int error) {
    return failure(errorOf(error), QString::fromLocal8Bit(std::strerror(error)));
}

namespace FileReason {

FileResult outsideDrive(QChar drive, const QString& hostPath) {
    return FileResult::failure(FileError::OutsideDrive, QStringLiteral("It leads outside drive ") +
                                                            driveName(drive) + QStringLiteral(" to ") +
                                                            hostPath);
}

FileResult driveRoot(QChar drive) {
    return FileResult::failure(FileError::DriveRoot, QStringLiteral("It is the root of drive ") +
                                                         driveName(drive) + QStringLiteral(", not a file"));
}

FileResult driveUnreachable(QChar drive, const QString& why) {
    return FileResult::failure(FileError::DriveUnreachable, QStringLiteral("Drive ") + driveName(drive) +
                                                                QStringLiteral(" cannot be reached: ") + why);
}

} // namespace FileReason
