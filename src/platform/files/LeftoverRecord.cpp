#include "platform/files/LeftoverRecord.h"

#include "platform/files/WriteAll.h"
#include "platform/settings/ConfigPaths.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

const QString Suffix = QStringLiteral(".record");
// A record is a few lines; anything larger is no record of this program.
constexpr qint64 MaxRecordSize = 64 * 1024;

QString recordFolder() {
    return ConfigPaths::dataDir() + QStringLiteral("/temporary");
}

// "key=value" lines, each value percent-encoded so that any path survives.
QByteArray encoded(const LeftoverRecord::Fields& fields) {
    QByteArray text;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        text += it.key().toUtf8() + '=' + QUrl::toPercentEncoding(it.value()) + '\n';
    return text;
}

std::optional<LeftoverRecord::Fields> decoded(const QByteArray& text) {
    LeftoverRecord::Fields fields;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            return std::nullopt;
        fields.insert(QString::fromUtf8(line.left(equals)), QUrl::fromPercentEncoding(line.mid(equals + 1)));
    }
    return fields;
}

// Written beside the record and renamed over it after fsync, so that a record is
// either whole or absent.
bool writeRecord(const QString& path, const LeftoverRecord::Fields& fields) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray part = target + ".part";
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, encoded(fields)).ok() && ::fsync(fd) == 0;
    ::close(fd);
    if (written && ::rename(part.constData(), target.constData()) == 0)
        return true;
    ::unlink(part.constData());
    return false;
}

QString newRecordPath() {
    const quint64 token = QRandomGenerator::system()->generate64();
    return recordFolder() + u'/' + QString::number(token, 16).rightJustified(16, u'0') + Suffix;
}

bool includes(const LeftoverRecord::Fields& fields, const LeftoverRecord::Fields& match) {
    for (auto it = match.cbegin(); it != match.cend(); ++it) {
        if (fields.value(it.key()) != it.value() || !fields.contains(it.key()))
            return false;
    }
    return true;
}

} // namespace

// Tried twice: another run may remove the folder with its last record in between.
LeftoverRecord LeftoverRecord::add(const Fields& fields) {
    const QString path = newRecordPath();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (QDir().mkpath(recordFolder()) && writeRecord(path, fields))
            return LeftoverRecord(path, fields);
    }
    return {};
}

QList<LeftoverRecord> LeftoverRecord::find(const Fields& match) {
    QList<LeftoverRecord> found;
    const QStringList names = QDir(recordFolder()).entryList({QStringLiteral("*") + Suffix}, QDir::Files);
    for (const QString& name : names) {
        const QString path = recordFolder() + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > MaxRecordSize)
            continue;
        const auto fields = decoded(file.readAll());
        if (fields && includes(*fields, match))
            found.append(LeftoverRecord(path, *fields));
    }
    return found;
}

bool LeftoverRecord::update(const Fields& changes) {
    if (!isKept())
        return false;
    Fields changed = m_fields;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        changed.insert(it.key(), it.value());
    if (!writeRecord(m_path, changed))
        return false;
    m_fields = changed;
    return true;
}

// The folder goes with its last record, so that a run that left nothing behind leaves
// no trace in the data folder either.
void LeftoverRecord::remove() {
    if (isKept()) {
        ::unlink(QFile::encodeName(m_path).constData());
        ::rmdir(QFile::encodeName(recordFolder()).constData());
    }
    m_path.clear();
}
