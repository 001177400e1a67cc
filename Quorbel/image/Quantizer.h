#pragma once
// The octree colour quantiser: builds an optimal palette of at most a given number of colours for
// a picture, for the colour reduction to 16 or 256 colours.
//
// Every colour of the picture is sorted into an octree whose leaves lie at the colour-bits depth;
// after each pixel the deepest node (the last made among those of the deepest level) is merged
// until no more leaves than the maximum remain, so the tree stays small whatever the picture.
//
// One quantiser serves one palette: construct, build once, fill the palette, destroy. It is not
// shared between threads.
#include <array>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include "Quorbel/image/ColorQuad.h"

class QImage;

class CQuantizer {
public:
    // maxColors below 16 still lets the tree hold 16 leaves, which FillPalette then averages down;
    // colorBits is the depth of the leaves, 1 to 8.
    CQuantizer(quint32 maxColors, quint32 colorBits);
    virtual ~CQuantizer();
    CQuantizer(const CQuantizer&) = delete;
    CQuantizer& operator=(const CQuantizer&) = delete;

    // A packed bitmap: the 40-byte information header, its palette, then the pixel rows (stored
    // bottom-up, each padded to a multiple of 4 bytes). True when its bit count is 1, 4, 8 or 24
    // and every pixel was inserted; false with nothing inserted for any other bit count and for a
    // buffer too short for what its header declares.
    bool BuildFromDib(const uchar* dib, qsizetype size);
    bool BuildFromDib(const QByteArray& dib) {
        return BuildFromDib(reinterpret_cast<const uchar*>(dib.constData()), dib.size());
    }

    // The same pixels, in the same order, as the packed bitmap the image library makes of the
    // picture: Mono and Indexed8 pictures as 1- and 8-bit bitmaps with their colour tables, every
    // other format as 24 bits (alpha dropped, as in the library's pixel rows).
    bool BuildFromImage(const QImage& image);

    // The palette: at most the requested number of entries (fewer when the picture has fewer
    // colours), in the octree's depth-first order, or averaged by pixel count when fewer than 16
    // colours were asked.
    QList<ColorQuad> FillPalette() const;

    quint32 GetLeafCount() const { return m_leafCount; }

protected:
    // One pixel: insert its colour, then merge while the tree has too many leaves.
    bool AddPixel(quint8 red, quint8 green, quint8 blue, quint8 alpha);

private:
    struct Node {
        bool isLeaf = false;
        // 64-bit sums: a picture of many megapixels of one colour overflows 32 bits.
        quint64 pixelCount = 0;
        quint64 redSum = 0;
        quint64 greenSum = 0;
        quint64 blueSum = 0;
        quint64 alphaSum = 0;
        std::array<std::unique_ptr<Node>, 8> children;
        Node* nextReducible = nullptr;
    };

    // The rows of a picture as the builders walk them: `first` is the first row visited, `step`
    // the signed distance to the next one.
    struct PixelRows {
        int width = 0;
        int height = 0;
        int bitCount = 0;
        const uchar* first = nullptr;
        qsizetype step = 0;
        const uchar* palette = nullptr; // 4-byte entries blue, green, red, reserved
        quint32 paletteCount = 0;
    };

    bool InsertPixels(const PixelRows& rows);
    bool InsertColor(quint8 red, quint8 green, quint8 blue, quint8 alpha);
    void MergeDeepestNode();
    void CollectLeafColors(const Node* node, ColorQuad* palette, quint32& index, quint32 limit,
                           quint64* counts) const;

    std::unique_ptr<Node> m_root;
    quint32 m_leafCount = 0;
    std::array<Node*, 9> m_reducible{};
    quint32 m_maxColors;
    quint32 m_outputColors;
    quint32 m_colorBits;
};
