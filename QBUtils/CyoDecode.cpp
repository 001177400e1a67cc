#include "QBUtils/CyoDecode.h"

namespace {

constexpr int kInvalid = -1;
constexpr int kPad = -2;

int Base16Value(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return kInvalid;
}

int Base32Value(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a';
    if (u >= u'2' && u <= u'7')
        return u - u'2' + 26;
    return u == u'=' ? kPad : kInvalid;
}

int Base64Value(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 26;
    if (u >= u'0' && u <= u'9')
        return u - u'0' + 52;
    if (u == u'+')
        return 62;
    if (u == u'/')
        return 63;
    return u == u'=' ? kPad : kInvalid;
}

// Bytes that a group with `pads` trailing "=" carries; 0 for a pad run too long to leave a byte.
// Base64: a last "=" leaves 2 bytes, a third one too leaves 1. Base32: the first of the eighth,
// sixth, fifth and third characters that is not a pad decides 4, 3, 2 or 1 bytes.
quint32 Base64GroupBytes(quint32 pads) {
    static const quint32 bytes[] = {3, 2, 1, 0, 0};
    return bytes[pads];
}

quint32 Base32GroupBytes(quint32 pads) {
    static const quint32 bytes[] = {5, 4, 4, 3, 2, 2, 1, 0, 0};
    return bytes[pads];
}

// Decodes whole groups. A pad may only run to the end of the last group: a pad inside the text
// would leave a gap of undefined bytes inside the count we return.
quint32 DecodeGroups(void* dst, const QChar* src, quint32 chars, quint32 groupChars, quint32 bitsPerChar,
                     int (*value)(QChar), quint32 (*groupBytes)(quint32)) {
    if (!dst || !src || chars % groupChars != 0)
        return CYO_FAILED;
    const quint32 bytesPerGroup = groupChars * bitsPerChar / 8;
    auto* out = static_cast<quint8*>(dst);
    quint32 decoded = 0;
    for (quint32 group = 0; group < chars; group += groupChars) {
        const bool last = group + groupChars == chars;
        quint64 bits = 0;
        quint32 pads = 0;
        for (quint32 i = 0; i < groupChars; ++i) {
            const int v = value(src[group + i]);
            if (v == kInvalid || (v != kPad && pads > 0) || (v == kPad && !last))
                return CYO_FAILED;
            if (v == kPad)
                ++pads;
            bits = (bits << bitsPerChar) | quint64(v == kPad ? 0 : v);
        }
        const quint32 count = groupBytes(pads);
        if (count == 0)
            return CYO_FAILED;
        for (quint32 i = 0; i < bytesPerGroup; ++i)
            out[group / groupChars * bytesPerGroup + i] = quint8(bits >> (8 * (bytesPerGroup - 1 - i)));
        decoded += count;
    }
    return decoded;
}

} // namespace

namespace CyoDecode {

quint32 Base16DecodeGetLength(quint32 chars) {
    return chars % 2 ? CYO_FAILED : chars / 2;
}

quint32 Base16Decode(void* dst, const QChar* src, quint32 chars) {
    if (!dst || !src || chars % 2)
        return CYO_FAILED;
    auto* out = static_cast<quint8*>(dst);
    for (quint32 i = 0; i < chars; i += 2) {
        const int high = Base16Value(src[i]);
        const int low = Base16Value(src[i + 1]);
        if (high == kInvalid || low == kInvalid)
            return CYO_FAILED;
        out[i / 2] = quint8(high << 4 | low);
    }
    return chars / 2;
}

quint32 Base32DecodeGetLength(quint32 chars) {
    return chars % 8 ? CYO_FAILED : chars / 8 * 5;
}

quint32 Base32Decode(void* dst, const QChar* src, quint32 chars) {
    return DecodeGroups(dst, src, chars, 8, 5, Base32Value, Base32GroupBytes);
}

quint32 Base64DecodeGetLength(quint32 chars) {
    return chars % 4 ? CYO_FAILED : chars / 4 * 3;
}

quint32 Base64Decode(void* dst, const QChar* src, quint32 chars) {
    return DecodeGroups(dst, src, chars, 4, 6, Base64Value, Base64GroupBytes);
}

} // namespace CyoDecode
