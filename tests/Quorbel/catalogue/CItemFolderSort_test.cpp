// Sorting the list: every column kind on inputs that defeat a naive quicksort, checked against the
// column's rule written out here, with the order of equal items kept.
#include <QCollator>
#include <QHash>
#include <QRandomGenerator>
#include <cmath>
#include <limits>

#include "ListModelFixture.h"

namespace {

constexpr int kCount = 3000;

// A folder whose items carry EXIF values given by the test.
class ExifFolder : public CItemFolder {
public:
    ExifFolder() : CItemFolder(nullptr) {}
    // An item missing here has no record. The keys are plain pointers, and the map does not own
    // the items.
    QHash<CItemFile*, ExifSortFields> exif;

protected:
    // For an item without a record, out is left as the caller set it and only the result tells.
    bool ReadExifSortFields(CItemFile* item, ExifSortFields& out) override {
        if (!exif.contains(item))
            return false;
        out = exif.value(item);
        return true;
    }
};

// The numeric values matter: Fill seeds its generator with them and CaseName uses them as an
// index, so a new kind needs its name at the same place there.
enum class Input { Random, Sorted, Reversed, AllEqual, FewValued };

// Reversed runs from 3000 down to 1 and FewValued gives only 0, 1 and 2, which makes long runs of
// equal items. Only Random and FewValued draw from random.
int ValueAt(Input input, int index, QRandomGenerator& random) {
    switch (input) {
    case Input::Random:
        return int(random.bounded(100000));
    case Input::Sorted:
        return index;
    case Input::Reversed:
        return kCount - index;
    case Input::AllEqual:
        return 7;
    case Input::FewValued:
        return int(random.bounded(3));
    }
    return 0;
}

struct SortCase {
    const char* label;
    int column;
};

// The rule of each column, x against y, with a float that is not a number equal to everything.
int Expected(ExifFolder& folder, int column, CItemFile* x, CItemFile* y) {
    // Uses only > and <, so the result is exactly -1, 0 or 1, which lets the F-number rule turn it
    // round with a minus.
    auto sign = [](auto a, auto b) { return a > b ? 1 : (a < b ? -1 : 0); };
    switch (column) {
    case 1: {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // The collator promises only the sign of its result; the bounds bring it to -1, 0 or 1.
        return qBound(-1, collator.compare(x->GetDisplayName(), y->GetDisplayName()), 1);
    }
    case 2:
        return sign(x->GetFileSize(), y->GetFileSize());
    case 1004:
        // The width decides first and the height only between equal widths other than 0: 3x1
        // against 3x2 gives -1, while 0x1 against 0x2 gives 0.
        if (x->GetWidth() != y->GetWidth())
            return sign(qint32(x->GetWidth()), qint32(y->GetWidth()));
        return x->GetWidth() == 0 ? 0 : sign(qint32(x->GetHeight()), qint32(y->GetHeight()));
    case 3005: {
        const float a = folder.exif.value(x).fNumber;
        const float b = folder.exif.value(y).fNumber;
        // A NaN is equal to 8.0 and to 2.8, though these two differ. The rule is therefore not
        // transitive across such items, and ExpectSorted has to keep them apart.
        if (std::isnan(a) || std::isnan(b))
            return 0;
        // The minus puts larger numbers first: 8.0 against 2.8 gives -1.
        return -sign(a, b);
    }
    case 3011: {
        // An item without a record reads -1, below every value that Fill gives, since those start
        // at 0.
        const int a = folder.exif.contains(x) ? folder.exif.value(x).whiteBalance : -1;
        const int b = folder.exif.contains(y) ? folder.exif.value(y).whiteBalance : -1;
        return sign(a, b);
    }
    }
    return 0;
}

bool IsNaNItem(ExifFolder& folder, int column, CItemFile* item) {
    return column == 3005 && std::isnan(folder.exif.value(item).fNumber);
}

// Fills the folder with kCount items (one in 20 a folder) whose value in column comes from input.
void Fill(ExifFolder& folder, int column, Input input) {
    // The seed depends on column and input alone, so a failing case repeats with the same data and
    // both directions sort the same items. Column 1 with Sorted, for example, has the seed 32.
    QRandomGenerator random(column * 31 + int(input));
    for (int i = 0; i < kCount; ++i) {
        const int value = ValueAt(input, i, random);
        // Names differ in case only between neighbours, which the text rule treats as equal.
        QString name = QStringLiteral("n%1").arg(value, 6, 10, QLatin1Char('0'));
        // The padding to six digits makes text order agree with number order: 42 reads n000042 at
        // an even index and N000042 at an odd one.
        if (i % 2)
            name = name.toUpper();
        CItemFile* item = NamedItem(name, i % 20 == 0);
        // Every 17th item has no known size, whatever the input, so even AllEqual holds two
        // different sizes.
        item->SetFileSize(i % 17 == 0 ? CItemFile::kUnknownSize : quint64(value));
        // Values divisible by 5 give a width of 0. Such items still get a height from 0 to 3,
        // which the dimensions rule has to ignore.
        item->SetWidth(value % 5 == 0 ? 0 : quint32(value));
        item->SetHeight(quint32(random.bounded(4)));
        item->SetAuxValue(i); // the order before the sort
        // For white balance every 11th item stays without a record, to read as -1. For the
        // F-number every item gets one, and the missing numbers come from the NaN below.
        if (column == 3005 || (column == 3011 && i % 11 != 0)) {
            ExifSortFields fields;
            // Every 13th F-number is NaN. The others are quarters, which a float holds exactly at
            // this size: 10 becomes 2.5.
            fields.fNumber = i % 13 == 0 ? std::numeric_limits<float>::quiet_NaN() : float(value) / 4.0f;
            fields.whiteBalance = value;
            folder.exif.insert(item, fields);
        }
        folder.AddItem(item);
    }
}

// Ordered by the rule within the folders and within the files, folders first, every equal pair in
// its old order, every item at its own position. Items without a number are equal to all others,
// so they are checked only among themselves.
void ExpectSorted(ExifFolder& folder, int column, bool ascending) {
    ASSERT_TRUE(PositionsDense(folder));
    // Ends as the index of the first file, which is also the number of leading folders; a folder
    // found later breaks the folders-first rule.
    int firstFile = 0;
    while (firstFile < folder.GetCount() && folder.GetItemAt(firstFile)->IsFolder())
        ++firstFile;
    for (int i = firstFile; i < folder.GetCount(); ++i)
        ASSERT_FALSE(folder.GetItemAt(i)->IsFolder()) << "a folder after the files at " << i;
    // With numbers true it walks the items that are not NaN, with false only the NaN ones; the
    // others are skipped without becoming previous. A failed ASSERT leaves only this lambda, so
    // the remaining groups are still checked.
    auto checkGroup = [&](int begin, int end, bool numbers) {
        CItemFile* previous = nullptr;
        for (int i = begin; i < end; ++i) {
            CItemFile* item = folder.GetItemAt(i);
            if (IsNaNItem(folder, column, item) == numbers)
                continue;
            // Neighbours are enough: once the NaN items are left out the rule is transitive, so
            // pairs in order mean that the whole group is in order.
            if (previous) {
                // Descending swaps the two items. Equal items still give 0 and must keep their old
                // order in this direction too.
                const int order = ascending ? Expected(folder, column, previous, item)
                                            : Expected(folder, column, item, previous);
                ASSERT_LE(order, 0) << "out of order at " << i;
                // The aux value is the item's index in Fill, so a smaller one in front means that
                // the sort was stable.
                if (order == 0 || !numbers) {
                    ASSERT_LT(previous->GetAuxValue(), item->GetAuxValue()) << "equal items swapped at " << i;
                }
            }
            previous = item;
        }
    };
    // For columns other than 3005 no item is NaN, and the two passes with false check nothing.
    checkGroup(0, firstFile, true);
    checkGroup(0, firstFile, false);
    checkGroup(firstFile, folder.GetCount(), true);
    checkGroup(firstFile, folder.GetCount(), false);
}

class SortColumnTest : public ::testing::TestWithParam<std::tuple<SortCase, Input, bool>> {};

TEST_P(SortColumnTest, OrdersByTheColumnRuleAndKeepsEqualItemsInOrder) {
    const auto [sortCase, input, ascending] = GetParam();
    ExifFolder folder;
    Fill(folder, sortCase.column, input);
    ASSERT_TRUE(folder.Sort(sortCase.column, ascending));
    ExpectSorted(folder, sortCase.column, ascending);
    EXPECT_EQ(folder.GetCount(), kCount);
}

// Builds names such as fnumber_reversed_down. The names of inputs have to stand in the order of
// the Input enum.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<SortCase, Input, bool>>& info) {
    static const char* inputs[] = {"random", "sorted", "reversed", "allequal", "fewvalued"};
    return std::string(std::get<0>(info.param).label) + "_" + inputs[int(std::get<1>(info.param))] +
           (std::get<2>(info.param) ? "_up" : "_down");
}

