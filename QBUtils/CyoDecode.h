#pragma once
// Decoders of the text that CyoEncode writes. Besides the encoding alphabet they accept the
// lower-case digits a-f (Base16), the lower-case letters (Base32, valued as their capitals) and
// the pad "=" (Base32, Base64), which may only end the last group. A decoder writes whole groups,
// so its destination must hold what the matching GetLength gives; the count it returns stops at
// the last real byte.
#include <QChar>
#include <QtGlobal>

#include "QBUtils/CyoEncode.h"

namespace CyoDecode {

// chars / 2; CYO_FAILED for an odd count.
quint32 Base16DecodeGetLength(quint32 chars);
quint32 Base16Decode(void* dst, const QChar* src, quint32 chars);

// chars / 8 * 5; CYO_FAILED unless chars is a multiple of 8.
quint32 Base32DecodeGetLength(quint32 chars);
quint32 Base32Decode(void* dst, const QChar* src, quint32 chars);

// chars / 4 * 3; CYO_FAILED unless chars is a multiple of 4.
quint32 Base64DecodeGetLength(quint32 chars);
quint32 Base64Decode(void* dst, const QChar* src, quint32 chars);

} // namespace CyoDecode
