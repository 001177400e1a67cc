#pragma once
// The interface of a file codec: decodes a file's bytes into Qt pixels plus a small record of
// facts, and encodes them back. CxImage picks the codec for a format id: JPEG is its own
// (JpegCodec), formats of platform/codecs/ come from ExternalImageCodec, and what neither covers
// goes through Qt's image readers and writers (QtImageCodec).
//
// Codecs are plain functions without state, called from any thread.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QIODevice;

// What a decoder learns besides the pixels, and what an encoder may use.
struct ImageCodecInfo {
    int bpp = 0;       // 1, 4, 8 or 24 as the file stores the picture; 0: from the QImage's format
    int numFrames = 1; // frames or pages in the file
    int xDpi = 0;      // 0: unknown
    int yDpi = 0;
    int transIndex = -1; // palette index shown transparent, -1 none
    int orientation = 0; // EXIF orientation 1..8, 0 none
    int frameDelayMs = 0;
};

struct ImageCodec {
    // Decodes frame or page `frame` (0 based). The decoder refuses pictures of more than
    // kMaxImagePixels (CxImage.h) and damaged data with a clear error text.
    bool (*decode)(const QByteArray& data, int frame, QImage& image, ImageCodecInfo& info,
                   QString& error) = nullptr;
    // Reads the size and frame count from the header only, reading as little of `in` as it can.
    bool (*readHeader)(QIODevice& in, QSize& size, ImageCodecInfo& info, QString& error) = nullptr;
    // Encodes one picture; codecOption is the picture's option for this format (0: the default).
    bool (*encode)(const QImage& image, const ImageCodecInfo& info, quint32 codecOption, QByteArray& out,
                   QString& error) = nullptr;
    // Encodes several pages into one file (multi-page formats only).
    bool (*encodePages)(const QList<QImage>& pages, const QList<ImageCodecInfo>& infos, quint32 codecOption,
                        QByteArray& out, QString& error) = nullptr;
    // Decodes every frame in one pass (animations, where frame n is only reached through the ones
    // before it); null: CxImage calls decode per frame. Stops at kMaxImagePixels in total.
    bool (*decodeFrames)(const QByteArray& data, QList<QImage>& frames, QList<ImageCodecInfo>& infos,
                         QString& error) = nullptr;
    // Decodes a smaller rendition that the file holds (a camera file's embedded preview, a JPEG
    // 2000 picture's lower resolution), turned upright, when it covers box; fullSize is the size of
    // the whole picture as shown. False or null: the whole picture is decoded.
    bool (*decodeFitted)(const QByteArray& data, const QSize& box, QImage& image, ImageCodecInfo& info,
                         QSize& fullSize, QString& error) = nullptr;
};

// The codec of platform/codecs/ for a format id, or null when that format has none there.
const ImageCodec* ExternalImageCodec(int formatId);
