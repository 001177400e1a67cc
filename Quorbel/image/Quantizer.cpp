/*
 * Reduces the colours of a picture to a small palette with an octree. Both Build functions
 * describe their input as PixelRows, which InsertPixels feeds pixel by pixel to AddPixel:
 * InsertColor adds the colour to a leaf, then MergeDeepestNode folds nodes together until the
 * leaves fit m_maxColors again. The tree owns its nodes; m_reducible links the inner nodes of each
 * level without owning them. Neither Build function empties the tree, so a further picture adds to
 * the colours already there. FillPalette reads the averages and leaves the tree unchanged.
 */
#include "Quorbel/image/Quantizer.h"

#include <cstring>
#include <new>

#include <QImage>

namespace {

constexpr qsizetype kInfoHeaderSize = 40;

quint32 ReadU32(const uchar* p) {
    // Each byte is widened before the shift: p[3] << 24 as an int would overflow from 128 up.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 ReadU16(const uchar* p) {
    return quint16(p[0] | p[1] << 8);
}

// The palette index of a 1- or 4-bit pixel of a row.
int GetPackedPixelIndex(const uchar* row, int column, int bitCount) {
    // The left pixel sits in the high bits: byte 0xA3 holds the 4-bit indices 10 and 3, and column
    // 0 of a 1-bit row is bit 7.
    if (bitCount == 4)
        return (column % 2 == 0) ? row[column / 2] >> 4 : row[column / 2] & 0x0F;
    return (row[column / 8] >> (7 - column % 8)) & 1;
}

// Takes one bit of each channel, from bit 7 at level 0 downwards. For red 200, green 100 and blue
// 50, level 0 gives 4 and level 1 gives 4 + 2 = 6. The level must stay within 0 to 7.
int ChildIndex(quint8 red, quint8 green, quint8 blue, quint32 level) {
    const int shift = 7 - int(level);
    return ((red >> shift) & 1) * 4 + ((green >> shift) & 1) * 2 + ((blue >> shift) & 1);
}

} // namespace

// The tree may hold 16 leaves even when fewer colours are asked for; FillPalette then averages
// them down to m_outputColors. colorBits, the level of the deepest leaves, is held to 1 to 8.
CQuantizer::CQuantizer(quint32 maxColors, quint32 colorBits)
    : m_maxColors(maxColors < 16 ? 16 : maxColors), m_outputColors(maxColors),
      m_colorBits(colorBits > 7 ? 8 : (colorBits < 1 ? 1 : colorBits)) {}

CQuantizer::~CQuantizer() = default;

bool CQuantizer::BuildFromDib(const uchar* dib, qsizetype size) {
    if (!dib || size < kInfoHeaderSize)
        return false;
    const quint32 headerSize = ReadU32(dib);
    const qint32 width = qint32(ReadU32(dib + 4));
    const qint32 height = qint32(ReadU32(dib + 8));
    const int bitCount = ReadU16(dib + 14);
    quint32 colorsUsed = ReadU32(dib + 32);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)
        return false;
    if (headerSize < kInfoHeaderSize || width < 0)
        return false;
    // A colours-used field of 0 means the full palette of the bit count, as for every bitmap.
    if (colorsUsed == 0 && bitCount <= 8)
        colorsUsed = 1u << bitCount;

    // Everything the header declares must lie inside the buffer before a single pixel is read.
    const qint64 rows = height < 0 ? -qint64(height) : qint64(height);
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so 12
    // bytes.
    const qint64 rowBytes = ((qint64(bitCount) * width + 31) / 32) * 4;
    const qint64 paletteOffset = headerSize;
    const qint64 pixelOffset = paletteOffset + qint64(colorsUsed) * 4;
    if (pixelOffset > size || rowBytes * rows > size - pixelOffset)
        return false;

    PixelRows pixels;
    pixels.width = width;
    pixels.height = int(rows);
    pixels.bitCount = bitCount;
    pixels.first = dib + pixelOffset;
    pixels.step = rowBytes;
    pixels.palette = dib + paletteOffset;
    pixels.paletteCount = bitCount <= 8 ? colorsUsed : 0;
    return InsertPixels(pixels);
}

