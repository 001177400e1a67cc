#pragma once
// An animated picture read as it is shown: each frame is decoded when it is asked for, after the
// last comes the first again, and only the frame on show is held. The first frame therefore shows
// at once however many follow, and a file damaged part way plays up to the damage. The picture
// windows of both programs play their animations through it.
//
// GIF only (the one animated format the windows play). One thread at a time.
#include <QString>

#include <memory>

#include "platform/codecs/Codec.h"
#include "platform/image/CxImage.h"

class AnimationReader {
public:
    // The animation of the file as formatId; null with the reason in *error when the file cannot
    // be read or is not of an animated format.
    static std::unique_ptr<AnimationReader> Open(const QString& path, int formatId, QString* error = nullptr);

    // The next frame, the first again after the last; the reader's own picture, valid until the
    // next call. Null when the file cannot be read on (GetLastError says why): the animation ends
    // there.
    CxImage* Next();
    // The reader's picture once a frame has been read (what Next returned); null before.
    CxImage* GetCurrent() { return m_index >= 0 ? &m_frame : nullptr; }
    // Its index in the file; -1 before the first.
    int GetIndex() const { return m_index; }
    const QString& GetLastError() const { return m_error; }

private:
    GifFrameReader m_reader;
    CxImage m_frame;
    int m_index = -1;
    QString m_error;
};
