/*
 * Checks what rename patterns such as "IMG_<C>" parse into and which texts they give for a file. A
 * pattern is parsed into a list of items, the counters are reset, and one text is composed per
 * file, each composing moving the counters on. Small helpers run that chain for tables of cases,
 * with fixed counter settings in place of a real panel. Tests on dates, sizes and pictures use
 * real files with set times, and the last test goes the other way, from a file name to a counter
 * pattern.
 */
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/RenamePattern.h"
#include "TimeZoneScope.h"

using namespace RenamePattern;

namespace {

// Supplies the counter settings that parsing asks for. The fields can be changed, so a test can
// alter them after parsing.
struct FixedPanel : RenamePanel {
    FixedPanel(int start, int step, int digits) : start(start), step(step), digits(digits) {}
    int Start() const override { return start; }
    int Step() const override { return step; }
    int Digits() const override { return digits; }
    int start;
    int step;
    int digits;
};

// The items of a parsed pattern: literal texts in brackets, other items by their kind.
QString Describe(const RenameInfos& items) {
    QStringList parts;
    // A literal gives its text without a file, so null is enough here; for the other items the
    // kind number is shown and no text is asked for. "IMG_<C>" becomes "[IMG_] 1".
    for (const auto& item : items)
        parts << (item->Kind() == kText ? u'[' + item->GetText(nullptr) + u']'
                                        : QString::number(item->Kind()));
    return parts.join(u' ');
}

QString Parsed(const QString& pattern) {
    RenameInfos items;
    ParseRenamePattern(FixedPanel(1, 1, 1), pattern, items);
    return Describe(items);
}

// The texts of a pattern for count files in one pass.
QStringList Pass(const QString& pattern, const FixedPanel& panel, int count, CItemFile* item = nullptr) {
    RenameInfos items;
    ParseRenamePattern(panel, pattern, items);
    // The counters are reset after parsing, as at the start of a pass. Each text composed below
    // then takes the next value, so the order of the calls is the order of the files. A null item
    // will do for patterns of literals and counters.
    ResetCounters(items);
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << ComposeRenameText(items, item);
    return texts;
}

QString Text(const QString& pattern, CItemFile* item) {
    return Pass(pattern, FixedPanel(1, 1, 1), 1, item).value(0);
}

} // namespace

