// File names as bytes: every name the system can hold comes back to its own bytes, two names of
// different bytes are two texts, the shown text replaces the raw bytes, and a text that names no
// file exactly gives no bytes.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/shell/ItemIdList.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"
#include "platform/shell/ShellFolder.h"

namespace {

// A temporary folder that may hold names Qt's own removal cannot reach.
struct RawFolder {
    ~RawFolder() { SafeFile::RemoveTree(dir.path()); }
    QTemporaryDir dir;
};

QString Raw(const char* text, std::initializer_list<char16_t> raw, const char* rest) {
    QString out = QString::fromUtf8(text);
    for (char16_t c : raw)
        out += QChar(c);
    return out + QString::fromUtf8(rest);
}

struct NameCase {
    QByteArray bytes;
    QString text;  // what DecodePath gives
    QString shown; // what DisplayPath gives
};

TEST(PathEncoding, EachNameDecodesToItsTextAndEncodesBackToItsBytes) {
    const QString r = QString(QChar::ReplacementCharacter);
    const QList<NameCase> cases = {
        {"plain.jpg", "plain.jpg", "plain.jpg"},
        {"", "", ""},
        {"caf\xc3\xa9.jpg", QString::fromUtf8("caf\xc3\xa9.jpg"), QString::fromUtf8("caf\xc3\xa9.jpg")},
        {"\xf0\x9f\x93\xb7.png", QString::fromUtf8("\xf0\x9f\x93\xb7.png"),
         QString::fromUtf8("\xf0\x9f\x93\xb7.png")},
        {"bad\xef\xbf\xbd.jpg", "bad" + r + ".jpg", "bad" + r + ".jpg"},
        {"bad\xff.jpg", Raw("bad", {0xDCFF}, ".jpg"), "bad" + r + ".jpg"},
        {"\x80", Raw("", {0xDC80}, ""), r},
        // Latin-1 text: each high byte alone.
        {"caf\xe9", Raw("caf", {0xDCE9}, ""), "caf" + r},
        // A sequence cut short, then text.
        {"a\xe2\x82x", Raw("a", {0xDCE2, 0xDC82}, "x"), "a" + r + r + "x"},
        // Overlong "/" and an encoded surrogate are no valid UTF-8.
        {"\xc0\xaf", Raw("", {0xDCC0, 0xDCAF}, ""), r + r},
        {"\xed\xa0\x80", Raw("", {0xDCED, 0xDCA0, 0xDC80}, ""), r + r + r},
        // Above U+10FFFF.
        {"\xf4\x90\x80\x80", Raw("", {0xDCF4, 0xDC90, 0xDC80, 0xDC80}, ""), r + r + r + r},
        // Valid text on both sides of a raw byte.
        {"\xc3\xa9\xfe\xc3\xa9", Raw("\xc3\xa9", {0xDCFE}, "\xc3\xa9"),
         QString::fromUtf8("\xc3\xa9") + r + QString::fromUtf8("\xc3\xa9")},
        {"/home/\xff/x\xfe/y.jpg", Raw("/home/", {0xDCFF}, "/x") + QChar(0xDCFE) + "/y.jpg",
         "/home/" + r + "/x" + r + "/y.jpg"},
    };
    for (const NameCase& one : cases) {
        const QString text = DecodePath(one.bytes);
        EXPECT_EQ(text, one.text) << one.bytes.toHex().constData();
        EXPECT_EQ(EncodePath(text), one.bytes) << one.bytes.toHex().constData();
        EXPECT_EQ(DisplayPath(text), one.shown) << one.bytes.toHex().constData();
        EXPECT_EQ(HasRawBytes(text), text != one.shown) << one.bytes.toHex().constData();
    }
}

TEST(PathEncoding, EveryByteAloneAndInPairsComesBack) {
    for (int first = 0; first < 256; ++first)
        for (int second = 0; second < 256; second += 7) {
            const QByteArray bytes = QByteArray(1, char(first)) + char(second) + "x";
            EXPECT_EQ(EncodePath(DecodePath(bytes)), bytes) << first << " " << second;
        }
}

TEST(PathEncoding, NamesOfDifferentBytesAreDifferentTextsAlsoInUpperCase) {
    EXPECT_NE(DecodePath("bad\xff.jpg"), DecodePath("bad\xef\xbf\xbd.jpg"));
    EXPECT_NE(DecodePath("\xe9"), DecodePath("\xc3\xa9"));
    EXPECT_EQ(EncodePath(PathToUpper(DecodePath("bad\xff.jpg"))), "BAD\xff.JPG");
    EXPECT_EQ(EncodePath(PathToUpper(DecodePath("stra\xc3\x9f\xfe\xff\xf0\x9f\x93\xb7x"))),
              "STRASS\xfe\xff\xf0\x9f\x93\xb7X");
    EXPECT_EQ(PathToUpper("caf\u00e9"), "CAF\u00c9");
}

TEST(PathEncoding, ATextThatNamesNoFileExactlyGivesNoBytes) {
    const QList<QString> texts = {
        QString(QChar(0xD800)) + "a",                    // a high surrogate alone
        "a" + QString(QChar(0xDC41)),                    // a low surrogate that stands for no byte
        QString(QChar(0xDCC3)) + QString(QChar(0xDCA9)), // raw bytes that read back as "é"
    };
    for (const QString& text : texts) {
        EXPECT_TRUE(EncodePath(text).isEmpty()) << text.toStdString();
        EXPECT_NE(DecodePath(EncodePath(text)), text);
    }
}

TEST(PathEncoding, FolderNamesAndTheRealPathKeepTheBytes) {
    RawFolder folderOwner;
    const QTemporaryDir& dir = folderOwner.dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    for (const char* name : {"bad\xff.jpg", "bad\xef\xbf\xbd.jpg", "plain.jpg"})
        ::close(::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT, 0600));
    QStringList names;
    ASSERT_TRUE(ReadFolderNames(dir.path(), names));
    ASSERT_EQ(names.size(), 3);
    QList<QByteArray> bytes;
    for (const QString& name : names)
        bytes << EncodePath(name);
    EXPECT_EQ(bytes, (QList<QByteArray>{"bad\xef\xbf\xbd.jpg", "bad\xff.jpg", "plain.jpg"}));
    const QString raw = DecodePath(folder + "/bad\xff.jpg");
    EXPECT_EQ(CanonicalPath(raw), CanonicalPath(dir.path()) + "/" + names[1]);
    EXPECT_TRUE(CanonicalPath(DecodePath(folder + "/missing\xff")).isEmpty());
    EXPECT_FALSE(ReadFolderNames(dir.filePath("missing"), names));
}

