// The columns of the file list's report modes: the column set, its captions and alignment, and
// its place in section "Columns" of the application's profile.
//
// The records are the truth: the report view's header exists only while a report mode shows the
// model, so every change the user makes in the header (a width, an order) is copied into the
// records at once, and the header is built from them whenever it is shown again.
#include <QHeaderView>

#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "platform/ProfileFile.h"

namespace {

// Used for the default set and for a stored column that has no width of its own.
constexpr int kDefaultWidth = 150;

// The first number is the id that the profile stores and that captions are looked up by, so
// changing one would make saved sets lose or swap a column. The second is the menu command that
// toggles the column, and the text is the caption used when the language file has none.
const ColumnInfo kColumns[] = {
    {1, 32780, "Name", 0},
    {2, 32781, "Size", 0},
    {3, 32782, "File Type", 0},
    {4, 32783, "Modified Date", 0},
    {5, 32784, "Created Date", 0},
    {6, 33502, "Accessed Date", 0},
    {7, 33503, "File Location", 0},
    {8, 33504, "Hidden", 0},
    {9, 33505, "Read-Only", 0},
    {10, 33506, "Extension", 0},
    {11, 33528, "Stack", 1},
    {2001, 33507, "Caption", 1},
    {2002, 33508, "Notes", 1},
    {2003, 33509, "Author", 1},
    {2004, 33510, "Tagged", 1},
    {2005, 33511, "Rating", 1},
    {2006, 33512, "Color", 1},
    {2007, 33513, "Tags", 1},
    {1000, 32788, "Image Type", 2},
    {1003, 32785, "Image BPP", 2},
    {1001, 33529, "Image Width", 2},
    {1002, 33530, "Image Height", 2},
    {1004, 32787, "Image Dimensions", 2},
    {1005, 32789, "Image Properties", 2},
    {1006, 33531, "Number of Pages", 2},
    {3001, 33514, "Make", 3},
    {3002, 33515, "Model", 3},
    {3003, 33532, "Original Date", 3},
    {3004, 33518, "Shutter Speed", 3},
    {3005, 33517, "Aperture", 3},
    {3006, 33519, "ISO", 3},
    {3007, 33520, "Focal Length", 3},
    {3008, 33521, "Exposure Program", 3},
    {3009, 33524, "Exposure Bias", 3},
    {3010, 33522, "Metering Mode", 3},
    {3011, 33523, "White Balance", 3},
    {3012, 33525, "Flash", 3},
    {3013, 33526, "Orientation", 3},
    {3014, 33527, "Lens", 3},
};

// Ids from kColumns in display order: SetDefaultColumns gives the first one order 0, the next
// order 1, and so on.
constexpr int kDefaultSet[] = {1, 2, 3, 4, 11, 1005, 3003, 2004, 2005, 2006, 2007};

} // namespace

QList<ColumnInfo> ColumnTable() {
    return QList<ColumnInfo>(std::begin(kColumns), std::end(kColumns));
}

QString ColumnCaption(int id) {
    // The language text is keyed by the column id, so 2004 is looked up as "2004" in COLUMNS; the
    // built-in text is only the fallback.
    const QString text = GetLangText(QString::number(id), QStringLiteral("COLUMNS"));
    if (!text.isEmpty())
        return text;
    for (const ColumnInfo& column : kColumns)
        if (column.id == id)
            return QString::fromLatin1(column.menuText);
    // An id outside the table has no caption and yields a null string.
    return QString();
}

// Only a null member falls back to the application's profile; a string that is empty but not null
// is used as it is.
QString CShellListCtrl::ColumnProfile() const {
    return m_strColumnProfile.isNull() ? theApp.ProfileFile() : m_strColumnProfile;
}

// The list owns its records through plain pointers, so they are deleted before the pointers are
// dropped.
void CShellListCtrl::ClearColumns() {
    qDeleteAll(m_columns);
    m_columns.clear();
}

bool CShellListCtrl::LoadColumns() {
    ClearColumns();
    const QString file = ColumnProfile();
    // A missing section or key reads as 0, which leaves the set empty and makes LoadColumns return
    // false.
    const int count = GetPrivateProfileInt(m_strColumnSection, QStringLiteral("ColumnCount"), 0, file);
    for (int i = 0; i < count; ++i) {
        // Three keys describe one column: prefix and number hold the id, and the same key with
        // "Index" or "Width" appended holds its place and width.
        const QString key = m_strColumnPrefix + QString::number(i);
        const int id = GetPrivateProfileInt(m_strColumnSection, key, 0, file);
        // An entry without a usable id is passed over and later ones close the gap, so a record's
        // array position can be lower than its number in the profile.
        if (id <= 0)
            continue;
        const int loaded = int(m_columns.size());
        const int order = qMin(GetPrivateProfileInt(m_strColumnSection, key + "Index", loaded, file), loaded);
        const int width = GetPrivateProfileInt(m_strColumnSection, key + "Width", kDefaultWidth, file);
        m_columns.append(new tagColumnData{id, order, width, -1});
    }
    return ApplyColumns();
}

