#pragma once
// How the picture windows draw their picture at the content size: a picture at its own size as
// it is, an enlarged one block by block, and one shown below its own size smoothly reduced. Averaging
// a large picture down on every paint would be far too slow, so the reduced copy of the visible
// part is kept while the picture, its pixels, the content size and the visible part stay.
//
// User-interface thread only.
#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

class ReducedPictureCache {
public:
    // Draws pixels (the picture source's) scaled to content in content coordinates; view is the
    // client rectangle in content coordinates. smoothEnlarged smooths a picture drawn larger than
    // its pixels (a reduced stand-in shown below the zoom it stands for).
    void Draw(QPainter* painter, const void* source, const QImage& pixels, QSize content, QRect view,
              bool smoothEnlarged);
    // Forgets the kept copy.
    void Clear() { *this = ReducedPictureCache(); }
    // Whether the last reduced draw made a new copy (a test of the cache).
    bool LastDrawScaled() const { return m_bScaled; }

private:
    QImage m_image;
    const void* m_source = nullptr;
    qint64 m_sourceKey = 0;
    QSize m_contentSize;
    QRect m_area;
    bool m_bScaled = false;
};
