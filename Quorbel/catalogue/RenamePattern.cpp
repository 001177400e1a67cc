/*
 * Builds file names from patterns such as "IMG_<C>.<E>". ParseRenamePattern cuts a pattern into
 * literal pieces and tags, CreateRenameInfo turns each tag name into an object, and
 * ComposeRenameText joins their texts for one item. Counters keep their position between items, so
 * composing a name moves them on, and ResetCounters has to run before a list is gone through
 * again. MakeCounterPattern goes the other way and derives a pattern from an existing name.
 */
#include "Quorbel/catalogue/RenamePattern.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>

#include "QBCommon/Paths.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/LocalTimeText.h"

namespace RenamePattern {

namespace {

// The time words of the four date blocks and the prefixes of the nine forms, in code order.
const char* const kTimeWords[] = {"accessed", "modified", "created", "current"};
// The order carries meaning: a prefix's position here is the form number that DateInfo::GetText
// works out again.
const char* const kFormPrefixes[kDateFormCount] = {"datetime.", "date.",   "date.y.", "date.m.", "date.d.",
                                                   "time.",     "time.h.", "time.m.", "time.s."};

// The kind of a tag name that is neither a counter nor a date; -1 for none.
int PlainKind(const QString& name) {
    static const struct {
        const char16_t* name;
        int kind;
    } kinds[] = {
        {u"N", kName},
        {u"E", kExtension},
        {u"P", kFolderName},
        {u"size", kSize},
        {u"image.width", kImageWidth},
        {u"image.height", kImageHeight},
        {u"image.bpp", kImageBpp},
    };
    for (const auto& entry : kinds)
        if (name == QStringView(entry.name))
            return entry.kind;
    return -1;
}

// The kind of a date tag name; -1 for none.
int DateKind(const QString& name) {
    // Built once, word by word with nine prefixes each: "date.y.modified" has index 1 * 9 + 2 =
    // 11, which DateInfo::GetText splits back into block 1 and form 2.
    static const QStringList names = [] {
        QStringList list;
        for (const char* word : kTimeWords)
            for (const char* prefix : kFormPrefixes)
                list << QLatin1String(prefix) + QLatin1String(word);
        return list;
    }();
    const qsizetype index = names.indexOf(name);
    return index < 0 ? -1 : kAccessedDate + int(index);
}

qint64 TimeOfBlock(int block, CItemFile* item) {
    switch (block) {
    case 0:
        return item->GetAccessedTime();
    case 1:
        return item->GetModifiedTime();
    case 2:
        return item->GetCreatedTime();
    default:
        return QDateTime::currentSecsSinceEpoch();
    }
}

// Parts are not padded, and dots stand between them: 09:05:07 becomes "9.5.7". A time that
// LocalFileTime refuses becomes "-1".
QString NumericForm(int form, const QDateTime& local) {
    if (!local.isValid())
        return QStringLiteral("-1");
    const QDate date = local.date();
    const QTime time = local.time();
    switch (form) {
    case kYearForm:
        return QString::number(date.year());
    case kMonthForm:
        return QString::number(date.month());
    case kDayForm:
        return QString::number(date.day());
    case kTimeForm:
        return QStringLiteral("%1.%2.%3").arg(time.hour()).arg(time.minute()).arg(time.second());
    case kHourForm:
        return QString::number(time.hour());
    case kMinuteForm:
        return QString::number(time.minute());
    default:
        return QString::number(time.second());
    }
}

} // namespace

QString RenameInfo::GetText(CItemFile* item) {
    switch (m_kind) {
    case kName:
        return _GetNoExtName(item->GetFileName());
    case kExtension:
        return item->GetExt();
    case kFolderName:
        return _GetNoPathName(item->GetFolder());
    case kSize:
        return item->GetSizeText();
    case kImageWidth:
        return QString::number(item->GetWidth());
    case kImageHeight:
        return QString::number(item->GetHeight());
    case kImageBpp:
        return QString::number(item->GetBpp());
    default:
        return QString();
    }
}

QString TextInfo::GetText(CItemFile*) {
    return m_text;
}

CounterInfo::CounterInfo(const RenamePanel& panel) : RenameInfo(kCounter) {
    Configure(panel);
    Reset();
}

// Leaves the current position alone; a changed start takes effect with the next Reset.
void CounterInfo::Configure(const RenamePanel& panel) {
    m_digits = std::clamp(panel.Digits(), 1, kMaxCounterDigits);
    m_start = panel.Start();
    m_step = panel.Step();
}

// One step before the start, because GetText steps first: start 5 and step 2 set 3 here, and the
// texts are then 5, 7, 9. The subtraction is done in 64 bits.
void CounterInfo::Reset() {
    m_current = qint64(m_start) - m_step;
}

QString CounterInfo::GetText(CItemFile*) {
    m_current += m_step;
    // The magnitude in unsigned arithmetic, so that even the lowest value has one.
    const quint64 magnitude = m_current < 0 ? 0 - quint64(m_current) : quint64(m_current);
    // The sign is not counted in the width: -3 with three digits gives "-003", and 1234 keeps all
    // four digits.
    const QString digits = QString::number(magnitude).rightJustified(m_digits, u'0');
    return m_current < 0 ? QLatin1Char('-') + digits : digits;
}

QString DateInfo::GetText(CItemFile* item) {
    const int block = (Kind() - kAccessedDate) / kDateFormCount;
    const int form = (Kind() - kAccessedDate) % kDateFormCount;
    const qint64 time = TimeOfBlock(block, item);
    // The two locale forms show an unusable time as "Invalid DateTime"; the numeric forms below
    // show "-1".
    if (form == kDateTimeForm || form == kDateForm)
        return FormatLocalTime(time, form == kDateForm);
    return NumericForm(form, LocalFileTime(time));
}

std::unique_ptr<RenameInfo> CreateRenameInfo(const QString& name, const RenamePanel& panel) {
    // Only the first letter counts, and case matters. Each such tag gets its own counter, so two
    // in one pattern run side by side from the same start.
    if (name.startsWith(u'C'))
        return std::make_unique<CounterInfo>(panel);
    if (const int kind = PlainKind(name); kind >= 0)
        return std::make_unique<RenameInfo>(kind);
    if (const int kind = DateKind(name); kind >= 0)
        return std::make_unique<DateInfo>(kind);
    return nullptr;
}

void ParseRenamePattern(const RenamePanel& panel, const QString& pattern, RenameInfos& items) {
    ClearRenameInfos(items);
    qsizetype open = -1;
    qsizetype last = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'<') {
            // A later "<" takes over: the earlier one stays in the literal text.
            open = i;
        } else if (pattern[i] == u'>' && open >= 0) {
            // An unknown tag yields null and last does not move, so its text, brackets included,
            // joins the next literal piece. In "IMG_<C>.<E>" the pieces are "IMG_", the counter,
            // "." and the extension.
            if (auto item = CreateRenameInfo(pattern.mid(open + 1, i - open - 1), panel)) {
                if (open > last)
                    items.push_back(std::make_unique<TextInfo>(pattern.mid(last, open - last)));
                items.push_back(std::move(item));
                last = i + 1;
            }
            open = -1;
        }
    }
    if (last < pattern.size())
        items.push_back(std::make_unique<TextInfo>(pattern.mid(last)));
}

