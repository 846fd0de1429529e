/*
 * Reads and writes the program's keys through short-lived SettingsStore objects, one per call,
 * with each section and key name held in one constant. Flags in Main are read with a default of 0
 * and only ever set to true. The Recent and Installations sections are rewritten with numbered
 * keys built here. userImports and installations read the values in stored order and ignore the
 * key names.
 */
#include "app/ProgramSettings.h"

#include "app/SettingsStore.h"

#include <QSet>
#include <algorithm>

namespace {

const QString MainSection = QStringLiteral("Main");
const QString FirstRunKey = QStringLiteral("1st time");
const QString HintKey = QStringLiteral("Don'tShowHintAgain");
const QString RecentSection = QStringLiteral("Recent");
const QString RecentKey = QStringLiteral("RecentFile");
const QString WrittenScreensSection = QStringLiteral("Written screens");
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
QStringList userImports(bool* asSaved) {
    QStringList paths;
    const QList<QPair<QString, QString>> stored = SettingsStore().getAll(RecentSection);
    for (const auto& [key, path] : stored)
        paths.append(path);
    if (asSaved)
        *asSaved = stored == numbered(paths);
    return paths;
}

bool saveUserImports(const QStringList& paths, const QStringList& known) {
    return SettingsStore().changeSection(RecentSection, [&](const QList<QPair<QString, QString>>& stored) {
        QStringList merged = paths;
        const QSet<QString> knownPaths(known.cbegin(), known.cend());
        QSet<QString> mergedPaths(paths.cbegin(), paths.cend());
        for (const auto& [key, path] : stored) {
            // A stored path is kept only if this copy never knew it and it is not already merged,
            // so known paths missing from paths stay removed. Example: paths [a], known [a,b] and
            // stored [a,b,c] give [a,c].
            if (!knownPaths.contains(path) && !mergedPaths.contains(path)) {
                merged.append(path);
                mergedPaths.insert(path);
            }
        }
        return numbered(merged);
    });
}

bool clearUserImports() {
    return SettingsStore().deleteSection(RecentSection);
}

bool isWrittenScreen(const QByteArray& sha256Hex) {
    // An empty digest counts as not written and the store is not read for it; any non-empty stored
    // value counts as written.
    return !sha256Hex.isEmpty() &&
           !SettingsStore().get(WrittenScreensSection, QString::fromLatin1(sha256Hex)).isEmpty();
}

bool noteWrittenScreen(const QByteArray& sha256Hex, const QString& dosPath) {
    return SettingsStore().save(WrittenScreensSection, QString::fromLatin1(sha256Hex), dosPath);
}

QStringList installations() {
    QStringList paths;
    for (const auto& [key, path] : SettingsStore().getAll(InstallationsSection)) {
        // Empty values and repeats are skipped, and the first occurrence keeps its place.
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
    // Keys are renumbered from 1 on every write, and paths past MaxInstallations are dropped.
    // Example: [x,y,z] with y remembered becomes Installation1=y, Installation2=x,
    // Installation3=z.
    for (int i = 0; i < std::min<qsizetype>(paths.size(), MaxInstallations); ++i)
        entries.append({InstallationKey + QString::number(i + 1), paths.at(i)});
    return SettingsStore().replaceSection(InstallationsSection, entries);
}

Rotation rotation() {
    const SettingsStore store;
    return {store.get(RotateSection, RotateFolderKey), store.get(RotateSection, RotateLastKey)};
}

bool saveRotation(const Rotation& rotation) {
    // The whole section is replaced, so any other key in it is removed.
    return SettingsStore().replaceSection(
        RotateSection, {{RotateFolderKey, rotation.folder}, {RotateLastKey, rotation.last}});
}

} // namespace ProgramSettings
