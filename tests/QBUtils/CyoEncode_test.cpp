/*
 * Runs the Base16, Base32 and Base64 codecs through one table of function pointers, so a test
 * names its data and lets Encode and Decode do the calling. Both helpers ask the length function
 * first, size the buffer from its answer and then check the count the codec returns. Decode folds
 * failure into a marker value, which lets good and bad input be compared in the same way.
 */
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include "QBUtils/CyoDecode.h"
#include "QBUtils/CyoEncode.h"

namespace {

using Encoder = quint32 (*)(QChar*, const void*, quint32);
using Decoder = quint32 (*)(void*, const QChar*, quint32);
using Length = quint32 (*)(quint32);

// One codec seen through its four entry points. The length functions get a count alone and not the
// data, so the decoding length can only be an upper bound: "Zg==" and "Zm9v" both have 4
// characters but hold 1 and 3 bytes.
struct Codec {
    const char* name;
    Encoder encode;
    Length encodeLength;
    Decoder decode;
    Length decodeLength;
};

const Codec kBase16{"Base16", CyoEncode::Base16Encode, CyoEncode::Base16EncodeGetLength,
                    CyoDecode::Base16Decode, CyoDecode::Base16DecodeGetLength};
const Codec kBase32{"Base32", CyoEncode::Base32Encode, CyoEncode::Base32EncodeGetLength,
                    CyoDecode::Base32Decode, CyoDecode::Base32DecodeGetLength};
const Codec kBase64{"Base64", CyoEncode::Base64Encode, CyoEncode::Base64EncodeGetLength,
                    CyoDecode::Base64Decode, CyoDecode::Base64DecodeGetLength};

QString Encode(const Codec& codec, const QByteArray& bytes) {
    // The text gets exactly the predicted size and a filler, so a wrong prediction shows up as a
    // count mismatch or as question marks left at the end.
    QString text(codec.encodeLength(quint32(bytes.size())), u'?');
    const quint32 written = codec.encode(text.data(), bytes.constData(), quint32(bytes.size()));
    EXPECT_EQ(written, quint32(text.size())) << codec.name << " " << bytes.constData();
    return text;
}

// The decoded bytes, or "FAILED" when the decoder reports failure.
QByteArray Decode(const Codec& codec, const QString& text) {
    // Failure can come from either step: a character count that is no whole number of groups fails
    // here, a bad character or pad in the decoder below.
    const quint32 length = codec.decodeLength(quint32(text.size()));
    if (length == CYO_FAILED)
        return "FAILED";
    // One byte more than the bound, so the buffer is not empty even when the length is 0.
    QByteArray bytes(int(length) + 1, '\0');
    const quint32 count = codec.decode(bytes.data(), text.constData(), quint32(text.size()));
    if (count == CYO_FAILED)
        return "FAILED";
    EXPECT_LE(count, length) << codec.name << " " << text.toStdString();
    // Drops the spare byte and the room that pads left unused.
    return bytes.left(count);
}

} // namespace

TEST(CyoEncode, Rfc4648VectorsInAllThreeBases) {
    // Lengths 0 to 6 meet every remainder of Base64's 3-byte group and Base32's 5-byte group, and
    // so every possible pad count.
    const struct {
        const char* bytes;
        const char* base16;
        const char* base32;
        const char* base64;
    } vectors[] = {
        {"", "", "", ""},
        {"f", "66", "MY======", "Zg=="},
        {"fo", "666F", "MZXQ====", "Zm8="},
        {"foo", "666F6F", "MZXW6===", "Zm9v"},
        {"foob", "666F6F62", "MZXW6YQ=", "Zm9vYg=="},
        {"fooba", "666F6F6261", "MZXW6YTB", "Zm9vYmE="},
        {"foobar", "666F6F626172", "MZXW6YTBOI======", "Zm9vYmFy"},
    };
    for (const auto& v : vectors) {
        const QByteArray bytes(v.bytes);
        EXPECT_EQ(Encode(kBase16, bytes), QLatin1String(v.base16));
        EXPECT_EQ(Encode(kBase32, bytes), QLatin1String(v.base32));
        EXPECT_EQ(Encode(kBase64, bytes), QLatin1String(v.base64));
        EXPECT_EQ(Decode(kBase16, QLatin1String(v.base16)), bytes);
        EXPECT_EQ(Decode(kBase32, QLatin1String(v.base32)), bytes);
        EXPECT_EQ(Decode(kBase64, QLatin1String(v.base64)), bytes);
    }
}

