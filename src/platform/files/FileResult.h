#pragma once

#include <QString>

// The outcome of a file operation: success, or failure with its reason in words a
// message box can show ("Permission denied", "No space left on device"). Callers
// that continue on error may ignore it; the windows that report errors show the
// reason.
class FileResult {
public:
    static FileResult success() { return FileResult(true, QString()); }
    static FileResult failure(const QString& reason) { return FileResult(false, reason); }
    // The reason of a C library error number (errno).
    static FileResult fromErrno(int error);

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    // Empty on success.
    const QString& reason() const { return m_reason; }

private:
    FileResult(bool ok, const QString& reason) : m_ok(ok), m_reason(reason) {}

    bool m_ok;
    QString m_reason;
};

// Reasons the platform layer gives where no error number says it.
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
QString outsideDrive(QChar drive, const QString& hostPath);
QString driveRoot(QChar drive);
QString driveUnreachable(QChar drive, const QString& why);

} // namespace FileReason
