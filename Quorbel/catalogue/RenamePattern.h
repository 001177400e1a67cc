#pragma once
// The pattern language of batch renames: literal text with tags in angle brackets, each tag
// standing for a fact of the file being renamed or for a running counter. Every text parses:
// whatever is no known tag stays literal, and there is no escape character.
//
// The language refuses nothing: a tag's text or a literal may hold "/", ".." or NUL. Whoever
// gives a built name to a file checks it with IsValidRenameTarget (QBCommon/Paths.h) first, so no
// name leaves its folder.
//
// Items are made, read and reset on one thread (the rename panel's); the file items they read are
// the panel's.
#include <QString>
#include <memory>
#include <vector>

class CItemFile;

namespace RenamePattern {

// The kind code of each item. The date kinds come in four blocks of nine forms (DateForm), one
// block per time: accessed, modified, created, current.
enum RenameItemKind : int {
    kText = 0,
    kCounter = 1,
    kName = 2,
    kExtension = 3,
    kFolderName = 4,
    kSize = 5,
    kAccessedDate = 6,
    kModifiedDate = 15,
    kCreatedDate = 24,
    kCurrentDate = 33,
    kImageWidth = 42,
    kImageHeight = 43,
    kImageBpp = 44,
};

// The offset of a date kind within its block.
enum DateForm : int {
    kDateTimeForm = 0,
    kDateForm,
    kYearForm,
    kMonthForm,
    kDayForm,
    kTimeForm,
    kHourForm,
    kMinuteForm,
    kSecondForm,
    kDateFormCount,
};

// The widest counter padding: the panel's digits run from 1 to 10, and a counter made with a
// value outside that range is padded to the nearer end of it.
constexpr int kMaxCounterDigits = 10;

// What a counter takes from the rename panel.
class RenamePanel {
public:
    virtual ~RenamePanel() = default;
    virtual int Start() const = 0;
    virtual int Step() const = 0;
    virtual int Digits() const = 0;
};

// One item of a parsed pattern. A plain item answers the kinds that keep no state: name,
// extension, folder name, size and the picture facts.
class RenameInfo {
public:
    explicit RenameInfo(int kind) : m_kind(kind) {}
    virtual ~RenameInfo() = default;
    int Kind() const { return m_kind; }
    // The item's text for one file.
    virtual QString GetText(CItemFile* item);

private:
    int m_kind;
};

// Literal text.
class TextInfo : public RenameInfo {
public:
    explicit TextInfo(const QString& text) : RenameInfo(kText), m_text(text) {}
    QString GetText(CItemFile* item) override;

private:
    QString m_text;
};

// A running counter. Each text advances it by the step first, so after Reset the first file gets
// the start. It counts in 64 bits: no start and step the panel accepts ever wrap it.
class CounterInfo : public RenameInfo {
public:
    explicit CounterInfo(const RenamePanel& panel);
    QString GetText(CItemFile* item) override;
    // Takes the panel's start, step and digits again (the panel calls it when one changes).
    void Configure(const RenamePanel& panel);
    // Back to start - step, before each pass over the files.
    void Reset();

private:
    int m_digits = 1;
    int m_start = 0;
    int m_step = 1;
    qint64 m_current = 0;
};

// One of the nine forms of one of the four times, in local time.
class DateInfo : public RenameInfo {
public:
    using RenameInfo::RenameInfo;
    QString GetText(CItemFile* item) override;
};

// The items of one pattern, in pattern order; the array owns them.
using RenameInfos = std::vector<std::unique_ptr<RenameInfo>>;

// Empties items and fills it with the items of pattern.
void ParseRenamePattern(const RenamePanel& panel, const QString& pattern, RenameInfos& items);
// The item of one tag name (the text between the brackets), null for a name that is no tag. A
// name starting with "C" is a counter; every other name is compared exactly, case included.
std::unique_ptr<RenameInfo> CreateRenameInfo(const QString& name, const RenamePanel& panel);
void ClearRenameInfos(RenameInfos& items);
// Every counter of items back to its start - step.
void ResetCounters(RenameInfos& items);
// The texts of all items for one file, in order.
QString ComposeRenameText(const RenameInfos& items, CItemFile* item);

// A pattern that gives name back with its last run of ASCII digits as a counter: "IMG_0042" gives
// "IMG_<C>" with start 42 and digits 4. A name without digits gives "<name><C>" with -1 and -1,
// which tells the panel to keep its own values; so does a run longer than kMaxCounterDigits or
// beyond the int range, whose pattern is still made. An empty name gives "" and writes neither.
QString MakeCounterPattern(const QString& name, int* start, int* digits);

} // namespace RenamePattern