void CShellListCtrl::SetDefaultColumns() {
    ClearColumns();
    int order = 0;
    for (int id : kDefaultSet)
        m_columns.append(new tagColumnData{id, order++, kDefaultWidth, -1});
    ApplyColumns();
}

// An empty set leaves model and header as they are and returns false. The model's count is set
// first, because ApplyColumnsToHeader does nothing while header and records differ in number.
bool CShellListCtrl::ApplyColumns() {
    if (m_columns.isEmpty())
        return false;
    m_pModel->SetColumnCount(int(m_columns.size()));
    ApplyColumnsToHeader();
    return true;
}

void CShellListCtrl::ApplyColumnsToHeader() {
    QHeaderView* header = m_pReport->header();
    if (header->count() != m_columns.size())
        return;
    // resizeSection and moveSection can trigger the header handlers. Without this flag the first
    // resize would copy the other sections' old widths over records not yet applied.
    m_bApplyingColumns = true;
    const int count = int(m_columns.size());
    for (int i = 0; i < count; ++i)
        header->resizeSection(i, m_columns[i]->width);
    // Visual places by order; an order outside the set or one already taken keeps the column at its
    // array position.
    QList<int> places(count, -1);
    QList<bool> taken(count, false);
    // With three columns of orders 0, 5 and 0, only the first claims a place; the others stay at
    // -1 and then take their array positions 1 and 2.
    for (int i = 0; i < count; ++i) {
        const int order = m_columns[i]->order;
        if (order >= 0 && order < count && !taken[order]) {
            places[i] = order;
            taken[order] = true;
        }
    }
    for (int i = 0; i < count; ++i)
        if (places[i] < 0)
            places[i] = i;
    QList<int> byPlace(count);
    for (int i = 0; i < count; ++i)
        byPlace[i] = i;
    // The fallback can give two columns one place: orders 1 and 7 in a set of two both end at 1.
    // The stable sort then keeps them in array order.
    std::stable_sort(byPlace.begin(), byPlace.end(), [&](int a, int b) { return places[a] < places[b]; });
    // Places are filled from the left, so those before visual are final. The current visual index
    // is asked for each time because earlier moves shift the remaining sections.
    for (int visual = 0; visual < count; ++visual)
        header->moveSection(header->visualIndex(byPlace[visual]), visual);
    m_bApplyingColumns = false;
}

// An empty set writes nothing, so the stored one survives. After a column is removed, keys with
// higher numbers stay in the profile but are not read, since loading stops at ColumnCount.
void CShellListCtrl::SaveColumns() {
    if (m_columns.isEmpty())
        return;
    CopyHeaderIntoColumns();
    const QString file = ColumnProfile();
    const int count = int(m_columns.size());
    WritePrivateProfileString(m_strColumnSection, QStringLiteral("ColumnCount"), QString::number(count),
                              file);
    for (int i = 0; i < count; ++i) {
        const QString key = m_strColumnPrefix + QString::number(i);
        WritePrivateProfileString(m_strColumnSection, key, QString::number(m_columns[i]->id), file);
        WritePrivateProfileString(m_strColumnSection, key + "Index", QString::number(m_columns[i]->order),
                                  file);
        WritePrivateProfileString(m_strColumnSection, key + "Width", QString::number(m_columns[i]->width),
                                  file);
    }
}

void CShellListCtrl::CopyHeaderIntoColumns() {
    QHeaderView* header = m_pReport->header();
    // A half-applied header, or one whose sections don't match the records, must not overwrite
    // them.
    if (m_bApplyingColumns || header->count() != m_columns.size())
        return;
    for (int i = 0; i < m_columns.size(); ++i) {
        m_columns[i]->width = header->sectionSize(i);
        // i is the logical section, equal to the array position; the array itself is never
        // reordered when the user drags a column, only the order field changes.
        m_columns[i]->order = header->visualIndex(i);
    }
}

void CShellListCtrl::OnHeaderSectionResized() {
    if (m_bApplyingColumns)
        return;
    SaveColumns();
}

void CShellListCtrl::OnHeaderSectionMoved() {
    if (m_bApplyingColumns)
        return;
    // Saved once the header has its new order in place.
    PostToOwner(QPointer<QObject>(this), UM_RELOAD_COLUMNS);
}

// subItem is the array position, not the visual one. Outside the set the result is -1, which
// GetColumnAlignment treats as left aligned.
int CShellListCtrl::GetColumnKey(int subItem) const {
    return subItem >= 0 && subItem < m_columns.size() ? m_columns[subItem]->id : -1;
}

Qt::Alignment CShellListCtrl::GetColumnAlignment(int subItem) const {
    // Id 2 is the Size column, the only one aligned right.
    return GetColumnKey(subItem) == 2 ? Qt::AlignRight : Qt::AlignLeft;
}
