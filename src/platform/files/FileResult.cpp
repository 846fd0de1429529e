/*
 * Builds FileResult failures together with their texts. Error numbers map onto the few FileError
 * codes callers decide on, with strerror's text as the reason. Codes that no error number gives
 * get the fixed FileReason texts. failure(FileError) and fromErrno call into each other, so
 * TooLarge, DiskFull and Exists carry the C library's wording.
 */
#include "platform/files/FileResult.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Unlisted numbers, such as EACCES, become System. ENOSPC and EDQUOT both become DiskFull.
FileError errorOf(int error) {
    switch (error) {
    case ENOENT:
        return FileError::NotFound;
    case EISDIR:
        return FileError::IsFolder;
    case EFBIG:
        return FileError::TooLarge;
    case EEXIST:
        return FileError::Exists;
    case ENOSPC:
    case EDQUOT:
        return FileError::DiskFull;
    default:
        return FileError::System;
    }
}

// 'c' gives "C:".
QString driveName(QChar drive) {
    return drive.toUpper() + QStringLiteral(":");
}

} // namespace

FileResult FileResult::failure(FileError error) {
    // The table points at the FileReason strings, so each failure of a code carries that same
    // text.
    const std::pair<FileError, const QString*> texts[] = {
        {FileError::NotFound, &FileReason::NotFound},
        {FileError::NoSuchDrive, &FileReason::NoSuchDrive},
        {FileError::NotAPath, &FileReason::NotAPath},
        {FileError::IsFolder, &FileReason::IsFolder},
        {FileError::ReadOnly, &FileReason::ReadOnly},
        {FileError::NoPicture, &FileReason::NoPicture},
        {FileError::NotRegularFile, &FileReason::NotRegularFile},
        {FileError::InDriveMap, &FileReason::InDriveMap},
        {FileError::CannotList, &FileReason::CannotList},
        {FileError::NotUtf8, &FileReason::NotUtf8},
    };
    for (const auto& [code, text] : texts) {
        if (code == error)
            return failure(error, *text);
    }
    // failure(TooLarge) becomes fromErrno(EFBIG), which errorOf maps back to TooLarge, so the code
    // is kept and only the text comes from strerror.
    if (error == FileError::TooLarge)
        return fromErrno(EFBIG);
    if (error == FileError::DiskFull)
        return fromErrno(ENOSPC);
    if (error == FileError::Exists)
        return fromErrno(EEXIST);
    // Codes with neither a table text nor an error number get this generic text; OutsideDrive,
    // DriveRoot and DriveUnreachable have builders of their own below.
    return failure(error, QStringLiteral("The operation failed"));
}

FileResult FileResult::fromErrno(int error) {
    return failure(errorOf(error), QString::fromLocal8Bit(std::strerror(error)));
}

namespace FileReason {

// The drive letter is upper-cased by driveName whatever case is passed.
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
