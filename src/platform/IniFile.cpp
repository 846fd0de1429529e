#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/ConfigPaths.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Far beyond any real store (20,000 imports of long paths take a few MiB); a larger
// file is read only in part, and never written, so that the rest of it is not lost.
constexpr qint64 MaxFileSize = 16 << 20;

struct LoadedFile {
    IniDocument document;
    bool mayBeReplaced = true; // false where writing the document would lose part of the file
};

QByteArray wholeLines(QByteArray text) {
    text.truncate(text.lastIndexOf('\n') + 1);
    return text;
}

LoadedFile load(const QString& path) {
    RegularFile file = RegularFile::open(path);
    if (file.status() == RegularFile::Status::Missing)
        return {};
    if (file.size() > MaxFileSize)
        return {IniDocument::parse(wholeLines(file.read(MaxFileSize))), false};
    const std::optional<QByteArray> text = file.readAll(MaxFileSize);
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

bool change(const QString& name, const std::function<bool(IniDocument&)>& change) {
    const QString file = path(name);
    LoadedFile loaded = load(file);
    if (!loaded.mayBeReplaced || !change(loaded.document))
        return false;
    return QDir().mkpath(QFileInfo(file).absolutePath()) &&
           AtomicFile::write(file, loaded.document.serialize());
}

} // namespace IniFile
