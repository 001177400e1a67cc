/*
 * Writes bytes as Base16, Base32 or Base64 text. Base16 maps each byte by itself; the other two
 * share EncodeGroups, which cuts the input into groups and has EncodeGroup write each one as a
 * full block of characters. The destination must therefore hold what the matching GetLength
 * function gives, pads included.
 */
#include "QBUtils/CyoEncode.h"

namespace {

// A character's index is the value it stands for; the value functions in CyoDecode.cpp must agree
// with all three alphabets.
const char kBase16[] = "0123456789ABCDEF";
const char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// One group of `groupBytes` bytes (fewer in the last group) as `groupChars` characters of
// `bitsPerChar` bits each, most significant bits first, padded with "=" to the full group.
void EncodeGroup(QChar* dst, const quint8* src, quint32 count, quint32 groupBytes, quint32 groupChars,
                 quint32 bitsPerChar, const char* alphabet) {
    // 64 bits wide because a Base32 group holds 40. Missing bytes enter as zeros, so the shifts
    // below are the same for a short group.
    quint64 bits = 0;
    for (quint32 i = 0; i < groupBytes; ++i)
        bits = (bits << 8) | (i < count ? src[i] : 0);
    // Only the characters that carry bits of real bytes are written; the rest are pads.
    const quint32 used = (count * 8 + bitsPerChar - 1) / bitsPerChar;
    const quint32 mask = (1u << bitsPerChar) - 1;
    // The single byte 0x4D in Base64: bits is 0x4D0000 and used is 2; shifts of 18 and 12 give the
    // values 19 and 16, "TQ", and two pads follow.
    for (quint32 i = 0; i < groupChars; ++i) {
        const quint32 shift = groupBytes * 8 - (i + 1) * bitsPerChar;
        dst[i] = i < used ? QChar(alphabet[(bits >> shift) & mask]) : QChar(u'=');
    }
}

quint32 EncodeGroups(QChar* dst, const void* src, quint32 bytes, quint32 groupBytes, quint32 groupChars,
                     quint32 bitsPerChar, const char* alphabet) {
    // A null pointer fails even for 0 bytes; with both pointers set, 0 bytes give 0 characters.
    if (!dst || !src)
        return CYO_FAILED;
    const auto* in = static_cast<const quint8*>(src);
    quint32 written = 0;
    for (quint32 done = 0; done < bytes; done += groupBytes) {
        // Less than groupBytes only in the last group, so pads can appear only at the end of the
        // text.
        const quint32 count = qMin(groupBytes, bytes - done);
        EncodeGroup(dst + written, in + done, count, groupBytes, groupChars, bitsPerChar, alphabet);
        written += groupChars;
    }
    return written;
}

} // namespace

namespace CyoEncode {

quint32 Base16EncodeGetLength(quint32 bytes) {
    return bytes * 2;
}

quint32 Base16Encode(QChar* dst, const void* src, quint32 bytes) {
    if (!dst || !src)
        return CYO_FAILED;
    const auto* in = static_cast<const quint8*>(src);
    for (quint32 i = 0; i < bytes; ++i) {
        dst[2 * i] = QChar(kBase16[in[i] >> 4]);
        dst[2 * i + 1] = QChar(kBase16[in[i] & 0x0F]);
    }
    return bytes * 2;
}

quint32 Base32EncodeGetLength(quint32 bytes) {
    // Rounds up to whole groups: 6 bytes make 2 groups, 16 characters.
    return (bytes + 4) / 5 * 8;
}

quint32 Base32Encode(QChar* dst, const void* src, quint32 bytes) {
    return EncodeGroups(dst, src, bytes, 5, 8, 5, kBase32);
}

quint32 Base64EncodeGetLength(quint32 bytes) {
    return (bytes + 2) / 3 * 4;
}

quint32 Base64Encode(QChar* dst, const void* src, quint32 bytes) {
    return EncodeGroups(dst, src, bytes, 3, 4, 6, kBase64);
}

} // namespace CyoEncode
