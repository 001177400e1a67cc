#pragma once
// How much memory one decode may take: the file's bytes, the decoder's own buffers and the decoded
// pixels together. The program sets it from the settings at start-up; decoders on any thread ask
// it before they allocate.
#include <QString>
#include <QtGlobal>

// Fits an ordinary machine: a 256-megapixel picture with its file, or a JPEG 2000 picture of
// about 100 megapixels with OpenJPEG's 32-bit planes.
inline constexpr qint64 kDefaultDecodeMemoryLimit = qint64(2) << 30;

qint64 DecodeMemoryLimit();
// bytes <= 0 restores the default.
void SetDecodeMemoryLimit(qint64 bytes);

// False, with the reason in *error (when given), when a decode needing `bytes` would pass the limit.
bool FitsDecodeMemory(qint64 bytes, QString* error);
