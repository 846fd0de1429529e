#include "platform/settings/IniFile.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"
#include "platform/settings/ConfigPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

// No store of this program comes near this (20,000 imports take under 2 MiB). A larger
// file is no settings store: it is neither read nor written, and check() says so;
// nor does a change ever make the file larger, so every file written here can be
// read and written again.
constexpr qint64 MaxFileSize = qint64(256) << 20;
constexpr qint64 MiB = 1 << 20;
// Another copy of the program (or its command line) may change the same file; a change
// waits this long for the other's to end before it goes ahead regardless.
constexpr int LockTimeoutMs = 5000;

struct LoadedFile {
    IniDocument document;
    bool mayBeReplaced = true; // false where writing the document would lose the file's contents
};

LoadedFile load(const QString& path) {
    RegularFile file = RegularFile::open(path);
    if (file.status() == RegularFile::Status::Missing)
        return {};
    const std::optional<QByteArray> text =
        file.size() <= MaxFileSize ? file.readAll(MaxFileSize) : std::nullopt;
    return {IniDocument::parse(text.value_or(QByteArray())), text.has_value()};
}

} // namespace

namespace IniFile {

QString path(const QString& name) {
    return ConfigPaths::configDir() + u'/' + name + QStringLiteral(".ini");
}

IniDocument read(const QString& name) {
    return load(path(name)).document;
}

// The read and the write of a change are one step for every process that changes the
// file, so that none writes back a file without what another wrote in between.
bool change(const QString& name, const std::function<bool(IniDocument&)>& change) {
    const QString file = path(name);
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.tryLock(LockTimeoutMs);
    LoadedFile loaded = load(file);
    if (!loaded.mayBeReplaced || !change(loaded.document))
        return false;
    const QByteArray text = loaded.document.serialize();
    return text.size() <= MaxFileSize && QDir().mkpath(QFileInfo(file).absolutePath()) &&
           AtomicFile::write(file, text);
}

FileResult check(const QString& name) {
    const QString file = path(name);
    const RegularFile opened = RegularFile::open(file);
    if (opened.status() == RegularFile::Status::Missing)
        return FileResult::success();
    if (opened.status() != RegularFile::Status::Open)
        return FileResult::failure(file + QStringLiteral(": ") + opened.result().reason());
    if (opened.size() > MaxFileSize)
        return FileResult::failure(file +
                                   QStringLiteral(" is %1 MiB, more than a settings file may be (%2 MiB)")
                                       .arg((opened.size() + MiB - 1) / MiB)
                                       .arg(MaxFileSize / MiB));
    return FileResult::success();
}

} // namespace IniFile
