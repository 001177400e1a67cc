#pragma once
// The 100-frame GIF the animation benchmarks play (640 x 480, 256 colours, every frame a full
// picture), written once; an item holding its first frame; and their yardstick, Qt's reader
// reading all its frames.
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <gif_lib.h>

#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "platform/image/CxImage.h"

namespace benchgif {

constexpr int kFrames = 100;
constexpr QSize kPicture(640, 480);

inline int Append(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// Frames of a pattern that moves a little from frame to frame, as a short film does.
inline QByteArray AnimationBytes() {
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[size_t(i)] = {GifByteType(i), GifByteType(255 - i), GifByteType((i * 7) & 0xFF)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    QByteArray out;
    int code = 0;
    GifFileType* gif = EGifOpen(&out, Append, &code);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, kPicture.width(), kPicture.height(), 8, 0, map);
    std::vector<GifPixelType> row(size_t(kPicture.width()));
    for (int f = 0; f < kFrames; ++f) {
        GraphicsControlBlock control{0, false, 4, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        EGifPutImageDesc(gif, 0, 0, kPicture.width(), kPicture.height(), false, nullptr);
        for (int y = 0; y < kPicture.height(); ++y) {
            for (int x = 0; x < kPicture.width(); ++x)
                row[size_t(x)] = GifPixelType(((x + f * 3) / 8 + (y / 8) * 5) & 0xFF);
            EGifPutLine(gif, row.data(), kPicture.width());
        }
    }
    EGifCloseFile(gif, &code);
    GifFreeMapObject(map);
    return out;
}

// The file, written once into a folder that lives as long as the program.
inline const QString& AnimationFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath("film.gif");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(AnimationBytes());
        return file;
    }();
    return path;
}

// An item of the file holding its first frame as the list decoded it: as its work picture (the
// tab's window shows that) or as its thumbnail (the Preview pane's copy takes that).
inline std::unique_ptr<CItemFile> ListedItem(bool work) {
    std::unique_ptr<CItemFile> item(CItemFileFromPath(AnimationFile(), nullptr));
    auto* picture = new CxImage;
    picture->Load(AnimationFile(), CXIMAGE_FORMAT_GIF);
    item->SetWidth(quint32(picture->GetWidth()));
    item->SetHeight(quint32(picture->GetHeight()));
    if (work)
        item->SetWorkImage(picture, true);
    else
        item->SetThumbnail(picture, true);
    return item;
}

inline void QtReadsAllFrames(benchmark::State& state) {
    BenchApplication();
    QFile file(AnimationFile());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    int frames = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "gif");
        QImage frame;
        frames = 0;
        while (reader.read(&frame))
            ++frames;
    }
    state.counters["frames"] = frames;
}

} // namespace benchgif