// Two names that only differ in a byte that is no text: two children, two lists, two paths.
TEST(PathEncoding, TheFolderWalkAndTheItemListsKeepTheBytesOfEachName) {
    RawFolder folderOwner;
    const QTemporaryDir& dir = folderOwner.dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    for (const char* name : {"bad\xff.jpg", "bad\xef\xbf\xbd.jpg"})
        ::close(::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT, 0600));
    auto shell = ShellFolder::BindToPath(dir.path());
    ASSERT_TRUE(shell);
    const QList<ShellChild> children = shell->EnumObjects(SHCONTF_NONFOLDERS);
    ASSERT_EQ(children.size(), 2);
    QStringList paths;
    QList<LPITEMIDLIST> lists;
    for (const ShellChild& child : children) {
        EXPECT_NE(child.mode, 0u) << "each name is found under its own bytes";
        LPITEMIDLIST absolute = nullptr;
        ASSERT_EQ(IDListFromPath(shell->ChildPath(child), absolute), S_OK);
        QString path;
        ASSERT_TRUE(PathFromIDList(absolute, path));
        EXPECT_EQ(path, shell->ChildPath(child));
        LPITEMIDLIST relative = shell->ChildList(child);
        EXPECT_EQ(shell->PathOf(relative), path);
        ShellFree(relative);
        paths << path;
        lists << absolute;
    }
    EXPECT_EQ(EncodePath(paths[0]), folder + "/bad\xff.jpg");
    EXPECT_EQ(EncodePath(paths[1]), folder + "/bad\xef\xbf\xbd.jpg");
    EXPECT_NE(CompareIDLists(lists[0], lists[1]), 0);
    QString shown;
    ASSERT_TRUE(DisplayNameFromIDList(lists[0], shown));
    EXPECT_EQ(DisplayPath(shown), QString::fromUtf8("bad\xef\xbf\xbd.jpg"));
    for (LPITEMIDLIST list : lists)
        ShellFree(list);
}

} // namespace
