/*
 * Manages a folder of shell scripts that wrap mtools commands. wrap() writes a script that sets
 * REAL to the real command's path before the caller's snippet. environment() gives a child process
 * a PATH with the folder first. activate() does the same for this process until destruction
 * restores the saved PATH.
 */
#include "MtoolsShim.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

MtoolsShim::MtoolsShim(const QString& folder) : m_folder(folder) {
    QDir().mkpath(folder);
}

MtoolsShim::~MtoolsShim() {
    if (m_active)
        qputenv("PATH", m_oldPath);
}

bool MtoolsShim::wrap(const QString& command, const QString& snippet) {
    // The real command is looked up on PATH without the shim folder, using the saved PATH once
    // active, so REAL never names another wrapper.
    QStringList path = QString::fromLocal8Bit(m_active ? m_oldPath : qgetenv("PATH")).split(u':');
    path.removeAll(m_folder);
    const QString real = QStandardPaths::findExecutable(command, path);
    QFile script(m_folder + u'/' + command);
    if (real.isEmpty() || !script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Single quotes keep spaces in the real path intact for the shell.
    const QByteArray text = "#!/bin/sh\nREAL='" + QFile::encodeName(real) + "'\n" + snippet.toUtf8() + '\n';
    return script.write(text) == text.size() &&
           script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment MtoolsShim::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), m_folder + u':' + environment.value(QStringLiteral("PATH")));
    return environment;
}

void MtoolsShim::activate() {
    if (m_active)
        return;
    m_oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_folder) + ':' + m_oldPath);
    m_active = true;
}
