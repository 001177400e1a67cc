#include <QByteArray>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "QBUtils/CyoUtils.h"
#include "QBUtils/ShellHelper.h"

namespace {

QString Base64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

TEST(CyoUtils, ListRoundTripsThroughItsText) {
    LPITEMIDLIST list = FolderIDListFromPath(QStringLiteral("/home/ann/Pictures"));
    const QString text = CyoUtils::EncodeITEMID(list);
    const UINT size = g_oShellHelper.GetITEMIDSize(list);
    EXPECT_EQ(text, Base64(QByteArray(reinterpret_cast<const char*>(list), int(size))));
    LPITEMIDLIST decoded = CyoUtils::DecodeITEMID(text);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(g_oShellHelper.GetITEMIDSize(decoded), size);
    EXPECT_EQ(g_oShellHelper.ComparePidls(decoded, list), 0);
    QString path;
    EXPECT_TRUE(g_oShellHelper.GetPath(decoded, path));
    EXPECT_EQ(path, QStringLiteral("/home/ann/Pictures"));
    g_oShellHelper.FreeITEMID(decoded);
    g_oShellHelper.FreeITEMID(list);

    EXPECT_EQ(CyoUtils::EncodeITEMID(nullptr), QString());
}

TEST(CyoUtils, ZerosAfterTheDataEndATextWithoutItsTerminator) {
    // The root item and one byte of the terminator: the decoder's zeroed block supplies the rest.
    LPITEMIDLIST list = CyoUtils::DecodeITEMID(Base64(QByteArray("\x03\x00\x01\x00", 4)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(g_oShellHelper.GetITEMCount(list), 1u);
    g_oShellHelper.FreeITEMID(list);
}

TEST(CyoUtils, DamagedTextGivesNoList) {
    const QString bad[] = {
        QString(),                                             // empty
        QStringLiteral("AwAB="),                               // length not a multiple of 4
        QStringLiteral("Aw A"),                                // not Base64
        Base64(QByteArray("\x03\x00\x01", 3)),                 // no room for the terminator
        Base64(QByteArray("\x05\x00\x01\x61", 4)),             // the item runs past the block
        Base64(QByteArray("\x01\x00\x00\x00", 4)),             // a count below 2 would never end
        Base64(QByteArray("\x03\x00\x01\xff\xff\x00\x00", 7)), // the second item runs past the block
    };
    for (const QString& text : bad)
        EXPECT_EQ(CyoUtils::DecodeITEMID(text), nullptr) << text.toStdString();
}

// Random garbage either decodes to a list that can be walked safely or to nothing; under the
// sanitizers any read outside the block fails the test.
TEST(CyoUtils, GarbledTextNeverReadsOutsideTheBlock) {
    QRandomGenerator random(20240611);
    int accepted = 0;
    for (int round = 0; round < 2000; ++round) {
        // Item-like runs (a small count, then bytes), cut at a random length: some whole
        // lists, many with counts that lie.
        QByteArray bytes;
        const int length = int(random.bounded(1, 40));
        while (bytes.size() < length) {
            const int count = int(random.bounded(0, 12));
            bytes.append(char(count)).append('\0');
            for (int i = 2; i < count; ++i)
                bytes.append(char(random.bounded(round % 2 ? 4 : 256)));
        }
        bytes.truncate(length);
        LPITEMIDLIST list = CyoUtils::DecodeITEMID(Base64(bytes));
        if (!list)
            continue;
        ++accepted;
        QString text;
        g_oShellHelper.GetPathOrName(list, text);
        LPITEMIDLIST parent = nullptr;
        g_oShellHelper.GetParentITEM(list, parent);
        g_oShellHelper.FreeITEMID(parent);
        g_oShellHelper.FreeITEMID(g_oShellHelper.GetRelativeITEM(list));
        g_oShellHelper.ComparePidls(list, list);
        EXPECT_FALSE(CyoUtils::EncodeITEMID(list).isEmpty());
        g_oShellHelper.FreeITEMID(list);
    }
    EXPECT_GT(accepted, 100); // the walk above must really have been exercised
}
