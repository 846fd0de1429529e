/*
 * Lists a folder and everything below it from one streamed "mattrib -/ -X": read feeds each piece
 * of output to take, which cuts it into whole lines and passes each to add. add files each entry
 * under its parent's case-folded path, and a folder gets a place of its own when its own line
 * comes, so its entries can follow. read returns nothing where the image cannot be opened, mattrib
 * fails or keepGoing stops it.
 */
#include "platform/drives/image/ImageTree.h"

#include "platform/drives/image/ImageListing.h"
#include "platform/drives/image/ImageSession.h"
#include "platform/drives/image/Mtools.h"
#include "platform/files/FileAttributes.h"

#include <QElapsedTimer>

namespace {

// How often a long listing asks whether it is still wanted.
constexpr qint64 AskEveryMs = 50;

// The key is the joined path, case-folded: "WIN95/System" gives "win95/system"; the root is "".
QString keyOf(QStringView folderPath) {
    return folderPath.toString().toCaseFolded();
}

} // namespace

std::shared_ptr<const ImageTree> ImageTree::read(const QString& image, const QStringList& folder,
                                                 const KeepGoing& keepGoing) {
    const auto session = ImageSession::forImage(image);
    if (session->open())
        return nullptr;
    auto tree = std::make_shared<ImageTree>();
    // The start folder gets its place first: the root's own line has no name and is skipped in
    // add, and it still needs a place for its entries.
    tree->m_folders.insert(keyOf(folder.join(u'/')), {});
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    const Mtools::Consumer consume = [&](const QByteArray& output) {
        tree->take(output);
        // keepGoing is asked at most once each 50 ms: a piece that comes within that time of the
        // last question, or of the start, just goes on.
        if (!keepGoing || !sinceAsked.hasExpired(AskEveryMs))
            return true;
        sinceAsked.restart();
        return keepGoing();
    };
    const QString start = folder.isEmpty() ? QStringLiteral("::/") : Mtools::path(folder);
    const Mtools::Result listed = session->mtools().stream(
        QStringLiteral("mattrib"), {QStringLiteral("-/"), QStringLiteral("-X")}, {start}, consume);
    if (!listed.ok())
        return nullptr;
    // A last line without a newline is still in m_partialLine; this ends it. Where nothing is
    // left, the empty line it makes has no "::/" and is skipped.
    tree->take("\n");
    return tree;
}

std::optional<QList<WalkFolder::Entry>> ImageTree::entries(const QStringList& folder) const {
    const auto found = m_folders.constFind(keyOf(folder.join(u'/')));
    return found == m_folders.cend() ? std::nullopt : std::optional(*found);
}

// The output comes in pieces that need not end at a line's end.
void ImageTree::take(const QByteArray& output) {
    // Pieces "A ::/IO." and "SYS\nD ::/DOS\n": the first has no newline and waits; the second
    // completes "A ::/IO.SYS" and gives "D ::/DOS".
    m_partialLine += output;
    const QByteArrayView lines(m_partialLine);
    qsizetype start = 0;
    for (qsizetype end = lines.indexOf('\n'); end >= 0; end = lines.indexOf('\n', start)) {
        add(lines.sliced(start, end - start));
        start = end + 1;
    }
    // Keeps only what follows the last newline, for the next piece.
    m_partialLine.remove(0, start);
}

// "DH ::/WIN95/SYSTEM": the attribute letters, a blank, the path. The listing starts
// with the folder itself, and every folder's line comes before its entries.
void ImageTree::add(QByteArrayView line) {
    const qsizetype path = line.indexOf("::/");
    if (path < 0)
        return;
    const QString names = QString::fromUtf8(line.sliced(path + 3));
    const qsizetype separator = names.lastIndexOf(u'/');
    // "DH ::/WIN95/SYSTEM" gives names "WIN95/SYSTEM", separator 5, name "SYSTEM" and parent
    // "WIN95"; "A ::/IO.SYS" has no '/', so the parent is "".
    const QString name = names.mid(separator + 1);
    if (name.isEmpty() || name == u'.' || name == QStringLiteral(".."))
        return;
    const quint32 attributes = ImageListing::attributesOf(line.first(path));
    const bool isFolder = attributes & FileAttributes::Directory;
    // The contains check keeps a folder's entries where its line comes a second time.
    if (isFolder && !m_folders.contains(keyOf(names)))
        m_folders.insert(keyOf(names), {});
    const auto parent = m_folders.find(keyOf(QStringView(names).first(std::max<qsizetype>(separator, 0))));
    // An entry whose parent has no place, as the start folder's own line, is dropped.
    if (parent != m_folders.end())
        parent->append({name, isFolder, attributes, {}});
}
