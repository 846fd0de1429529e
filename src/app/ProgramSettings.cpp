#include "app/ProgramSettings.h"

#include "app/SettingsStore.h"

#include <algorithm>

namespace {

const QString MainSection = QStringLiteral("Main");
const QString FirstRunKey = QStringLiteral("1st time");
const QString HintKey = QStringLiteral("Don'tShowHintAgain");
const QString RecentSection = QStringLiteral("Recent");
const QString RecentKey = QStringLiteral("RecentFile");
const QString InstallationsSection = QStringLiteral("Installations");
const QString InstallationKey = QStringLiteral("Installation");
const QString RotateSection = QStringLiteral("Rotate");
const QString RotateFolderKey = QStringLiteral("Folder");
const QString RotateLastKey = QStringLiteral("Last");

// Absent reads as 0, and a text that is no Boolean counts as not true.
bool isTrue(const QString& key) {
    return SettingsStore::toBoolean(SettingsStore().get(MainSection, key, QStringLiteral("0")))
        .value_or(false);
}

bool setTrue(const QString& key) {
    return SettingsStore().save(MainSection, key, SettingsStore::TrueText);
}

// "RecentFile" followed by the import's position in the library.
QList<QPair<QString, QString>> numbered(const QStringList& paths) {
    QList<QPair<QString, QString>> entries;
    for (int i = 0; i < paths.size(); ++i)
        entries.append({RecentKey + QString::number(ProgramSettings::FirstImportNumber + i), paths.at(i)});
    return entries;
}

} // namespace

namespace ProgramSettings {

bool firstRunDone() {
    return isTrue(FirstRunKey);
}

bool markFirstRunDone() {
    return setTrue(FirstRunKey);
}

bool hintTurnedOff() {
    return isTrue(HintKey);
}

bool turnHintOff() {
    return setTrue(HintKey);
}

// The key names are not read: the values come in the order the store keeps them.
QStringList userImports() {
    QStringList paths;
    for (const auto& [key, path] : SettingsStore().getAll(RecentSection))
        paths.append(path);
    return paths;
}

bool saveUserImports(const QStringList& paths, const QStringList& known) {
    return SettingsStore().changeSection(RecentSection, [&](const QList<QPair<QString, QString>>& stored) {
        QStringList merged = paths;
        for (const auto& [key, path] : stored) {
            if (!known.contains(path) && !merged.contains(path))
                merged.append(path);
        }
        return numbered(merged);
    });
}

bool clearUserImports() {
    return SettingsStore().deleteSection(RecentSection);
}

QStringList installations() {
    QStringList paths;
    for (const auto& [key, path] : SettingsStore().getAll(InstallationsSection)) {
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

bool rememberInstallation(const QString& path) {
    QStringList paths = installations();
    paths.removeAll(path);
    paths.prepend(path);
    QList<QPair<QString, QString>> entries;
    for (int i = 0; i < std::min<qsizetype>(paths.size(), MaxInstallations); ++i)
        entries.append({InstallationKey + QString::number(i + 1), paths.at(i)});
    return SettingsStore().replaceSection(InstallationsSection, entries);
}

Rotation rotation() {
    const SettingsStore store;
    return {store.get(RotateSection, RotateFolderKey), store.get(RotateSection, RotateLastKey)};
}

bool saveRotation(const Rotation& rotation) {
    return SettingsStore().replaceSection(
        RotateSection, {{RotateFolderKey, rotation.folder}, {RotateLastKey, rotation.last}});
}

} // namespace ProgramSettings
