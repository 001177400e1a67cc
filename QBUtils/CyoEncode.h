#pragma once
// Base16, Base32 and Base64 encoders (RFC 4648 alphabets, "=" padding, no line breaks) from bytes
// to 16-bit text. Lengths and counts are 32-bit; every function reports failure with
// CYO_FAILED (all bits set) and never throws. The encoders write no terminating zero.
// All functions are reentrant.
#include <QChar>
#include <QtGlobal>

inline constexpr quint32 CYO_FAILED = 0xFFFFFFFFu;

namespace CyoEncode {

// Characters needed for `bytes` bytes: 2 per byte.
quint32 Base16EncodeGetLength(quint32 bytes);
// Two upper-case hexadecimal digits per byte, high nibble first; the characters written.
quint32 Base16Encode(QChar* dst, const void* src, quint32 bytes);

// (bytes + 4) / 5 * 8.
quint32 Base32EncodeGetLength(quint32 bytes);
quint32 Base32Encode(QChar* dst, const void* src, quint32 bytes);

// (bytes + 2) / 3 * 4.
quint32 Base64EncodeGetLength(quint32 bytes);
quint32 Base64Encode(QChar* dst, const void* src, quint32 bytes);

} // namespace CyoEncode
