/*
 * Checks the binary archive format from both sides: what the writer produces must read back whole,
 * and fixed byte strings pin the layout, so that a matching mistake in reader and writer still
 * shows. Object tags depend on state that both sides build up in step, the numbering of classes
 * and objects met so far. Bad input is reported through the reader's failure flag.
 */
#include <gtest/gtest.h>

#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"

TEST(Archive, TextsAndCountsOfEveryLengthRoundTrip) {
    // The lengths sit on both sides of the points where a length outgrows one byte and then a
    // 16-bit word.
    for (const int length : {0, 1, 254, 255, 300, 0xFFFD, 0xFFFE, 70000}) {
        const QString text(length, QChar(0x65E5));
        for (const quint32 count : {0u, 0xFFFEu, 0xFFFFu, 100000u}) {
            ArchiveWriter writer;
            writer.WriteString(text);
            writer.WriteCount(count);
            ArchiveReader reader(writer.Data());
            EXPECT_EQ(reader.ReadString(), text) << length;
            EXPECT_EQ(reader.ReadCount(), count);
            EXPECT_FALSE(reader.Failed());
            // Nothing left over shows that the reader took a length prefix of the same size as the
            // writer chose.
            EXPECT_EQ(reader.Remaining(), 0);
        }
    }
}

TEST(Archive, ShortTextLayoutAndEightBitTexts) {
    ArchiveWriter writer;
    writer.WriteString("ab");
    // After the ff fe ff mark comes 02, the number of UTF-16 units and not of bytes, then 6100
    // 6200 in little-endian order.
    EXPECT_EQ(writer.Data(), QByteArray::fromHex("fffeff0261006200"));
    ArchiveReader old(QByteArray::fromHex("03e96561") + QByteArray::fromHex("ff0401") +
                      QByteArray(0x104, 'z'));
    // The literal is split because "\xe9ea" would be read as one long hex escape.
    EXPECT_EQ(old.ReadString(), QString::fromLatin1("\xe9"
                                                    "ea"));
    EXPECT_EQ(old.ReadString(), QString(0x104, 'z'));
    EXPECT_FALSE(old.Failed());
}

TEST(Archive, ClassesAreNamedOnceThenReferred) {
    ArchiveWriter writer;
    writer.WriteObjectTag("CDBPath", 0);
    writer.WriteObjectTag("CDBPath", 0);
    writer.WriteObjectTag("CDBPath", 0);
    // The first tag is ffff, schema 0, name length 7 and the name; later ones are 0x8001, the high
    // bit plus class number 1.
    EXPECT_EQ(writer.Data(),
              QByteArray::fromHex("ffff00000700") + "CDBPath" + QByteArray::fromHex("01800180"));
    ArchiveReader reader(writer.Data());
    quint32 indexes[3] = {};
    for (quint32& index : indexes)
        EXPECT_EQ(reader.ReadObjectTag("CDBPath", 0, &index).kind, ArchiveReader::TagKind::NewObject);
    // The class itself took number 1, so the objects follow as 2, 3 and 4.
    EXPECT_EQ(indexes[0], 2u);
    EXPECT_EQ(indexes[1], 3u);
    EXPECT_EQ(indexes[2], 4u);
    EXPECT_FALSE(reader.Failed());
}

TEST(Archive, ReadingPastTheEndOrAWrongClassFails) {
    const std::vector<QByteArray> cases = {
        QByteArray::fromHex("ff"),                       // word cut short
        QByteArray::fromHex("fffeff0561"),               // text longer than the data
        QByteArray::fromHex("ffff00000700") + "CDBItem", // another class
        QByteArray::fromHex("ffff01000700") + "CDBPath", // another schema
        QByteArray::fromHex("0980"),                     // class never named
    };
    for (const QByteArray& data : cases) {
        ArchiveReader reader(data);
        reader.ReadString();
        ArchiveReader tagReader(data);
        tagReader.ReadObjectTag("CDBPath", 0, nullptr);
        EXPECT_TRUE(reader.Failed() || tagReader.Failed()) << data.toHex().toStdString();
        // The text entry is exempt, so for it either reader's failure is enough.
        EXPECT_TRUE(tagReader.Failed() || data.startsWith(QByteArray::fromHex("fffeff")));
    }
    ArchiveReader reader(QByteArray::fromHex("0100"));
    EXPECT_EQ(reader.ReadWord(), 1);
    EXPECT_EQ(reader.ReadInt64(), 0);
    EXPECT_TRUE(reader.Failed());
    // After the failure reads go on yielding 0.
    EXPECT_EQ(reader.ReadWord(), 0);
}
