#pragma once
// What the program and its decoder processes say to each other over a stream socket, the
// decoder's end being its descriptor 3: a `DecoderRequest` carrying a memory file of the file's
// bytes, answered by a `DecoderReply` carrying a memory file of the picture's rows (which the program maps)
// and followed by the reason (UTF-8) and the colour table. The bulk goes through memory files because a
// socket's buffer holds a few hundred kilobytes: a picture through it takes a dozen turns of both processes,
// each waiting for a processor on a busy machine. Both ends are the same build on the same machine, so the
// records go in the machine's own byte order; the program still checks every figure of a reply before it
// believes it, since the process that wrote it has just run a decoder over hostile bytes.
#include <QtGlobal>

#include <chrono>
#include <cstddef>
#include <optional>

inline constexpr int kDecoderSocket = 3;
inline constexpr quint32 kDecoderMagic = 0x51424431; // "QBD1"

enum class DecoderJob : quint32 { Decode = 1, ReadHeader = 2 };

struct DecoderRequest {
    quint32 magic = kDecoderMagic;
    DecoderJob job = DecoderJob::Decode;
    qint32 formatId = 0;
    qint32 frame = 0;
    qint64 memoryLimit = 0; // bytes the job may take beyond what the process holds before it
    qint64 dataSize = 0;
};

struct DecoderReply {
    quint32 magic = kDecoderMagic;
    quint32 ok = 0;
    // The `CodecPicture` fields; a header job gives the size in width and height.
    qint32 bpp = 0, dpiX = 0, dpiY = 0, frameCount = 1, transparentIndex = -1, compression = 0,
           frameDelayMs = 0, orientation = 1, fullWidth = -1, fullHeight = -1;
    qint32 width = 0, height = 0;
    qint32 format = 0; // QImage::Format of the rows that follow, Format_Invalid for none
    qint32 colourCount = 0;
    qint64 bytesPerLine = 0;
    qint32 errorLength = 0;
};

inline constexpr qint32 kMaxDecoderErrorLength = 4096;

struct CodecPicture;

// A decoded picture's fields and the size and layout of its rows into a reply, and back (the
// rows and the colour table aside, which travel apart).
void WriteReplyFields(const CodecPicture& picture, DecoderReply& reply);
void ReadReplyFields(const DecoderReply& reply, CodecPicture& picture);

// Until when a transfer may wait; none waits for ever.
using DecoderDeadline = std::optional<std::chrono::steady_clock::time_point>;

enum class TransferResult { Done, Closed, Late, Failed };

// Moves exactly `size` bytes, waiting for the socket (which may be non-blocking) up to the
// deadline. Closed: the other end has gone. Sending never raises SIGPIPE.
TransferResult SendAll(int fd, const void* data, std::size_t size, const DecoderDeadline& deadline);
TransferResult ReceiveAll(int fd, void* data, std::size_t size, const DecoderDeadline& deadline);

// The same for a record that carries a descriptor (-1 for none). The receiver owns what it gets
// (close-on-exec, -1 when the record came without one) whatever the result.
TransferResult SendRecord(int fd, const void* record, std::size_t size, int carried,
                          const DecoderDeadline& deadline);
TransferResult ReceiveRecord(int fd, void* record, std::size_t size, int& carried,
                             const DecoderDeadline& deadline);

// A new memory file holding the bytes, sealed at its size, or -1.
int MemoryFileOf(const void* data, std::size_t size);
// Reads the first `size` bytes of a memory file; false when it holds fewer.
bool ReadMemoryFile(int fd, void* data, std::size_t size);