bool CQuantizer::BuildFromImage(const QImage& image) {
    if (image.isNull())
        return false;
    QImage source;
    int bitCount = 24;
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
        // GetPackedPixelIndex reads the most significant bit first, so LSB rows are converted.
        source = image.convertToFormat(QImage::Format_Mono);
        bitCount = 1;
    } else if (image.format() == QImage::Format_Indexed8) {
        source = image;
        bitCount = 8;
    } else {
        // BGR888 has the byte order of 24-bit DIB pixels, which InsertPixels expects; alpha is
        // lost here and counts as 0.
        source = image.convertToFormat(QImage::Format_BGR888);
    }

    // The library keeps a palette's alpha in the reserved byte only when the palette carries one.
    QByteArray palette;
    for (const QRgb color : source.colorTable()) {
        const uchar entry[4] = {uchar(qBlue(color)), uchar(qGreen(color)), uchar(qRed(color)),
                                uchar(source.hasAlphaChannel() ? qAlpha(color) : 0)};
        palette.append(reinterpret_cast<const char*>(entry), 4);
    }

    // The library's rows are stored bottom-up, so its walk starts at the picture's last line.
    PixelRows pixels;
    pixels.width = source.width();
    pixels.height = source.height();
    pixels.bitCount = bitCount;
    pixels.first = source.constScanLine(source.height() - 1);
    pixels.step = -source.bytesPerLine();
    // The struct holds bare pointers, so palette and source must outlive the call below.
    pixels.palette = reinterpret_cast<const uchar*>(palette.constData());
    pixels.paletteCount = quint32(source.colorCount());
    return InsertPixels(pixels);
}

bool CQuantizer::InsertPixels(const PixelRows& rows) {
    const uchar* row = rows.first;
    for (int y = 0; y < rows.height; ++y, row += rows.step) {
        for (int x = 0; x < rows.width; ++x) {
            bool inserted;
            if (rows.bitCount == 24) {
                const uchar* pixel = row + qsizetype(x) * 3;
                inserted = AddPixel(pixel[2], pixel[1], pixel[0], 0);
            } else {
                const quint32 index =
                    rows.bitCount == 8 ? row[x] : GetPackedPixelIndex(row, x, rows.bitCount);
                // An index past the palette (a damaged bitmap) counts as black rather than reading
                // whatever follows the palette.
                static const uchar kBlack[4] = {0, 0, 0, 0};
                const uchar* entry = index < rows.paletteCount ? rows.palette + index * 4 : kBlack;
                inserted = AddPixel(entry[2], entry[1], entry[0], entry[3]);
            }
            if (!inserted)
                return false;
        }
    }
    return true;
}

bool CQuantizer::AddPixel(quint8 red, quint8 green, quint8 blue, quint8 alpha) {
    if (!InsertColor(red, green, blue, alpha))
        return false;
    // A new colour adds at most one leaf, but merging a node with a single child removes none, so
    // one merge may not be enough.
    while (m_leafCount > m_maxColors)
        MergeDeepestNode();
    return true;
}

// Follows the colour's bits down from the root, creating what is missing, and adds the colour to
// the first leaf met. That leaf lies at level m_colorBits, or higher up where a merge has closed
// the branch. False means out of memory.
bool CQuantizer::InsertColor(quint8 red, quint8 green, quint8 blue, quint8 alpha) {
    std::unique_ptr<Node>* slot = &m_root;
    for (quint32 level = 0;; ++level) {
        if (!*slot) {
            slot->reset(new (std::nothrow) Node);
            if (!*slot)
                return false;
            Node* created = slot->get();
            if (level == m_colorBits) {
                created->isLeaf = true;
                ++m_leafCount;
            } else {
                created->nextReducible = m_reducible[level];
                m_reducible[level] = created;
            }
        }
        Node* node = slot->get();
        if (node->isLeaf) {
            ++node->pixelCount;
            node->redSum += red;
            node->greenSum += green;
            node->blueSum += blue;
            node->alphaSum += alpha;
            return true;
        }
        slot = &node->children[ChildIndex(red, green, blue, level)];
    }
}

