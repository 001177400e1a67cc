/*
 * Plays a GIF from memory: Open loads the file and starts the frame reader, and each Next decodes
 * one frame into the single picture the object owns, rewinding at the end.
 */
#include "platform/image/AnimationReader.h"

#include "platform/image/PictureFile.h"

std::unique_ptr<AnimationReader> AnimationReader::Open(const QString& path, int formatId, QString* error) {
    QString reason;
    QByteArray data;
    std::unique_ptr<AnimationReader> reader;
    if (formatId != CXIMAGE_FORMAT_GIF) {
        reason = QStringLiteral("Only GIF animations are played.");
    } else if (ReadPictureFile(path, formatId, data, reason)) {
        reader.reset(new AnimationReader);
        if (!reader->m_reader.Open(data, &reason))
            reader.reset();
    }
    if (!reader && error)
        *error = reason;
    return reader;
}

CxImage* AnimationReader::Next() {
    CodecPicture picture;
    // A rewind is tried once per call, so a file that yields no frame even after it ends in null
    // instead of looping.
    GifFrameReader::Result result = m_reader.ReadNext(picture, &m_error);
    // After the last frame the first again.
    if (result == GifFrameReader::kEnd)
        result = m_reader.Rewind(&m_error) ? m_reader.ReadNext(picture, &m_error) : GifFrameReader::kDamaged;
    if (result != GifFrameReader::kFrame)
        return nullptr;
    ImageCodecInfo info;
    info.bpp = 24;
    info.numFrames = picture.frameCount;
    info.frameDelayMs = picture.frameDelayMs;
    if (!m_frame.SetDecoded(std::move(picture.image), info, CXIMAGE_FORMAT_GIF)) {
        m_error = QStringLiteral("Not enough memory for the animation's frame.");
        return nullptr;
    }
    // NextIndex is one past the frame just read, so the first frame gives 0. Failed reads return
    // earlier and leave the index alone.
    m_index = m_reader.NextIndex() - 1;
    return &m_frame;
}