void ClearRenameInfos(RenameInfos& items) {
    items.clear();
}

void ResetCounters(RenameInfos& items) {
    // The cast relies on kCounter being given only to CounterInfo objects, as CreateRenameInfo
    // does.
    for (const auto& item : items)
        if (item->Kind() == kCounter)
            static_cast<CounterInfo*>(item.get())->Reset();
}

QString ComposeRenameText(const RenameInfos& items, CItemFile* item) {
    QString text;
    for (const auto& info : items)
        text += info->GetText(item);
    return text;
}

// Replaces the last run of digits: "IMG_0042" gives "IMG_<C>" with start 42 and 4 digits. An empty
// name returns early and leaves start and digits unwritten.
QString MakeCounterPattern(const QString& name, int* start, int* digits) {
    if (name.isEmpty())
        return QString();
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype end = name.size();
    while (end > 0 && !isDigit(name[end - 1]))
        --end;
    qsizetype begin = end;
    while (begin > 0 && isDigit(name[begin - 1]))
        --begin;
    int value = -1;
    int length = -1;
    // A run that is too long or overflows an int is still replaced by the counter, but start and
    // digits report -1, as they do for a name without digits.
    if (begin < end && end - begin <= kMaxCounterDigits) {
        bool ok = false;
        const int number = name.mid(begin, end - begin).toInt(&ok);
        if (ok) {
            value = number;
            length = int(end - begin);
        }
    }
    if (start)
        *start = value;
    if (digits)
        *digits = length;
    if (begin == end)
        return name + QStringLiteral("<C>");
    return name.left(begin) + QStringLiteral("<C>") + name.mid(end);
}

} // namespace RenamePattern
