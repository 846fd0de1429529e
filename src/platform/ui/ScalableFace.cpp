/*
 * Builds a TrueType font in memory that copies a bitmap font pixel for pixel. Each supported
 * character is drawn at the font's pixel size, its dark pixels are gathered into rectangles, and
 * each rectangle becomes a square contour in font units, 64 per pixel. drawGlyphs and blocksOf
 * produce the outlines; glyphData, cmapTable and nameTable encode the per-glyph and mapping
 * tables. build adds the metric tables, and sfnt writes the directory and sets the head checksum
 * adjustment last. Glyph ids follow the characters in ascending order, with id 0 left as an empty
 * .notdef.
 */
#include "platform/ui/ScalableFace.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

namespace {

// Font units per pixel of the bitmap.
constexpr int UnitsPerPixel = 64;
// The characters looked for: Latin, Greek, Cyrillic, punctuation, currency and the
// symbols up to the box drawings.
constexpr char32_t FirstCharacter = 0x20;
// All codes stay within the Basic Multilingual Plane, which the 16-bit codes of the format 4 cmap
// require.
constexpr char32_t LastCharacter = 0x24ff;

// Outline edges in font units with y upwards: top is the upper edge of the first pixel row, bottom
// the lower edge of the last, and right the far edge of the last pixel column.
struct Block {
    int left;
    int top;
    int right;
    int bottom;
};

struct Glyph {
    char32_t character = 0;
    int advance = 0;           // font units
    std::vector<Block> blocks; // font units, y upwards
};

struct PowerOfTwo {
    int power;
    int log2;
};

// The largest power of two not above count, as the binary-search headers of the
// font's tables want it.
PowerOfTwo largestPowerOfTwo(int count) {
    // A count of 9 gives power 8 and log2 3; a count below 2 gives 1 and 0.
    PowerOfTwo result{1, 0};
    while (result.power * 2 <= count) {
        result.power *= 2;
        ++result.log2;
    }
    return result;
}

// Big-endian writer for the font's tables.
class Writer {
public:
    void u8(int value) { m_data.append(static_cast<char>(value)); }
    // Writes the low 16 bits with the high byte first, so -192 goes out as 0xff40, the form the
    // signed fields and deltas take.
    void u16(int value) {
        u8((value >> 8) & 0xff);
        u8(value & 0xff);
    }
    void u32(quint32 value) {
        u16(static_cast<int>(value >> 16));
        u16(static_cast<int>(value & 0xffff));
    }
    void bytes(const QByteArray& data) { m_data.append(data); }
    void zeros(int count) { m_data.append(count, '\0'); }
    void padTo4() {
        while (m_data.size() % 4)
            u8(0);
    }
    qsizetype size() const { return m_data.size(); }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// Sums the table as big-endian 32-bit words after zero-padding it to whole words; quint32 addition
// wraps modulo 2^32.
quint32 checksum(const QByteArray& table) {
    QByteArray padded = table;
    while (padded.size() % 4)
        padded.append('\0');
    quint32 sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

// Runs of set pixels, row by row; a run that repeats in the next row grows downwards.
std::vector<Block> blocksOf(const QImage& image, QPoint origin) {
    std::vector<Block> done;
    std::map<std::pair<int, int>, Block> open; // by left and right pixel column
    // The loop runs one row past the image; that pass finds no runs, so every block still open is
    // moved to done.
    for (int y = 0; y <= image.height(); ++y) {
        std::map<std::pair<int, int>, Block> next;
        for (int x = 0; y < image.height() && x < image.width();) {
            // Pixels darker than mid grey count as set; a run ends at the first light pixel or at
            // the image edge.
            if (qGray(image.pixel(x, y)) >= 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && qGray(image.pixel(x, y)) < 128)
                ++x;
            const std::pair<int, int> run{start, x};
            // With origin 10,25, a run over columns 12 to 14 in row 20 gives left 128, top 320,
            // right 320 and bottom 256.
            Block block{(start - origin.x()) * UnitsPerPixel, (origin.y() - y) * UnitsPerPixel,
                        (x - origin.x()) * UnitsPerPixel, (origin.y() - y - 1) * UnitsPerPixel};
            // Only a run with exactly the same columns as one in the row above extends that block
            // and keeps its top; a run that differs by even one pixel starts a new block.
            if (const auto above = open.find(run); above != open.end()) {
                block.top = above->second.top;
                open.erase(above);
            }
            next.emplace(run, block);
        }
        // Blocks left in open found no matching run in this row, so they are finished.
        for (const auto& [run, block] : open)
            done.push_back(block);
        open = std::move(next);
    }
    return done;
}

std::vector<Glyph> drawGlyphs(const QFont& font) {
    const QFontMetrics metrics(font);
    const QRawFont raw = QRawFont::fromFont(font);
    // A margin of one line height on each side keeps overhanging strokes on the canvas; the origin
    // is the baseline point.
    const int margin = metrics.height();
    const QPoint origin(margin, margin + metrics.ascent());
    QImage canvas(metrics.maxWidth() + 2 * margin, metrics.height() + 2 * margin, QImage::Format_RGB32);
    std::vector<Glyph> glyphs;
    // Characters come in ascending order, so glyph ids ascend with them, which is what lets
    // cmapTable merge runs.
    for (char32_t character = FirstCharacter; character <= LastCharacter; ++character) {
        // Characters the font lacks get no glyph and so map to .notdef.
        if (!raw.supportsCharacter(character))
            continue;
        const QString text = QString::fromUcs4(&character, 1);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(origin, text);
        painter.end();
        glyphs.push_back(
            {character, metrics.horizontalAdvance(text) * UnitsPerPixel, blocksOf(canvas, origin)});
    }
    return glyphs;
}

// A font sized in points reports a pixel size of -1, so the size then comes from the matched font.
int pixelSize(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

QByteArray glyphData(const Glyph& glyph, QRect& bounds) {
    // A glyph without blocks, such as a space, yields no bytes and leaves bounds null, so its loca
    // entry repeats the previous offset.
    if (glyph.blocks.empty())
        return {};
    int left = glyph.blocks.front().left;
    int right = glyph.blocks.front().right;
    int top = glyph.blocks.front().top;
    int bottom = glyph.blocks.front().bottom;
    for (const Block& block : glyph.blocks) {
        left = std::min(left, block.left);
        right = std::max(right, block.right);
        top = std::max(top, block.top);
        bottom = std::min(bottom, block.bottom);
    }
    // bounds keep y upwards, so the rectangle's top() holds the lowest edge and bottom() the
    // highest.
    bounds = QRect(QPoint(left, bottom), QPoint(right, top));
    Writer out;
    out.u16(static_cast<int>(glyph.blocks.size()));
    out.u16(left);
    out.u16(bottom);
    out.u16(right);
    out.u16(top);
    for (size_t i = 0; i < glyph.blocks.size(); ++i)
        out.u16(static_cast<int>(i * 4 + 3));
    out.u16(0); // no instructions
    for (size_t i = 0; i < glyph.blocks.size() * 4; ++i)
        out.u8(0x01); // on the curve; both coordinates as 16-bit steps
    // Each block clockwise from its top left corner, as TrueType fills outer contours.
    std::vector<QPoint> points;
    for (const Block& block : glyph.blocks) {
        points.insert(points.end(), {{block.left, block.top},
                                     {block.right, block.top},
                                     {block.right, block.bottom},
                                     {block.left, block.bottom}});
    }
    // Coordinates are stored as steps from the previous point, starting at 0,0; for the block
    // 128,320,320,256 the x steps are 128, 192, 0 and -192.
    QPoint previous;
    for (const QPoint& point : points) {
        out.u16(point.x() - previous.x());
        previous.setX(point.x());
    }
    previous = QPoint();
    for (const QPoint& point : points) {
        out.u16(point.y() - previous.y());
        previous.setY(point.y());
    }
    out.padTo4();
    return out.data();
}

QByteArray nameTable(const QString& family) {
    QString postScript = family;
    postScript.remove(u' ');
    // Name ids 1, 2, 3, 4 and 6 are family, subfamily, unique name, full name and PostScript name;
    // the PostScript name cannot contain spaces.
    const std::pair<int, QString> names[] = {
        {1, family}, {2, QStringLiteral("Regular")}, {3, family}, {4, family}, {6, postScript}};
    Writer strings;
    Writer out;
    out.u16(0);
    out.u16(static_cast<int>(std::size(names)));
    // The strings start after the 6-byte header and one 12-byte record per name, which is 66 bytes
    // for these five names.
    out.u16(6 + 12 * static_cast<int>(std::size(names)));
    for (const auto& [id, text] : names) {
        out.u16(3);      // Windows
        out.u16(1);      // Unicode BMP
        out.u16(0x0409); // English
        out.u16(id);
        out.u16(static_cast<int>(text.size() * 2));
        // Each offset counts from the start of the string area; every name is stored as UTF-16
        // big-endian, two bytes per QChar.
        out.u16(static_cast<int>(strings.size()));
        for (const QChar c : text)
            strings.u16(c.unicode());
    }
    out.bytes(strings.data());
    return out.data();
}

// Format 4: one segment per run of characters whose glyphs follow one another.
QByteArray cmapTable(const std::vector<Glyph>& glyphs) {
    struct Segment {
        int start;
        int end;
        int delta;
    };
    std::vector<Segment> segments;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const int code = static_cast<int>(glyphs[i].character);
        // Id 0 is .notdef, so the glyph at index i gets id i+1.
        const int glyphId = static_cast<int>(i) + 1;
        // Characters 0x20 and 0x21 get ids 1 and 2, both with delta -31, so they share one
        // segment; a skipped character breaks the run, and the next character opens a new segment.
        if (!segments.empty() && segments.back().end + 1 == code && segments.back().delta == glyphId - code)
            segments.back().end = code;
        else
            segments.push_back({code, code, glyphId - code});
    }
    // Format 4 must end with a segment for 0xffff; its delta of 1 maps that code to glyph 0 modulo
    // 65536.
    segments.push_back({0xffff, 0xffff, 1});
    const int count = static_cast<int>(segments.size());
    const auto [power, log2] = largestPowerOfTwo(count);
    Writer out;
    out.u16(0); // version
    out.u16(1); // one encoding table
    out.u16(3);
    out.u16(1);
    // The subtable starts 12 bytes in, after the 4-byte header and the single 8-byte encoding
    // record.
    out.u32(12);
    out.u16(4);
    // The length is 14 header bytes, plus the 2-byte pad after the end codes, plus four arrays of
    // 2*count bytes.
    out.u16(16 + 8 * count);
    out.u16(0);
    out.u16(2 * count);
    // The search fields are in bytes: with 5 segments they are searchRange 8, entrySelector 2 and
    // rangeShift 2.
    out.u16(2 * power);
    out.u16(log2);
    out.u16(2 * count - 2 * power);
    for (const Segment& segment : segments)
        out.u16(segment.end);
    // A reserved pad separates the end codes from the start codes.
    out.u16(0);
    for (const Segment& segment : segments)
        out.u16(segment.start);
    for (const Segment& segment : segments)
        out.u16(segment.delta & 0xffff);
    // Every idRangeOffset is zero, so each code maps to itself plus its segment's delta.
    for (int i = 0; i < count; ++i)
        out.u16(0);
    return out.data();
}

QByteArray sfnt(const std::map<QByteArray, QByteArray>& tables) {
    const int count = static_cast<int>(tables.size());
    // The nine tables from build give power 8 and log2 3, so searchRange is 128 and rangeShift 16.
    const auto [power, log2] = largestPowerOfTwo(count);
    Writer out;
    out.u32(0x00010000);
    out.u16(count);
    out.u16(16 * power);
    out.u16(log2);
    out.u16(16 * count - 16 * power);
    // Table data starts after the 12-byte header and one 16-byte record per table, 156 bytes for
    // nine; std::map yields the tags in ascending byte order, the order the directory needs for
    // its binary search.
    quint32 offset = 12 + 16 * count;
    for (const auto& [tag, table] : tables) {
        out.bytes(tag);
        // Checksums are taken before the adjustment is written, so head's checksum covers a zero
        // adjustment field.
        out.u32(checksum(table));
        out.u32(offset);
        out.u32(static_cast<quint32>(table.size()));
        // Offsets advance by the padded length to match padTo4 below, so a 54-byte table takes 56.
        offset += (table.size() + 3) / 4 * 4;
    }
    for (const auto& [tag, table] : tables) {
        out.bytes(table);
        out.padTo4();
    }
    QByteArray font = out.data();
    // The whole font sums to a fixed number, through the head table's adjustment.
    const auto head = std::distance(tables.begin(), tables.find("head"));
    // Reads head's offset from its directory record, 8 bytes into the 16-byte entry, after the tag
    // and checksum.
    const quint32 headOffset = qFromBigEndian<quint32>(font.constData() + 12 + 16 * head + 8);
    // The adjustment sits 8 bytes into head and is computed from the whole font's checksum while
    // that field is still zero.
    qToBigEndian<quint32>(0xb1b0afba - checksum(font), font.data() + headOffset + 8);
    return font;
}

} // namespace

namespace ScalableFace {

QByteArray build(const QFont& font, const QString& family) {
    const std::vector<Glyph> glyphs = drawGlyphs(font);
    // A font that supports none of the characters gives an empty array.
    if (glyphs.empty())
        return {};
    const QFontMetrics metrics(font);
    // One more than the drawn glyphs, for .notdef at id 0.
    const int numGlyphs = static_cast<int>(glyphs.size()) + 1;

    Writer glyf;
    Writer loca;
    Writer hmtx;
    QRect all;
    int maxAdvance = 0;
    int minRight = 0;
    int maxPoints = 0;
    int maxContours = 0;
    // loca holds numGlyphs+1 long offsets: the two zeros make .notdef an empty glyph at offset 0,
    // and each later entry marks where that glyph's data ends.
    loca.u32(0);
    hmtx.u16(metrics.averageCharWidth() * UnitsPerPixel); // .notdef, empty
    hmtx.u16(0);
    loca.u32(0);
    for (const Glyph& glyph : glyphs) {
        QRect bounds;
        glyf.bytes(glyphData(glyph, bounds));
        loca.u32(static_cast<quint32>(glyf.size()));
        hmtx.u16(glyph.advance);
        // The left side bearing equals xMin because outlines are placed from x 0; an empty glyph
        // gets 0.
        hmtx.u16(bounds.isNull() ? 0 : bounds.left());
        // Uniting with a null rectangle leaves the other unchanged, so empty glyphs add nothing to
        // the font's bounds.
        all = all.united(bounds);
        maxAdvance = std::max(maxAdvance, glyph.advance);
        if (!bounds.isNull())
            minRight = std::min(minRight, glyph.advance - bounds.right());
        maxContours = std::max(maxContours, static_cast<int>(glyph.blocks.size()));
        // Each block contributes four points.
        maxPoints = std::max(maxPoints, static_cast<int>(glyph.blocks.size()) * 4);
    }

    Writer head;
    head.u32(0x00010000);
    head.u32(0x00010000);
    head.u32(0); // checksum adjustment, set last
    head.u32(0x5f0f3cf5);
    head.u16(0x000b); // baseline and left side bearing at 0, integer scaling
    // unitsPerEm is the pixel size times 64, so at that pixel size one 64-unit square is exactly
    // one bitmap pixel; 8 points gives 11 pixels, and so 704 units.
    head.u16(pixelSize(font) * UnitsPerPixel);
    head.zeros(16); // created, modified
    // These are xMin, yMin, xMax and yMax; because bounds keep y upwards, the rectangle's top() is
    // the lowest edge.
    head.u16(all.left());
    head.u16(all.top());
    head.u16(all.right());
    head.u16(all.bottom());
    head.u16(0); // style
    head.u16(8);
    head.u16(2);
    head.u16(1); // long offsets
    head.u16(0);

    Writer hhea;
    hhea.u32(0x00010000);
    hhea.u16(metrics.ascent() * UnitsPerPixel);
    // Qt gives the descent as a positive distance, and the y-upwards table needs it negative.
    hhea.u16(-metrics.descent() * UnitsPerPixel);
    hhea.u16(metrics.leading() * UnitsPerPixel);
    hhea.u16(maxAdvance);
    hhea.u16(all.left());
    hhea.u16(minRight);
    hhea.u16(all.right());
    hhea.u16(1); // upright caret
    hhea.u16(0);
    hhea.zeros(12); // caret offset, reserved, metric data format
    // Every glyph, .notdef included, has a full metric pair in hmtx, so this count equals
    // numGlyphs.
    hhea.u16(numGlyphs);

    Writer maxp;
    maxp.u32(0x00010000);
    maxp.u16(numGlyphs);
    maxp.u16(maxPoints);
    maxp.u16(maxContours);
    maxp.u16(0);
    maxp.u16(0);
    maxp.u16(2); // zones
    maxp.zeros(18);

    Writer post;
    post.u32(0x00030000); // no glyph names
    post.u32(0);
    // Qt measures the underline position downwards from the baseline, so it is negated for the
    // y-upwards table.
    post.u16(-metrics.underlinePos() * UnitsPerPixel);
    post.u16(metrics.lineWidth() * UnitsPerPixel);
    post.zeros(20);

    // Each entry becomes one table of the font file; sfnt sorts them by tag and builds the
    // directory.
    return sfnt({{"cmap", cmapTable(glyphs)},
                 {"glyf", glyf.data()},
                 {"head", head.data()},
                 {"hhea", hhea.data()},
                 {"hmtx", hmtx.data()},
                 {"loca", loca.data()},
                 {"maxp", maxp.data()},
                 {"name", nameTable(family)},
                 {"post", post.data()}});
}

} // namespace ScalableFace