TEST(RenamePattern, ParsesTagsAndLeavesEverythingElseLiteral) {
    // Something in angle brackets that is no known tag stays literal and joins the text beside it,
    // as in "[.x<foo>]". In "<<N>>" the tag starts at the last "<" before the name. Case counts,
    // so <c> and <Size> are literal, yet whatever begins with a capital C, such as <Counter>, is a
    // counter.
    const struct {
        const char* pattern;
        const char* items;
    } cases[] = {
        {"IMG_<C>_<date.y.created>.x<foo>", "[IMG_] 1 [_] 26 [.x<foo>]"},
        {"a<b<N>", "[a<b] 2"},
        {"<>", "[<>]"},
        {"<N", "[<N]"},
        {"N>", "[N>]"},
        {"<<N>>", "[<] 2 [>]"},
        {"<c>", "[<c>]"},
        {"<Cx>", "1"},
        {"<Counter>", "1"},
        {"<Size>", "[<Size>]"},
        {"<DATE.created>", "[<DATE.created>]"},
        {"", ""},
        {"holiday photo", "[holiday photo]"},
        {"<N><E>", "2 3"},
        {"<foo>-<N>", "[<foo>-] 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parsed(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.items)) << c.pattern;
}

TEST(RenamePattern, EveryTagMakesItsKind) {
    QStringList tags = {"C", "N", "E", "P", "size"};
    // The order of both loops matters, since a tag's position gives the kind expected for it. Five
    // tags come first, then nine for each of four times, then three for pictures: 5 + 36 + 3 = 44.
    // So date.y.created is 5 + 18 + 3 = 26, the number in the parsing table.
    for (const char* word : {"accessed", "modified", "created", "current"})
        for (const char* prefix : {"datetime.", "date.", "date.y.", "date.m.", "date.d.", "time.", "time.h.",
                                   "time.m.", "time.s."})
            tags << QString::fromLatin1(prefix) + QString::fromLatin1(word);
    tags << "image.width"
         << "image.height"
         << "image.bpp";
    ASSERT_EQ(tags.size(), 44);
    for (int kind = 1; kind < tags.size() + 1; ++kind) {
        const auto item = CreateRenameInfo(tags[kind - 1], FixedPanel(1, 1, 1));
        ASSERT_NE(item, nullptr) << tags[kind - 1].toStdString();
        EXPECT_EQ(item->Kind(), kind) << tags[kind - 1].toStdString();
    }
    // Null is the answer for an unknown tag, and by it parsing can tell that the text is literal.
    EXPECT_EQ(CreateRenameInfo("", FixedPanel(1, 1, 1)), nullptr);
    EXPECT_EQ(CreateRenameInfo("n", FixedPanel(1, 1, 1)), nullptr);
}

TEST(RenamePattern, ParsingAgainReplacesTheItems) {
    RenameInfos items;
    ParseRenamePattern(FixedPanel(1, 1, 1), "<N>-<C>", items);
    // The same list is used again without being cleared, so parsing itself must drop the three
    // items of the first pattern.
    ParseRenamePattern(FixedPanel(1, 1, 1), "x", items);
    EXPECT_EQ(Describe(items), "[x]");
    ClearRenameInfos(items);
    EXPECT_TRUE(items.empty());
}

TEST(RenamePattern, CountersCountFromTheStartByTheStep) {
    // Digits are a minimum width: 123 at width 2 is not cut, and the minus sign is not counted, so
    // -5 at width 3 gives "-005". Values go past the int range without wrapping: 2147483647 + 1
    // gives 2147483648, and twice the lowest int gives -4294967296.
    const struct {
        const char* pattern;
        int start, step, digits;
        QStringList texts;
    } cases[] = {
        {"<C>", 1, 1, 3, {"001", "002", "003"}},
        {"<C>", 10, -5, 1, {"10", "5", "0"}},
        {"<C>", 0, 0, 2, {"00", "00"}},
        {"<C>", -5, 1, 3, {"-005", "-004"}},
        {"<C>", 123, 1, 2, {"123", "124"}},
        {"<C>_<C5>", 1, 1, 3, {"001_001", "002_002"}},
        {"<C>", 2147483647, 1, 1, {"2147483647", "2147483648"}},
        {"<C>", -2147483647 - 1, -2147483647 - 1, 1, {"-2147483648", "-4294967296"}},
        // Digits outside the panel's range of 1 to 10 are held to it.
        {"<C>", 7, 1, 0, {"7"}},
        {"<C>", 7, 1, 2000000000, {"0000000007"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The number of expected texts decides how many files the pass has.
        EXPECT_EQ(Pass(c.pattern, FixedPanel(c.start, c.step, c.digits), int(c.texts.size())), c.texts)
            << c.start << " " << c.step << " " << c.digits;
    }
}

TEST(RenamePattern, AResetStartsEveryCounterAgainWithTheValuesTakenLast) {
    RenameInfos items;
    FixedPanel panel(1, 1, 1);
    ParseRenamePattern(panel, "<C>.<C>", items);
    EXPECT_EQ(ComposeRenameText(items, nullptr), "1.1");
    EXPECT_EQ(ComposeRenameText(items, nullptr), "2.2");
    // Changing the panel alone has no effect on counters already parsed, because they hold their
    // own values.
    panel.start = 20;
    panel.digits = 3;
    // The cast relies on the pattern starting with <C>, which makes the first item a counter. Just
    // this one takes the new values; item 1 is the dot, and the second counter goes back to its
    // start of 1, hence "020.1".
    static_cast<CounterInfo*>(items[0].get())->Configure(panel);
    ResetCounters(items);
    EXPECT_EQ(ComposeRenameText(items, nullptr), "020.1");
}

class RenamePatternFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // A folder with a known name, so that <P> has a fixed answer whatever the temporary folder
        // is called.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("Trip"));
    }

    // A file of the folder "Trip" with its access and modification times set.
    std::unique_ptr<CItemFile> Make(const QString& name, const QByteArray& bytes, qint64 accessed,
                                    qint64 modified) {
        const QString path = m_dir.filePath("Trip/" + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Access time comes first, then modification time, as utimensat expects. They are set
        // after the file is closed, because writing would change the modification time again.
        // Seconds before 1970 are negative.
        const timespec times[2] = {{time_t(accessed), 0}, {time_t(modified), 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
        // Reads the times and the size from the file into the item; the texts are made from what
        // the item holds.
        EXPECT_EQ(item->RefreshFileStatus(), 1);
        return item;
    }

    // Turns local wall-clock time into epoch seconds, so a test that fixes the time zone must do
    // so before calling this.
    static qint64 Local(int year, int month, int day, int hour, int minute, int second) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second)).toSecsSinceEpoch();
    }

    QTemporaryDir m_dir;
};

TEST_F(RenamePatternFile, DatesAndFactsOfTheFile) {
    // Must come before the calls of Local, which use the zone in force. The expected hours then
    // hold on a machine in any zone.
    const TimeZoneScope zone("America/New_York");
    const qint64 modified = Local(2021, 3, 5, 9, 5, 7);
    const qint64 accessed = Local(1960, 7, 14, 23, 59, 1);
    auto item = Make("holiday.2019.jpg", QByteArray(), accessed, modified);
    // The creation time cannot be set through utimensat, so it is put on the item directly. Second
    // 0 is 19:00 on 31 December 1969 in New York, five hours behind UTC.
    item->SetCreatedTime(0);
    // Single parts have no leading zeros, so 9:05:07 gives "9.5.7". Whole dates follow the
    // system's locale, and the expected text is built with the same locale for that reason. The
    // name is split at its last dot, which leaves "holiday.2019" and "jpg".
    const struct {
        const char* pattern;
        QString text;
    } cases[] = {
        {"<date.m.modified>", "3"},
        {"<date.d.modified>", "5"},
        {"<date.y.modified>", "2021"},
        {"<time.modified>", "9.5.7"},
        {"<time.h.modified>/<time.m.modified>/<time.s.modified>", "9/5/7"},
        // The epoch in New York is still 1969.
        {"<date.y.created>", "1969"},
        {"<time.h.created>", "19"},
        // Times before 1970 are dates too.
        {"<date.y.accessed>.<date.m.accessed>.<date.d.accessed>", "1960.7.14"},
        {"<time.accessed>", "23.59.1"},
        {"<date.modified>", QLocale::system().toString(QDate(2021, 3, 5), QLocale::ShortFormat)},
        {"<datetime.modified>",
         QLocale::system().toString(QDateTime(QDate(2021, 3, 5), QTime(9, 5, 7)), QLocale::ShortFormat)},
        {"<N>|<E>|<P>", "holiday.2019|jpg|Trip"},
        {"<size>", "0 KB"},
        {"<image.width>x<image.height>x<image.bpp>", "0x0x0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.pattern, item.get()), c.text) << c.pattern;
}

TEST_F(RenamePatternFile, ATimeOutsideTheYears100To9999IsInvalid) {
    auto item = Make("a.jpg", "x", 0, 0);
    // The first value falls far beyond the year 9999, the second in about the year 5. Numeric
    // parts then give -1, while whole dates give a fixed text.
    for (const qint64 time : {qint64(400000000000), qint64(-62000000000)}) {
        item->SetModifiedTime(time);
        EXPECT_EQ(Text("<date.y.modified>,<time.modified>", item.get()), "-1,-1") << time;
        EXPECT_EQ(Text("<datetime.modified>", item.get()), "Invalid DateTime") << time;
        EXPECT_EQ(Text("<date.modified>", item.get()), "Invalid DateTime") << time;
    }
}

TEST_F(RenamePatternFile, TheCurrentTimeIsReadForEachText) {
    auto item = Make("a.jpg", "x", 0, 0);
    // The year is taken before and after the text is made, so the test also holds when the year
    // changes in between.
    const int before = QDate::currentDate().year();
    const QString year = Text("<date.y.current>", item.get());
    const int after = QDate::currentDate().year();
    EXPECT_TRUE(year == QString::number(before) || year == QString::number(after)) << year.toStdString();
}

TEST_F(RenamePatternFile, PictureFactsAreWhatTheItemHoldsNow) {
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(7, 5, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    auto item = Make("p.png", png, 0, 0);
    // Making a text does not load the picture: the size stays 0x0 until EnsureImageSize has filled
    // it in.
    EXPECT_EQ(Text("<image.width>x<image.height>", item.get()), "0x0");
    ASSERT_TRUE(item->EnsureImageSize());
    EXPECT_EQ(Text("<image.width>x<image.height>", item.get()), "7x5");
    EXPECT_NE(Text("<image.bpp>", item.get()), "");
}

TEST(RenamePattern, TheFolderOfAFileInTheRootHasNoName) {
    std::unique_ptr<CItemFile> item(CItemFileFromPath("/a.jpg", nullptr));
    // A file directly under the root has a parent without a name, so <P> gives an empty text; a
    // name without a dot does the same for <E> below.
    EXPECT_EQ(Text("<P>|<N>|<E>", item.get()), "|a|jpg");
    std::unique_ptr<CItemFile> bare(CItemFileFromPath("/photos/README", nullptr));
    EXPECT_EQ(Text("<P>|<N>|<E>", bare.get()), "photos|README|");
}

TEST(RenamePattern, ACounterPatternFromTheLastRunOfDigits) {
    // Just the last run of digits is replaced: "2019_trip_07" keeps 2019 and gives start 7 with 2
    // digits. Without digits the counter goes at the end and both numbers are -1. A run too large
    // for an int is still replaced, but gives -1 too, as 2147483648 does.
    const struct {
        QString name;
        QString pattern;
        int start, digits;
    } cases[] = {
        {"IMG_0042", "IMG_<C>", 42, 4},
        {"a12b", "a<C>b", 12, 2},
        {"holiday", "holiday<C>", -1, -1},
        {"2019_trip_07", "2019_trip_<C>", 7, 2},
        {"7", "<C>", 7, 1},
        {"0000000000", "<C>", 0, 10},
        {"x2147483647", "x<C>", 2147483647, 10},
        {"x2147483648", "x<C>", -1, -1},
        {"scan123456789012", "scan<C>", -1, -1},
        // Only ASCII digits count.
        {QString::fromUtf8("a\u0663b"), QString::fromUtf8("a\u0663b<C>"), -1, -1},
    };
    for (const auto& c : cases) {
        // 99 is neither an expected start nor an expected width, so a value left unset would show.
        int start = 99;
        int digits = 99;
        EXPECT_EQ(MakeCounterPattern(c.name, &start, &digits), c.pattern) << c.name.toStdString();
        EXPECT_EQ(start, c.start) << c.name.toStdString();
        EXPECT_EQ(digits, c.digits) << c.name.toStdString();
    }
    int start = 99;
    int digits = 99;
    // An empty name gives an empty pattern, without an added <C>, and leaves both numbers as the
    // caller set them.
    EXPECT_EQ(MakeCounterPattern("", &start, &digits), "");
    EXPECT_EQ(start, 99);
    EXPECT_EQ(digits, 99);
}
