/*
 * Runs the text and size helpers against small tables of input and expected result, so a new case
 * is usually one more row. The text tests cover byte counts turned into sizes, splitting at
 * separators, a type number taken from a file extension and the removal of menu marks. The
 * remaining tests fit a picture size into a rectangle and compare the fixed table of sizes row by
 * row. Loops print the input or row index on a mismatch and go on, so one run shows every failing
 * row.
 */
#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>

#include "QBCommon/Fitting.h"
#include "QBCommon/Formatting.h"
#include "QBCommon/SizeTypes.h"

// The count is whole kilobytes plus one for anything but zero, not ordinary rounding up: 1023
// gives 0 + 1 = 1, while exactly 1024 already gives 1 + 1 = 2. For the same reason five megabytes
// give 5121, not 5120.
TEST(Formatting, FormatFileSizeInWholeKilobytes) {
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {{0, "0 KB"}, {1, "1 KB"}, {1023, "1 KB"}, {1024, "2 KB"}, {2047, "2 KB"}, {2048, "3 KB"}};
    for (const auto& c : cases) {
        // The old text must be gone afterwards, which shows that the function replaces its output
        // instead of appending.
        QString out = "stale";
        FormatFileSize(c.bytes, out);
        EXPECT_EQ(out, c.text) << c.bytes;
    }
    QString large;
    FormatFileSize(5 * 1024 * 1024, large);
    EXPECT_EQ(large, QLocale::system().toString(qint64(5 * 1024 + 1)) + " KB"); // grouped as the user reads
}

// A unit holds up to and including 1024 of itself, so 1024 stays in bytes and 1025 becomes 1 KB.
// Division drops the remainder at each step: one byte over a megabyte is still 1024 KB. Gigabytes
// start at 1025 whole megabytes and are worked out from these, so 1025 / 1024 prints as 1.00 and
// 1536 / 1024 as 1.50.
TEST(Formatting, FormatFileSizeExText) {
    const quint64 kMega = 1048576;
    const struct {
        quint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1, "1 Bytes"},
        {1024, "1024 Bytes"},
        {1025, "1 KB"},
        {kMega, "1024 KB"},
        {kMega + 1, "1024 KB"},
        {kMega * 1024 + kMega - 1, "1024 MB"},
        {kMega * 1025, "1.00 GB"},
        {kMega * 1536, "1.50 GB"},
        {kMega * 1025 + kMega - 1, "1.00 GB"}, // whole megabytes only
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFileSizeEx(c.bytes), c.text) << c.bytes;
}

// The overload with an output argument changes unit at exactly 1024, unlike the one that returns
// its text. Below that the bare number appears, negative values included, and only zero carries a
// "B". 3145728 + 524288 bytes are 3.5 times 1048576, hence 3.50 MB.
TEST(Formatting, FormatFileSizeExWithTwoDecimals) {
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {512, "512"},
        {1023, "1023"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048576, "1.00 MB"},
        {3145728 + 524288, "3.50 MB"},
        {1073741824, "1.00 GB"},
        {qint64(1073741824) * 5 / 2, "2.50 GB"},
        {-5, "-5"},
    };
    for (const auto& c : cases) {
        QString out;
        FormatFileSizeEx(c.bytes, out);
        EXPECT_EQ(out, c.text) << c.bytes;
    }
    // The smallest 64-bit value is written as a subtraction because its digits without the sign do
    // not fit a signed literal. It also has no positive counterpart, so a conversion that negates
    // first would fail here.
    EXPECT_EQ(_2String(-9223372036854775807LL - 1), "-9223372036854775808");
}

// Empty parts are dropped, and the result is the size of the list after the call, not the number
// of parts added. With the last argument true, a part already in the list is skipped, even one
// from before the call: "b" stays first, "a" and "c" join it, and 3 comes back. Every character of
// the separator text splits on its own; an empty separator text leaves the input whole.
TEST(Formatting, SplitString) {
    QStringList out;
    EXPECT_EQ(SplitString("a;b;;a", out, ";", true), 2);
    EXPECT_EQ(out, QStringList({"a", "b"}));

    QStringList kept = {"b"};
    EXPECT_EQ(SplitString(";;a, b;c;", kept, "; ,", true), 3);
    EXPECT_EQ(kept, QStringList({"b", "a", "c"}));

    QStringList all;
    EXPECT_EQ(SplitString("x;x;X", all, ";", false), 3);
    EXPECT_EQ(all, QStringList({"x", "x", "X"}));

    QStringList none;
    EXPECT_EQ(SplitString(";;;", none, ";", false), 0);
    EXPECT_EQ(SplitString("whole", none, "", false), 1);
    EXPECT_EQ(none, QStringList{"whole"});
}