// Five columns, five inputs and two directions make 50 cases; the values must come in the order of
// the tuple that SortColumnTest takes.
INSTANTIATE_TEST_SUITE_P(
    Columns, SortColumnTest,
    ::testing::Combine(::testing::Values(SortCase{"name", 1}, SortCase{"size", 2}, SortCase{"fnumber", 3005},
                                         SortCase{"dimensions", 1004}, SortCase{"whitebalance", 3011}),
                       ::testing::Values(Input::Random, Input::Sorted, Input::Reversed, Input::AllEqual,
                                         Input::FewValued),
                       ::testing::Bool()),
    CaseName);

TEST(CItemFolderSort, UnknownSizesComeLastWhenAscending) {
    CItemFolder folder(nullptr);
    const quint64 sizes[] = {CItemFile::kUnknownSize, 5, 0, CItemFile::kUnknownSize, 7};
    for (quint64 size : sizes) {
        CItemFile* item = NamedItem(QString::number(size));
        item->SetFileSize(size);
        folder.AddItem(item);
    }
    // The expected order is 0, 5, 7 and then the two unknown sizes.
    ASSERT_TRUE(folder.Sort(2, true));
    EXPECT_EQ(folder.GetItemAt(0)->GetFileSize(), 0u);
    EXPECT_EQ(folder.GetItemAt(2)->GetFileSize(), 7u);
    EXPECT_EQ(folder.GetItemAt(3)->GetFileSize(), CItemFile::kUnknownSize);
    EXPECT_EQ(folder.GetItemAt(4)->GetFileSize(), CItemFile::kUnknownSize);
}

