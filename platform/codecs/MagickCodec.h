#pragma once
// GraphicsMagick's decoders run in this process only inside the decoder program
// (platform/decoder/QuorbelDecoder.cpp); everyone else decodes these formats through
// `DecodeMagick` and `ReadMagickHeader` (Codec.h), which hand the work to that program's workers
// (`MagickDecoderPool`), so that a crash in GraphicsMagick or the libraries under it costs one
// file, never the program. Encoding stays in this process (`EncodeMagick`): it reads only our own
// pixels.
#include <QByteArray>
#include <QSize>
#include <QString>

struct CodecPicture;

bool DecodeMagickInProcess(int formatId, const QByteArray& data, int frame, CodecPicture& out,
                           QString* error);
bool ReadMagickHeaderInProcess(int formatId, const QByteArray& data, QSize& size, QString* error);
