/*
 * Reads dropped MIME data as host paths: null data or data without URLs gives an empty list, and
 * URLs with no local path are skipped.
 */
#include "platform/ui/DroppedFiles.h"

#include <QMimeData>
#include <QUrl>

namespace DroppedFiles {

QStringList hostPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace DroppedFiles
