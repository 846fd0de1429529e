/*
 * Derives the program's per-user folders from environment variables, following the XDG rules, with
 * defaults under the home folder. baseDir pairs each folder with the variable it came from, so
 * check can name that variable when the folder's name is not UTF-8. Every call reads the
 * environment again.
 */
#include "platform/settings/ConfigPaths.h"

#include "platform/files/HostText.h"

#include <QDir>
#include <unistd.h>

namespace {

const QString ProgramFolder = QStringLiteral("vanu-logo-manager");

struct BaseDir {
    QString path;
    const char* variable;
};

// The folder a variable names, exactly as its bytes spell it.
QString fromEnvironment(const char* variable) {
    return HostText::fromHost(qgetenv(variable));
}

BaseDir baseDir(const char* variable, const QString& fallbackUnderHome) {
    const QString fromVariable = fromEnvironment(variable);
    // The XDG rules ignore relative paths.
    if (!fromVariable.isEmpty() && QDir::isAbsolutePath(fromVariable))
        return {fromVariable, variable};
    // The fallback records "HOME" as its variable. For example, XDG_CONFIG_HOME="cfg" is relative,
    // so the folder becomes $HOME/.config, and check names HOME.
    return {ConfigPaths::homeDir() + u'/' + fallbackUnderHome, "HOME"};
}

BaseDir configBase() {
    return baseDir("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

BaseDir dataBase() {
    return baseDir("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

} // namespace

namespace ConfigPaths {

QString homeDir() {
    const QString home = fromEnvironment("HOME");
    // An unset or empty HOME falls back to Qt's own idea of the home folder.
    return home.isEmpty() ? QDir::homePath() : home;
}

QString runtimeDir() {
    const QString fromVariable = fromEnvironment("XDG_RUNTIME_DIR");
    if (!fromVariable.isEmpty() && QDir::isAbsolutePath(fromVariable))
        return fromVariable + u'/' + ProgramFolder;
    // The user id keeps each user's folder apart in a shared temporary folder, e.g.
    // /tmp/vanu-logo-manager-1000 for uid 1000.
    return QDir::tempPath() + u'/' + ProgramFolder + u'-' + QString::number(getuid());
}

QString configDir() {
    return configBase().path + u'/' + ProgramFolder;
}

QString dataDir() {
    return dataBase().path + u'/' + ProgramFolder;
}

FileResult check() {
    for (const BaseDir& base : {configBase(), dataBase()}) {
        if (!HostText::isFaithful(base.path))
            return FileResult::failure(QString::fromLatin1(base.variable) +
                                       QStringLiteral(" names a folder whose name is not valid UTF-8: ") +
                                       QString::fromUtf8(qgetenv(base.variable)));
    }
    return FileResult::success();
}

} // namespace ConfigPaths
