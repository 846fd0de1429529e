/*
 * Layers the settings API over IniFile, keyed by the application name given at construction. Each
 * read goes through IniFile::read. Each change goes through IniFile::change with a lambda that
 * edits the parsed document and returns whether anything changed. toBoolean turns stored text into
 * a Boolean.
 */
#include "app/SettingsStore.h"

#include "platform/settings/IniFile.h"

#include <cmath>

SettingsStore::SettingsStore(QString appName) : m_appName(std::move(appName)) {}

QString SettingsStore::get(const QString& section, const QString& key, const QString& defaultValue) const {
    // A missing section or key gives no value, so the default is returned.
    return IniFile::read(m_appName).value(section, key).value_or(defaultValue);
}

bool SettingsStore::save(const QString& section, const QString& key, const QString& value) {
    return IniFile::change(m_appName, [&](IniDocument& document) {
        document.setValue(section, key, value);
        // The lambda always reports a change, even when the same value was already stored.
        return true;
    });
}

bool SettingsStore::deleteSection(const QString& section) {
    return IniFile::change(m_appName, [&](IniDocument& document) { return document.removeSection(section); });
}

bool SettingsStore::replaceSection(const QString& section, const QList<QPair<QString, QString>>& entries) {
    return IniFile::change(m_appName,
                           [&](IniDocument& document) { return document.replaceSection(section, entries); });
}

bool SettingsStore::changeSection(const QString& section,
                                  const std::function<Entries(const Entries&)>& change) {
    return IniFile::change(m_appName, [&](IniDocument& document) {
        // The entries handed to `change` are taken from the document inside the same change call
        // that writes, so both see one state of the file.
        return document.replaceSection(section, change(document.entries(section)));
    });
}

QList<QPair<QString, QString>> SettingsStore::getAll(const QString& section) const {
    return IniFile::read(m_appName).entries(section);
}

QString SettingsStore::filePath() const {
    return IniFile::path(m_appName);
}

FileResult SettingsStore::check() const {
    return IniFile::check(m_appName);
}

// Examples: " true " gives true, "1.5" gives true, "-0" gives false, and "yes", "" or "inf" give
// no value.
std::optional<bool> SettingsStore::toBoolean(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double number = trimmed.toDouble(&isNumber);
    // "nan" and "inf" read as numbers to toDouble, but are no numbers a user writes.
    if (!isNumber || !std::isfinite(number))
        return std::nullopt;
    return number != 0;
}