void CQuantizer::MergeDeepestNode() {
    // The lists below the level found are empty, so the node's children are all leaves. Leaves are
    // in no list, so deleting them leaves no dangling link.
    quint32 level = m_colorBits - 1;
    while (level > 0 && !m_reducible[level])
        --level;
    Node* node = m_reducible[level];
    if (!node)
        return;
    m_reducible[level] = node->nextReducible;
    node->nextReducible = nullptr;

    quint32 merged = 0;
    for (auto& child : node->children) {
        if (!child)
            continue;
        node->redSum += child->redSum;
        node->greenSum += child->greenSum;
        node->blueSum += child->blueSum;
        node->alphaSum += child->alphaSum;
        node->pixelCount += child->pixelCount;
        child.reset();
        ++merged;
    }
    node->isLeaf = true;
    // With 17 leaves and 3 children merged this gives 17 + 1 - 3 = 15.
    m_leafCount = m_leafCount + 1 - merged;
}

// Visits the leaves depth-first in child order, which puts colours with the same high bits next to
// each other; index counts the entries written.
void CQuantizer::CollectLeafColors(const Node* node, ColorQuad* palette, quint32& index, quint32 limit,
                                   quint64* counts) const {
    if (!node || index >= limit)
        return;
    if (node->isLeaf) {
        const quint64 count = node->pixelCount ? node->pixelCount : 1;
        palette[index] = {quint8(node->blueSum / count), quint8(node->greenSum / count),
                          quint8(node->redSum / count), quint8(node->alphaSum / count)};
        if (counts)
            counts[index] = node->pixelCount;
        ++index;
        return;
    }
    for (const auto& child : node->children)
        CollectLeafColors(child.get(), palette, index, limit, counts);
}

QList<ColorQuad> CQuantizer::FillPalette() const {
    QList<ColorQuad> palette;
    if (m_outputColors >= 16) {
        palette.resize(qsizetype(qMin(m_leafCount, m_outputColors)));
        quint32 index = 0;
        CollectLeafColors(m_root.get(), palette.data(), index, quint32(palette.size()), nullptr);
        palette.resize(index);
        return palette;
    }

    // Fewer than 16 colours asked: the tree kept up to 16 leaves, averaged here by pixel count.
    ColorQuad working[16];
    quint64 counts[16] = {};
    quint32 leaves = 0;
    // m_maxColors is 16 in this branch, so working has room for every leaf.
    CollectLeafColors(m_root.get(), working, leaves, 16, counts);
    if (leaves <= m_outputColors) {
        palette = QList<ColorQuad>(working, working + leaves);
        return palette;
    }
    // Groups neighbouring leaves: 10 leaves for 4 colours give the ranges 0-2, 2-5, 5-7 and 7-10,
    // the end excluded. Each holds at least one leaf, since leaves > m_outputColors.
    for (quint32 j = 0; j < m_outputColors; ++j) {
        const quint32 a = j * leaves / m_outputColors;
        const quint32 b = (j + 1) * leaves / m_outputColors;
        quint64 red = 0, green = 0, blue = 0, alpha = 0, total = 0;
        for (quint32 k = a; k < b; ++k) {
            // The mean times its count restores the weight: 200 over 3 pixels and 100 over 1 give
            // 700 / 4 = 175.
            red += working[k].red * counts[k];
            green += working[k].green * counts[k];
            blue += working[k].blue * counts[k];
            alpha += working[k].reserved * counts[k];
            total += counts[k];
        }
        if (total == 0)
            total = 1;
        palette.append(
            {quint8(blue / total), quint8(green / total), quint8(red / total), quint8(alpha / total)});
    }
    return palette;
}