// Case does not matter, and the extension must belong to the last path component: "/a.pdf/x" gives
// 0, as does "pdf" without a dot.
TEST(Formatting, GetDocumentType) {
    const struct {
        const char* file;
        int type;
    } cases[] = {
        {"/a/readme.TXT", 1}, {"x.rtf", 2},  {"x.htm", 3},    {"x.Html", 3}, {"x.mht", 3}, {"x.xml", 3},
        {"x.doc", 4},         {"x.docx", 4}, {"x.pptx", 5},   {"x.xls", 6},  {"x.pdf", 7}, {"x.xps", 8},
        {"x.jpg", 0},         {"pdf", 0},    {"/a.pdf/x", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDocumentType(c.file), c.type) << c.file;
}

// Changes its argument and also returns the result. A doubled mark becomes one and a single mark
// vanishes, so "&&&x" is read as a pair plus a single and leaves "&x".
TEST(Formatting, RemoveAndKeepsDoubledMarks) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"&File", "File"}, {"Save && Close", "Save & Close"}, {"&&&x", "&x"}, {"a&", "a"}, {"", ""}};
    for (const auto& c : cases) {
        QString text = c.in;
        EXPECT_EQ(RemoveAnd(text), c.out) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
    // Character 1 comes out as an ampersand, so text holding it does not pass through unchanged.
    QString control = QString("a") + QChar(1) + "b";
    EXPECT_EQ(RemoveAnd(control), "a&b");

    // The cut is made at the opening bracket, which leaves the blank before it in place.
    EXPECT_EQ(_RemoveShortcutChar("Open (Ctrl+O)"), "Open ");
    EXPECT_EQ(_RemoveShortcutChar("Open"), "Open");
    EXPECT_EQ(_RemoveShortcutChar("(x)"), "");
}

// Rectangles are left, top, right, bottom. The scale is the smaller of the two side ratios, capped
// at 1: 4000 x 3000 in 300 x 200 is limited by height and becomes 266 x 200, fractions dropped.
// Centring then starts at (300 - 266) / 2 = 17. The left variant sits in the bottom left corner,
// the right one in the top right. A size without area leaves the rectangle as it was.
TEST(Fitting, RatioRectCentresWithoutEnlarging) {
    const struct {
        QBRect rc;
        int w, h;
        QBRect centred, left, right;
    } cases[] = {
        {{0, 0, 100, 100}, 200, 100, {0, 25, 100, 75}, {0, 50, 100, 100}, {0, 0, 100, 50}},
        {{0, 0, 100, 100}, 50, 50, {25, 25, 75, 75}, {0, 50, 50, 100}, {50, 0, 100, 50}},
        {{10, 20, 110, 70}, 100, 100, {35, 20, 85, 70}, {10, 20, 60, 70}, {60, 20, 110, 70}},
        {{0, 0, 100, 100}, 100, 100, {0, 0, 100, 100}, {0, 0, 100, 100}, {0, 0, 100, 100}},
        {{0, 0, 101, 101}, 10, 20, {45, 40, 55, 60}, {0, 81, 10, 101}, {91, 0, 101, 20}},
        {{0, 0, 300, 200}, 4000, 3000, {17, 0, 283, 200}, {0, 0, 266, 200}, {34, 0, 300, 200}},
        {{0, 0, 100, 100}, 0, 50, {0, 0, 100, 100}, {0, 0, 100, 100}, {0, 0, 100, 100}}, // no area
    };
    for (const auto& c : cases) {
        // Each function overwrites the rectangle it is given, so each needs its own copy of the
        // frame.
        QBRect centred = c.rc, left = c.rc, right = c.rc;
        RatioRect(centred, c.w, c.h);
        RatioLeftRect(left, c.w, c.h);
        RatioRightRect(right, c.w, c.h);
        EXPECT_EQ(centred, c.centred) << c.w << "x" << c.h;
        EXPECT_EQ(left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(right, c.right) << c.w << "x" << c.h;
    }
}

TEST(SizeTypes, RowsInTheOrderThePanelsList) {
    const tagSizeType expected[] = {
        {0, 0, 0, 0},       {3, 0, 0, 0},      {1, 100, 75, 0},   {1, 640, 480, 0},
        {1, 800, 600, 0},   {1, 1024, 768, 0}, {1, 1200, 900, 0}, {1, 1280, 1024, 0},
        {1, 1600, 1200, 0}, {2, 50, 50, 0},    {2, 150, 150, 0},  {2, 200, 200, 0},
    };
    // Must stop the test on a mismatch, since the loop below indexes both tables with the same
    // counter.
    ASSERT_EQ(std::size(g_sizeTypes), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(g_sizeTypes[i].type, expected[i].type) << i;
        EXPECT_EQ(g_sizeTypes[i].width, expected[i].width) << i;
        EXPECT_EQ(g_sizeTypes[i].height, expected[i].height) << i;
        EXPECT_EQ(g_sizeTypes[i].reserved, 0) << i;
    }
}
