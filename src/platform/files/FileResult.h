#pragma once

#include <QString>

// What went wrong with a file operation, for code that decides on it; the text is
// for people.
enum class FileError {
    None,
    NotFound,
    NoSuchDrive,
    NotAPath,
    IsFolder,
    ReadOnly,
    NoPicture,
    NotRegularFile,
    InDriveMap,
    CannotList,
    NotUtf8,
    OutsideDrive,
    DriveRoot,
    DriveUnreachable,
    TooLarge,
    DiskFull,
    Exists, // a file of that name exists, and was not to be replaced
    System, // another error of the C library
    Other,  // said in the text only
};

// The outcome of a file operation: success, or failure with its error and its reason
// in words a message box can show ("Permission denied", "No space left on device").
// Callers that continue on error may ignore it; the windows that report errors show
// the reason.
class FileResult {
public:
    static FileResult success() { return FileResult(FileError::None, QString()); }
    // A failure with the standard text of its error (FileReason).
    static FileResult failure(FileError error);
    static FileResult failure(FileError error, const QString& reason) { return FileResult(error, reason); }
    static FileResult failure(const QString& reason) { return FileResult(FileError::Other, reason); }
    // The reason of a C library error number (errno).
    static FileResult fromErrno(int error);

    bool ok() const { return m_error == FileError::None; }
    explicit operator bool() const { return ok(); }
    FileError error() const { return m_error; }
    // Empty on success.
    const QString& reason() const { return m_reason; }

private:
    FileResult(FileError error, const QString& reason) : m_error(error), m_reason(reason) {}

    FileError m_error;
    QString m_reason;
};

// The texts of the errors the platform layer gives where no error number says it.
namespace FileReason {

inline const QString NoSuchDrive = QStringLiteral("The drive is not mapped");
inline const QString NotAPath = QStringLiteral("The name is not a valid path");
inline const QString NotFound = QStringLiteral("The file does not exist");
inline const QString IsFolder = QStringLiteral("It is a folder, not a file");
inline const QString ReadOnly = QStringLiteral("The file is read-only");
inline const QString NoPicture = QStringLiteral("There is no picture to write");
inline const QString NotRegularFile = QStringLiteral("It is not a regular file");
inline const QString InDriveMap = QStringLiteral("It is one of the drive map's own entries");
inline const QString CannotList = QStringLiteral("The folder cannot be listed");
inline const QString NotUtf8 = QStringLiteral("It leads to a name that is not valid UTF-8");

// "It leads outside drive C: to /home/user/.profile"
FileResult outsideDrive(QChar drive, const QString& hostPath);
FileResult driveRoot(QChar drive);
FileResult driveUnreachable(QChar drive, const QString& why);

} // namespace FileReason
