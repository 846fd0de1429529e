/*
 * Runs mshowfat over every entry of an image volume and parses each printed chain into cluster
 * runs keyed by the entry's last path component. A name counts as not its own when any of its runs
 * overlaps another name's run, or its chain lists cluster 0 or 1. Such names are stored
 * case-folded, and isOwn looks names up the same way.
 */
#include "platform/drives/image/ClusterChains.h"

#include "platform/drives/image/ImageVolume.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>

namespace {

// One contiguous range of clusters, first to last inclusive; owner is the index of its name in
// Chains::names.
struct Run {
    quint32 first = 0;
    quint32 last = 0;
    qsizetype owner = 0;
};

struct Chains {
    QStringList names;
    QList<Run> runs;
    QSet<qsizetype> broken; // owners whose chain reaches a free cluster
};

// "::/WINDOWS/LOGOW.SYS <3-66> <70>", or "... Root directory or empty file".
void addLine(const QString& line, Chains& chains) {
    // The first group is the path, matched lazily; the second is one or more trailing " <n>" or "
    // <n-m>" groups. A line with no group, such as an empty file's, adds no owner, so such a name
    // is always own.
    static const QRegularExpression chainLine(QStringLiteral("^(.*?)((?: <\\d+(?:-\\d+)?>)+)$"));
    static const QRegularExpression run(QStringLiteral("<(\\d+)(?:-(\\d+))?>"));
    const QRegularExpressionMatch match = chainLine.match(line);
    if (!match.hasMatch())
        return;
    const QString path = match.captured(1);
    const qsizetype owner = chains.names.size();
    chains.names.append(path.mid(path.lastIndexOf(u'/') + 1));
    for (const QRegularExpressionMatch& part : run.globalMatch(match.captured(2))) {
        const quint32 first = part.captured(1).toUInt();
        // "<3-66>" gives first 3 and last 66; "<70>" gives 70 and 70.
        const quint32 last = part.captured(2).isEmpty() ? first : part.captured(2).toUInt();
        if (first < 2) // 0: free; 1: reserved
            chains.broken.insert(owner);
        else
            chains.runs.append({first, last, owner});
    }
}

// The owners of runs that overlap another owner's, in one pass over the runs in order.
QSet<qsizetype> sharing(QList<Run> runs) {
    // After sorting by first cluster, a run overlaps earlier runs only if it starts at or before
    // the furthest last seen. For example, with A 3-66, B 50-52 and C 60-70, both B and C start
    // within A, so A, B and C are all marked.
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
    QSet<qsizetype> shared;
    const Run* reaching = nullptr; // the run seen so far that reaches furthest
    for (const Run& run : runs) {
        if (reaching && run.first <= reaching->last && run.owner != reaching->owner) {
            shared.insert(run.owner);
            shared.insert(reaching->owner);
        }
        // reaching points into the sorted local copy, which the loop never changes, so the pointer
        // stays valid.
        if (!reaching || run.last > reaching->last)
            reaching = &run;
    }
    return shared;
}

} // namespace

std::optional<ClusterChains> ClusterChains::of(const ImageVolume& volume) {
    const Mtools::Result shown = volume.mtools().run(QStringLiteral("mshowfat"), {}, {volume.everyEntry()});
    if (!shown.ok())
        return std::nullopt;
    Chains chains;
    for (const QByteArray& line : shown.output.split('\n'))
        addLine(QString::fromUtf8(line), chains);
    ClusterChains result;
    QSet<qsizetype> notOwn = sharing(chains.runs);
    notOwn.unite(chains.broken);
    for (const qsizetype owner : notOwn)
        result.m_notOwn.insert(chains.names[owner].toCaseFolded());
    return result;
}

bool ClusterChains::isOwn(const QString& name) const {
    return !m_notOwn.contains(name.toCaseFolded());
}