TEST(CyoEncode, AllByteValuesRoundTrip) {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // Five sizes in a row again cover all remainders modulo 3 and 5. The data starts with a zero
    // byte, so a codec that stopped at a terminator would fail.
    for (const Codec* codec : {&kBase16, &kBase32, &kBase64})
        for (int size : {256, 255, 254, 253, 252})
            EXPECT_EQ(Decode(*codec, Encode(*codec, bytes.left(size))), bytes.left(size))
                << codec->name << size;
}

TEST(CyoEncode, DecodersAcceptLowerCaseWhereTheAlphabetAllows) {
    // The encoder writes upper case; the decoder takes either.
    EXPECT_EQ(Encode(kBase16, QByteArray("\x0A\xFF", 2)), u"0AFF");
    EXPECT_EQ(Decode(kBase16, u"0aff"_qs), QByteArray("\x0A\xFF", 2));
    EXPECT_EQ(Decode(kBase32, u"mzxw6ytboi======"_qs), QByteArray("foobar"));
    // Base64 is case-sensitive: lower case is another value, not the same one.
    EXPECT_EQ(Decode(kBase64, u"zm9v"_qs), QByteArray("\xCE\x6F\x6F", 3));
}

TEST(CyoEncode, PadCountsOfTheLastGroup) {
    // M and E are 12 and 4, in bits 01100 00100: the first eight give 0x61, the letter a, and the
    // last two are filler.
    EXPECT_EQ(Decode(kBase32, u"ME======"_qs), QByteArray("a"));
    EXPECT_EQ(Decode(kBase64, u"YQ=="_qs), QByteArray("a"));
    EXPECT_EQ(Decode(kBase64, u"YWI="_qs), QByteArray("ab"));
}

TEST(CyoEncode, FailureValueForBadInput) {
    const struct {
        const Codec* codec;
        const char16_t* text;
    } bad[] = {
        {&kBase16, u"ABC"},              // odd count
        {&kBase16, u"0G"},               // outside the alphabet
        {&kBase16, u"0="},               // no pad in Base16
        {&kBase32, u"MZXW6YT"},          // not a multiple of 8
        {&kBase32, u"MZXW6YT1"},         // 1 is not in the alphabet
        {&kBase32, u"MY======MY======"}, // a pad before the last group
        {&kBase32, u"M======="},         // one character carries no whole byte
        {&kBase64, u"Zm9"},              // not a multiple of 4
        {&kBase64, u"Zm 9"},             // a blank
        {&kBase64, u"Zm\u00e99"},        // above the ASCII range
        {&kBase64, u"Zg==Zm9v"},         // a pad before the last group
        {&kBase64, u"Z=g="},             // data after a pad
        {&kBase64, u"Z==="},             // one character carries no whole byte
    };
    for (const auto& b : bad)
        EXPECT_EQ(Decode(*b.codec, QString::fromUtf16(b.text)), QByteArray("FAILED"))
            << b.codec->name << " " << QString::fromUtf16(b.text).toStdString();

    // The counts 6, 12 and 3 are not multiples of 4, 8 and 2 characters.
    EXPECT_EQ(CyoDecode::Base64DecodeGetLength(6), CYO_FAILED);
    EXPECT_EQ(CyoDecode::Base32DecodeGetLength(12), CYO_FAILED);
    EXPECT_EQ(CyoDecode::Base16DecodeGetLength(3), CYO_FAILED);

    QChar text[8];
    char bytes[8];
    // A null pointer fails even where the count is 0, while valid pointers with a count of 0
    // succeed and return 0. Callers must therefore compare with CYO_FAILED and not take 0 for an
    // error.
    for (const Codec* codec : {&kBase16, &kBase32, &kBase64}) {
        EXPECT_EQ(codec->encode(nullptr, "f", 1), CYO_FAILED) << codec->name;
        EXPECT_EQ(codec->encode(text, nullptr, 1), CYO_FAILED) << codec->name;
        EXPECT_EQ(codec->decode(nullptr, text, 0), CYO_FAILED) << codec->name;
        EXPECT_EQ(codec->decode(bytes, nullptr, 0), CYO_FAILED) << codec->name;
        EXPECT_EQ(codec->encode(text, "f", 0), 0u) << codec->name;
        EXPECT_EQ(codec->decode(bytes, text, 0), 0u) << codec->name;
    }
}
