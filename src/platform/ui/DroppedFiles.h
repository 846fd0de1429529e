#pragma once

#include <QStringList>

class QMimeData;

// What a file manager drops (a text/uri-list): the host paths of the files, in the
// order given. Anything that is no local file (a web address, say) is left out.
namespace DroppedFiles {

QStringList hostPaths(const QMimeData* data);

} // namespace DroppedFiles