TEST(CItemFolderSort, ExifDefaultsWithoutARecord) {
    ExifFolder folder;
    CItemFile* none = NamedItem("none");
    CItemFile* f8 = NamedItem("f8");
    CItemFile* f28 = NamedItem("f2.8");
    for (CItemFile* item : {none, f8, f28})
        folder.AddItem(item);
    ExifSortFields fields;
    fields.fNumber = 8.0f;
    fields.whiteBalance = 0;
    fields.exposureTime = 0.01f;
    folder.exif.insert(f8, fields);
    // insert has stored a copy for f8, so the same variable can be changed for f28, which keeps
    // the white balance and exposure time set above.
    fields.fNumber = 2.8f;
    folder.exif.insert(f28, fields);

    // F-numbers sort larger first, and an item without a record (0.0) last.
    folder.Sort(3005, true);
    EXPECT_EQ(Names(folder), QStringList({"f8", "f2.8", "none"}));
    // No record reads white balance -1, before 0.
    folder.Sort(3011, true);
    EXPECT_EQ(folder.GetItemAt(0), none);
    // No record reads an exposure time of 0.0, first.
    folder.Sort(3004, true);
    EXPECT_EQ(folder.GetItemAt(0), none);
}

// Both columns are expected to leave all items equal. Sorting descending must not reverse them:
// only the folders move to the front, and both groups keep the order in which they were added.
TEST(CItemFolderSort, EqualColumnsKeepTheOrderAfterTheFoldersMoveFront) {
    for (int column : {3014, 4242}) {
        CItemFolder folder(nullptr);
        for (const char* name : {"f1", "a", "b", "c"})
            folder.AddItem(NamedItem(name));
        folder.AddItem(NamedItem("dir1", true));
        folder.AddItem(NamedItem("e"));
        folder.AddItem(NamedItem("dir2", true));
        ASSERT_TRUE(folder.Sort(column, false));
        EXPECT_EQ(Names(folder), QStringList({"dir1", "dir2", "f1", "a", "b", "c", "e"})) << column;
        EXPECT_TRUE(PositionsDense(folder));
    }
}

