#pragma once

#include <QProcessEnvironment>
#include <QString>

// Stand-ins for mtools commands, put first on the PATH of a process that uses image
// drives: each runs a shell snippet in place of the real command, with $REAL naming
// the real command and the command's arguments as "$@" (so "exec \"$REAL\" \"$@\""
// runs it). While the shim is active in this process (activate()), the program's own
// mtools steps run through it too.
class MtoolsShim {
public:
    // folder: where the stand-ins are made (created when missing).
    explicit MtoolsShim(const QString& folder);
    ~MtoolsShim();
    MtoolsShim(const MtoolsShim&) = delete;
    MtoolsShim& operator=(const MtoolsShim&) = delete;

    // Makes `command` run the snippet; false where it cannot be made.
    bool wrap(const QString& command, const QString& snippet);
    // An environment with the shim first on PATH, for a child process.
    QProcessEnvironment environment() const;
    // Puts the shim first on this process's PATH until it is destroyed.
    void activate();

private:
    QString m_folder;
    QByteArray m_oldPath;
    bool m_active = false;
};
