/*
 * Saves a stretched picture as a new BMP in the data folder and returns both its DOS and host
 * paths. An empty picture, or a folder outside the program's drives, is refused before NewFile
 * writes anything.
 */
#include "images/ResizedCopy.h"

#include "images/SizeRule.h"
#include "platform/drives/DriveMap.h"
#include "platform/files/NewFile.h"
#include "platform/pictures/PictureFile.h"
#include "platform/settings/ConfigPaths.h"

namespace {

// "C:\pics\big.png" gives "big 320x400".
QString baseNameOf(const QString& originalPath) {
    // Either separator counts, so host and DOS paths both work; with neither, the -1 makes mid(0)
    // keep the whole string.
    const qsizetype slash = std::max(originalPath.lastIndexOf(u'\\'), originalPath.lastIndexOf(u'/'));
    QString name = originalPath.mid(slash + 1);
    // dot > 0 keeps a name that only starts with a dot, such as ".png", whole.
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0)
        name.truncate(dot);
    return name +
           QStringLiteral(" %1x%2").arg(SizeRule::ScreenSize.width()).arg(SizeRule::ScreenSize.height());
}

} // namespace

namespace ResizedCopy {

Saved save(const Picture& stretched, const QString& originalPath) {
    const QString folder = ConfigPaths::dataDir();
    if (stretched.isEmpty())
        return {QString(), folder, FileResult::failure(FileError::NoPicture)};
    if (DriveMap::toDosPath(folder).isEmpty())
        return {QString(), folder,
                FileResult::failure(QStringLiteral("It lies on none of the program's drives"))};
    const NewFile::Written written = NewFile::write(folder, baseNameOf(originalPath), QStringLiteral("bmp"),
                                                    PictureFile::encodeBmp(stretched));
    if (!written.result)
        return {QString(), folder, written.result};
    return {DriveMap::toDosPath(written.hostPath), written.hostPath, FileResult::success()};
}

} // namespace ResizedCopy