// The direction turns the order within each group, not the rule that folders come first.
TEST(CItemFolderSort, NamesDescendingKeepFoldersFirst) {
    CItemFolder folder(nullptr);
    for (const char* name : {"b", "a", "c"})
        folder.AddItem(NamedItem(name));
    folder.AddItem(NamedItem("x", true));
    folder.AddItem(NamedItem("y", true));
    folder.Sort(1, false);
    EXPECT_EQ(Names(folder), QStringList({"y", "x", "c", "b", "a"}));
}

// A false result means that nothing was sorted, yet the column is stored. The key is -5 here
// although ascending was asked for, because the column itself is negative.
TEST(CItemFolderSort, ColumnsBelowOneSetTheKeyAndKeepTheOrder) {
    CItemFolder folder(nullptr);
    for (const char* name : {"b", "a"})
        folder.AddItem(NamedItem(name));
    EXPECT_FALSE(folder.Sort(0, true));
    EXPECT_EQ(folder.GetSortKey(), 0);
    EXPECT_FALSE(folder.Sort(-5, true));
    EXPECT_EQ(folder.GetSortColumn(), -5);
    EXPECT_EQ(folder.GetSortKey(), -5);
    EXPECT_EQ(Names(folder), QStringList({"b", "a"}));
}

// The sign of the key is the direction and its absolute value the column: -1004 is column 1004
// descending. A key of 0 counts as descending.
TEST(CItemFolderSort, SetSortKeySetsColumnAndDirection) {
    CItemFolder folder(nullptr);
    folder.SetSortKey(-1004);
    EXPECT_EQ(folder.GetSortColumn(), 1004);
    EXPECT_FALSE(folder.IsAscending());
    folder.SetSortKey(0);
    EXPECT_EQ(folder.GetSortColumn(), 0);
    EXPECT_FALSE(folder.IsAscending());
    folder.SetSortKey(3);
    EXPECT_EQ(folder.GetSortColumn(), 3);
    EXPECT_TRUE(folder.IsAscending());
}

// SetSortKey alone is enough for CompareItems; no sort has to run first. By character code "BETA"
// would come before "alpha", so the -1 also shows that case is ignored.
TEST(CItemFolderSort, CompareItemsFollowsTheDirection) {
    CItemFolder folder(nullptr);
    CItemFile* a = NamedItem("alpha");
    CItemFile* b = NamedItem("BETA");
    folder.AddItem(a);
    folder.AddItem(b);
    folder.SetSortKey(1);
    EXPECT_EQ(folder.CompareItems(a, b), -1);
    EXPECT_EQ(folder.CompareItems(b, a), 1);
    folder.SetSortKey(-1);
    EXPECT_EQ(folder.CompareItems(a, b), 1);
    b->SetDisplayName("ALPHA");
    EXPECT_EQ(folder.CompareItems(a, b), 0);
}

TEST(CItemFolderSort, DimensionsOfZeroWidthAreEqual) {
    CItemFolder folder(nullptr);
    CItemFile* a = NamedItem("a");
    CItemFile* b = NamedItem("b");
    a->SetHeight(10);
    b->SetHeight(20);
    folder.AddItem(a);
    folder.AddItem(b);
    folder.SetSortKey(1004);
    // The heights 10 and 20 do not count while there is no width; with both widths at 3 they
    // decide, and the smaller one comes first.
    EXPECT_EQ(folder.CompareItems(a, b), 0);
    a->SetWidth(3);
    b->SetWidth(3);
    EXPECT_EQ(folder.CompareItems(a, b), -1);
}

} // namespace
