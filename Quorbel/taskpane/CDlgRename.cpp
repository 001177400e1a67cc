/*
 * Renames the selected files by a pattern and previews the result before anything on disk changes.
 * An edit reads the controls into the members, parses a changed pattern into items, and ends in
 * BuildNewNames, which composes one name per file and settles clashes with the disk and with
 * earlier rows. OnOK checks the previewed names and hands them to the file list. m_listItems, the
 * model's columns and the name lists share one row order. IsInitialized and m_bPushing hold back
 * rebuilds while the panel itself is filling its controls.
 */
#include "Quorbel/taskpane/CDlgRename.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <climits>
#include <sys/stat.h>

#include "QBCommon/MessageBoxes.h"
#include "QBCommon/Paths.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/taskpane/PanelHistory.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "platform/Controls.h"
#include "platform/shell/PathEncoding.h"

using namespace RenamePattern;

namespace {

constexpr int kMargin = 7;
constexpr int kOkId = 1;

struct CaseRule {
    const char* key;
    const char* text;
};
// The position in this table is the rule number ApplyCaseRule takes: 0 changes nothing, 3 lowers
// both parts, 6 raises both. The case box is filled in this order, so its index serves as the
// rule.
constexpr CaseRule kCaseRules[] = {
    {"ID_CASE_NO_CHANGE", "No change"},
    {"ID_CASE_NAME_LOWERCASE", "Name lowercase"},
    {"ID_CASE_EXTENSION_LOWERCASE", "Extension lowercase"},
    {"ID_CASE_NAME_EXTENSION_LOWERCASE", "Name & Extension lowercase"},
    {"ID_CASE_NAME_UPPERCASE", "Name UPPERCASE"},
    {"ID_CASE_EXTENSION_UPPERCASE", "Extension UPPERCASE"},
    {"ID_CASE_NAME_EXTENSION_UPPERCASE", "Name & Extension UPPERCASE"},
};

struct PreviewColumn {
    const char* key;
    const char* text;
    int width;
};
constexpr PreviewColumn kColumns[] = {{"ID_PREVIEW_CURRENT_NAME", "Current Name", 90},
                                      {"ID_PREVIEW_NEW_NAME", "New Name", 100},
                                      {"ID_PREVIEW_FINAL_NAME", "Final Name", 100}};

struct TagCommand {
    UINT command;
    const char* tag;
    const char* text;
};
// BuildInsertMenu picks these by index: 0 stands alone, 1 to 4 form the next group, 5 to 7 go
// under Image. A new entry in the middle would shift them.
constexpr TagCommand kPlainTags[] = {{33151, "<C>", "Counter"},           {33152, "<N>", "File Name"},
                                     {33153, "<E>", "Extension"},         {33154, "<P>", "Folder Name"},
                                     {33158, "<size>", "Size"},           {33161, "<image.width>", "Width"},
                                     {33162, "<image.height>", "Height"}, {33163, "<image.bpp>", "BPP"}};

// The nine forms of a date popup, in menu order, and their commands for each of the four times.
constexpr const char* kDateForms[] = {"datetime.", "date.",   "date.y.", "date.m.", "date.d.",
                                      "time.",     "time.h.", "time.m.", "time.s."};
// Captions for kDateForms at the same index, so "Y" belongs to "date.y.".
constexpr const char* kDateFormTexts[] = {"Date Time", "Date", "Y", "M", "D", "Time", "H", "M", "S"};
struct DatePopup {
    const char* title;
    const char* source;
    // One command per entry of kDateForms, at the same index.
    UINT commands[9];
};
constexpr DatePopup kDatePopups[] = {
    {"Created Date", "created", {33369, 33370, 33371, 33372, 33373, 33374, 33375, 33379, 33377}},
    {"Modified Date", "modified", {33380, 33381, 33382, 33383, 33384, 33385, 33386, 33389, 33388}},
    {"Accessed Date", "accessed", {33360, 33361, 33362, 33363, 33364, 33365, 33366, 33378, 33368}},
    {"Current Date", "current", {33390, 33391, 33392, 33393, 33394, 33395, 33396, 33399, 33398}},
};

// A date tag is the form followed by the source: 33371 is form 2 of the created popup and gives
// "<date.y.created>". An unknown command gives an empty string, on which OnInsertTag does nothing.
QString TagOf(UINT command) {
    for (const TagCommand& entry : kPlainTags)
        if (entry.command == command)
            return QLatin1String(entry.tag);
    for (const DatePopup& popup : kDatePopups)
        for (int form = 0; form < 9; ++form)
            if (popup.commands[form] == command)
                return QStringLiteral("<%1%2>").arg(QLatin1String(kDateForms[form]),
                                                    QLatin1String(popup.source));
    return QString();
}

// The root folder already ends in a slash, so "/" and "a" give "/a" and not "//a". The results are
// compared as plain strings, where a doubled slash would hide a match.
QString JoinName(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Only a dot after the first character counts: "a.tar.gz" gives "a.tar", while ".profile" stays
// whole.
QString WithoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Identifies a directory entry by device and inode. lstat does not follow a symbolic link, so a
// link whose target is gone still counts as an existing entry. Any failure of the call gives false
// and leaves entry untouched.
bool StatEntry(const QString& path, QPair<quint64, quint64>& entry) {
    struct stat info {};
    if (::lstat(EncodePath(path).constData(), &info) != 0)
        return false;
    entry = {quint64(info.st_dev), quint64(info.st_ino)};
    return true;
}

// The preview draws the grid lines between its cells that a report list has.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // Saved and restored so that the grid pen does not carry over into whatever the view
        // paints next.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

QString RenameText(const char* key, const char* text) {
    return GetLangText(QLatin1String(key), QStringLiteral("DLG_RENAME"), QLatin1String(text));
}

} // namespace

// --- The name rules ---

QString RenameNames::ReplaceNoCase(const QString& text, const QString& find, const QString& with) {
    // An empty search text would match at every position without moving forward, and the loop
    // below would not end.
    if (find.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    // The search goes on behind each match in the original text, so inserted text is not searched
    // again: "a" replaced by "aa" in "Abc" gives "aabc".
    for (qsizetype at; (at = text.indexOf(find, from, Qt::CaseInsensitive)) >= 0; from = at + find.size())
        result += text.mid(from, at - from) + with;
    return result + text.mid(from);
}

// Splits at the last dot and recases the two parts separately. "Photo.JPG" becomes "Photo.jpg"
// under rule 2 and "photo.jpg" under rule 3. Unlike WithoutExtension, a leading dot splits too, so
// ".Profile" is all extension here and rule 2 gives ".profile".
QString RenameNames::ApplyCaseRule(const QString& name, int rule) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= 0 ? name.left(dot) : name;
    const QString ext = dot >= 0 ? name.mid(dot + 1) : QString();
    const bool lowerStem = rule == 1 || rule == 3;
    const bool upperStem = rule == 4 || rule == 6;
    const bool lowerExt = rule == 2 || rule == 3;
    const bool upperExt = rule == 5 || rule == 6;
    if (ext.isEmpty()) {
        // A name ending in "." has no extension: the stem rules drop that last dot.
        if (lowerStem)
            return stem.toLower();
        if (upperStem)
            return stem.toUpper();
        return name;
    }
    if (!lowerStem && !upperStem && !lowerExt && !upperExt)
        return name;
    const QString newStem = lowerStem ? stem.toLower() : upperStem ? stem.toUpper() : stem;
    const QString newExt = lowerExt ? ext.toLower() : upperExt ? ext.toUpper() : ext;
    return newStem + QLatin1Char('.') + newExt;
}

// --- The preview's model ---

int RenamePreviewModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children. The current names set the row count, whatever
    // the other two columns hold.
    return parent.isValid() ? 0 : int(m_columns[0].size());
}

int RenamePreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant RenamePreviewModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return Text(index.row(), index.column());
}

QVariant RenamePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return m_headers.value(section);
}

void RenamePreviewModel::SetHeaders(const QStringList& headers) {
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, 2);
}

void RenamePreviewModel::SetCurrentNames(const QStringList& names) {
    // The number of rows may change, hence a full reset. The other two columns are emptied so that
    // names composed for the earlier files do not stand beside the new ones.
    beginResetModel();
    m_columns = {names, QStringList(), QStringList()};
    endResetModel();
}

// Expects one entry per current name. The rows stay the same, so announcing changed data is
// enough, and the view keeps its selection and scroll position.
void RenamePreviewModel::SetNames(const QStringList& newNames, const QStringList& finalNames) {
    m_columns[1] = newNames;
    m_columns[2] = finalNames;
    // With no rows the last index would be row -1, so nothing is announced.
    if (!m_columns[0].isEmpty())
        emit dataChanged(index(0, 1), index(int(m_columns[0].size()) - 1, 2));
}

// The column is checked here, and value() gives an empty string for a row that does not exist or
// is not filled yet.
QString RenamePreviewModel::Text(int row, int column) const {
    return column >= 0 && column < 3 ? m_columns[column].value(row) : QString();
}

// --- The panel ---

CDlgRename::CDlgRename() : CTaskPanelDlg(352), m_nMaxHistory(theSettings.m_nMaxRenamePattern) {
    m_strLangSection = QStringLiteral("DLG_RENAME");
    BuildControls();
}

CDlgRename::~CDlgRename() {
    // The history is loaded in OnInitDialog. Before that the box is empty, and saving it could
    // replace the stored patterns with nothing.
    if (IsInitialized())
        SaveHistory();
}

// Lays the controls out at fixed pixel positions for a panel of 230 by 674; resizeEvent then fits
// the wide ones to the real width. The signals are connected last, so setting up the controls
// triggers no slot.
void CDlgRename::BuildControls() {
    auto heading = [this](int id, const char* text, int y) {
        auto* separator = new CQBSeparator(QLatin1String(text), this);
        SetDlgCtrlID(separator, id);
        separator->setGeometry(kMargin, y, 216, 16);
        m_headings << separator;
    };
    auto label = [this](const char* text, int x, int y) {
        auto* caption = new QLabel(QLatin1String(text), this);
        caption->move(x, y + 3);
    };
    auto spin = [this](int id, int x, int y, int minimum, int maximum) {
        auto* box = new QSpinBox(this);
        SetDlgCtrlID(box, id);
        box->setRange(minimum, maximum);
        box->setGeometry(x, y, 62, 22);
        return box;
    };
    auto edit = [this](int id, int y) {
        auto* field = new QLineEdit(this);
        SetDlgCtrlID(field, id);
        field->setGeometry(kMargin + 55, y, 161, 22);
        return field;
    };

    m_pSelection = new QLabel(QStringLiteral("Selected item(s)"), this);
    SetDlgCtrlID(m_pSelection, 1040);
    m_pSelection->setGeometry(kMargin, kMargin, 216, 16);
    heading(1037, "Name", 27);
    m_pPattern = new QComboBox(this);
    SetDlgCtrlID(m_pPattern, 1048);
    m_pPattern->setEditable(true);
    // The box must not add typed text by itself; OnOK adds a pattern once a rename has succeeded.
    m_pPattern->setInsertPolicy(QComboBox::NoInsert);
    m_pPattern->setGeometry(kMargin, 47, 216, 22);
    m_pInsert = new QToolButton(this);
    SetDlgCtrlID(m_pInsert, 1067);
    m_pInsert->setText(QStringLiteral("Insert"));
    m_pInsert->setPopupMode(QToolButton::InstantPopup);
    m_pInsert->setGeometry(kMargin, 73, 80, 22);
    label("Start:", kMargin, 99);
    // The full int range allows negative starts, and a negative step to count down.
    m_pStart = spin(1026, kMargin + 40, 99, INT_MIN, INT_MAX);
    label("Step:", kMargin + 110, 99);
    m_pStep = spin(1027, kMargin + 150, 99, INT_MIN, INT_MAX);
    label("Digits:", kMargin, 125);
    m_pDigits = spin(1032, kMargin + 40, 125, 1, kMaxCounterDigits);

    heading(1038, "Search and Replace", 153);
    m_pCaseSensitive = new CQBCheckButton(QStringLiteral("Case Sensitive"), this);
    SetDlgCtrlID(m_pCaseSensitive, 1069);
    m_pCaseSensitive->move(kMargin, 173);
    label("Replace:", kMargin, 195);
    m_pFind = edit(1064, 195);
    label("With:", kMargin, 221);
    m_pReplaceWith = edit(1065, 221);

    heading(1039, "Extension", 249);
    m_pSpecificExt = new CQBCheckButton(QStringLiteral("Specific Extension"), this);
    SetDlgCtrlID(m_pSpecificExt, 1059);
    m_pSpecificExt->move(kMargin, 269);
    m_pExtPattern = new QLineEdit(this);
    SetDlgCtrlID(m_pExtPattern, 1055);
    m_pExtPattern->setGeometry(kMargin, 291, 216, 22);
    // Matches the unchecked Specific Extension box; OnExtensionChanged enables the field.
    m_pExtPattern->setEnabled(false);

    heading(1041, "Conflict", 319);
    label("Suffix:", kMargin, 339);
    m_pSuffix = edit(1068, 339);

    heading(1061, "Case", 367);
    m_pCase = new QComboBox(this);
    SetDlgCtrlID(m_pCase, 1057);
    m_pCase->setGeometry(kMargin, 387, 216, 22);

    heading(1042, "Preview", 415);
    m_pModel = new RenamePreviewModel(this);
    m_pPreview = new QTreeView(this);
    SetDlgCtrlID(m_pPreview, 1028);
    m_pPreview->setModel(m_pModel);
    m_pPreview->setRootIsDecorated(false);
    m_pPreview->setUniformRowHeights(true);
    m_pPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pPreview->setAllColumnsShowFocus(true);
    // A view does not own its delegate, so the parent argument is what gets it deleted.
    m_pPreview->setItemDelegate(new GridDelegate(m_pPreview));
    m_pPreview->setGeometry(kMargin, 435, 216, 200);

    m_pOK = new QPushButton(QStringLiteral("OK"), this);
    SetDlgCtrlID(m_pOK, kOkId);
    m_pOK->setGeometry(kMargin + 136, 643, 80, 24);
    resize(230, 674);

    connect(m_pPattern, &QComboBox::editTextChanged, this, &CDlgRename::OnPatternChanged);
    for (QSpinBox* box : {m_pStart, m_pStep, m_pDigits})
        connect(box, &QSpinBox::valueChanged, this, &CDlgRename::OnCounterChanged);
    connect(m_pExtPattern, &QLineEdit::textChanged, this, &CDlgRename::OnExtensionChanged);
    // clicked reports the user's own clicks, not a state set from code.
    connect(m_pSpecificExt, &QCheckBox::clicked, this, &CDlgRename::OnExtensionChanged);
    connect(m_pCase, &QComboBox::currentIndexChanged, this, &CDlgRename::BuildNewNames);
    for (QLineEdit* field : {m_pFind, m_pReplaceWith, m_pSuffix})
        connect(field, &QLineEdit::textChanged, this, &CDlgRename::BuildNewNames);
    connect(m_pCaseSensitive, &QCheckBox::clicked, this, &CDlgRename::BuildNewNames);
    connect(m_pPreview, &QTreeView::doubleClicked, this, &CDlgRename::OnPreviewDblClk);
    connect(m_pOK, &QPushButton::clicked, this, &CDlgRename::OnOK);
}

void CDlgRename::BuildInsertMenu() {
    m_pInsertMenu = new QMenu(this);
    auto add = [this](QMenu* menu, UINT command, const char* text) {
        QAction* action = menu->addAction(QLatin1String(text));
        action->setProperty("commandId", command);
        connect(action, &QAction::triggered, this, [this, command] { OnInsertTag(command); });
    };
    add(m_pInsertMenu, kPlainTags[0].command, kPlainTags[0].text);
    m_pInsertMenu->addSeparator();
    for (int tag = 1; tag <= 4; ++tag)
        add(m_pInsertMenu, kPlainTags[tag].command, kPlainTags[tag].text);
    m_pInsertMenu->addSeparator();
    for (const DatePopup& popup : kDatePopups) {
        QMenu* dates = m_pInsertMenu->addMenu(QLatin1String(popup.title));
        for (int form = 0; form < 9; ++form) {
            add(dates, popup.commands[form], kDateFormTexts[form]);
            // Separators behind "Date Time" and "D" set the combined form, the date forms and the
            // time forms apart.
            if (form == 0 || form == 4)
                dates->addSeparator();
        }
    }
    m_pInsertMenu->addSeparator();
    QMenu* image = m_pInsertMenu->addMenu(QStringLiteral("Image"));
    for (int tag = 5; tag <= 7; ++tag)
        add(image, kPlainTags[tag].command, kPlainTags[tag].text);
    // Runs once the menu is complete, so that all its entries are there to be given their texts.
    LoadLangText(m_pInsertMenu, QString());
    m_pInsert->setMenu(m_pInsertMenu);
}

bool CDlgRename::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    m_pCaseSensitive->SetCheckImages();
    m_pSpecificExt->SetCheckImages();
    BuildInsertMenu();
    // Filling the case box changes its index, which is connected to BuildNewNames; the flag keeps
    // those signals from rebuilding the preview.
    m_bPushing = true;
    m_pCase->clear();
    for (const CaseRule& rule : kCaseRules)
        m_pCase->addItem(RenameText(rule.key, rule.text));
    m_pCase->setCurrentIndex(0);
    QStringList headers;
    for (const PreviewColumn& column : kColumns)
        headers << RenameText(column.key, column.text);
    m_pModel->SetHeaders(headers);
    for (int column = 0; column < 3; ++column)
        m_pPreview->header()->resizeSection(column, kColumns[column].width);
    PushFields();
    m_bPushing = false;
    LoadHistory();
    return true;
}

void CDlgRename::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
    // The standard button takes the identifier section's text, which may be none.
    if (m_pOK->text().isEmpty())
        m_pOK->setText(QStringLiteral("OK"));
}

void CDlgRename::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    StretchToRight(m_pSelection, this);
    StretchToRight(m_pPattern, this);
    for (CQBSeparator* heading : m_headings)
        StretchToRight(heading, this);
    StretchToRight(m_pPreview, this);
    for (QWidget* field : {static_cast<QWidget*>(m_pFind), static_cast<QWidget*>(m_pReplaceWith),
                           static_cast<QWidget*>(m_pExtPattern), static_cast<QWidget*>(m_pSuffix),
                           static_cast<QWidget*>(m_pCase)})
        StretchToRight(field, this);
    MoveToRight(m_pOK, this);
}

// --- Fields ---

void CDlgRename::ReadFields() {
    m_nStart = m_pStart->value();
    m_nStep = m_pStep->value();
    m_nDigits = m_pDigits->value();
    m_strPattern = m_pPattern->currentText();
    m_strFind = m_pFind->text();
    m_strReplaceWith = m_pReplaceWith->text();
    m_bSpecificExt = m_pSpecificExt->isChecked();
    m_strExtPattern = m_pExtPattern->text();
    m_bCaseSensitive = m_pCaseSensitive->isChecked();
    m_strSuffix = m_pSuffix->text();
    // An empty box has index -1, which becomes 0, the rule that changes nothing.
    m_nCaseMode = qMax(0, m_pCase->currentIndex());
}

void CDlgRename::PushFields() {
    // The earlier state is put back at the end instead of false, so a call made while the flag is
    // already set, as in OnInitDialog, does not lift the guard too soon.
    const bool pushing = std::exchange(m_bPushing, true);
    m_pStart->setValue(m_nStart);
    m_pStep->setValue(m_nStep);
    // Keeps a digit count taken from a file name within the range of the box.
    m_pDigits->setValue(qBound(1, m_nDigits, kMaxCounterDigits));
    m_bPushing = pushing;
}

void CDlgRename::EnableControls(bool enable) {
    for (QWidget* control :
         QList<QWidget*>{m_pPattern, m_pInsert, m_pStart, m_pStep, m_pDigits, m_pSpecificExt,
                         m_pCaseSensitive, m_pFind, m_pReplaceWith, m_pSuffix, m_pCase, m_pPreview, m_pOK})
        control->setEnabled(enable);
    // The extension field also depends on its check box. When the panel is enabled with the box
    // unchecked, the field is left as it is.
    if (!enable)
        m_pExtPattern->setEnabled(false);
    else if (m_pSpecificExt->isChecked())
        m_pExtPattern->setEnabled(true);
}

// --- The selection ---

void CDlgRename::UpdateFromSelection() {
    QList<CItemFile*> selected;
    const int count = GetSelectedFiles(selected);
    QList<CItemFile*> renamable;
    // Null entries and files that cannot be renamed get no row, but the caption still counts the
    // whole selection: 5 selected files with 2 of them fixed show "5" above 3 rows.
    for (CItemFile* item : selected)
        if (item && item->CanRename())
            renamable.append(item);
    ShowItems(renamable, count);
}

void CDlgRename::ShowItems(const QList<CItemFile*>& items, int selectedCount) {
    m_listItems = items;
    m_pSelection->setText(GetLangText(QStringLiteral("ID_SELECTED"), QStringLiteral("TASKPANE"),
                                      QStringLiteral("%d item(s) selected"))
                              .replace(QLatin1String("%d"), QString::number(selectedCount)));
    // Must come before any names are built, because IsNameTaken compares against these sets.
    NoteBatchEntries();
    EnableControls(!m_listItems.isEmpty());
    QStringList names;
    for (CItemFile* item : m_listItems)
        names << item->GetFileName();
    m_pModel->SetCurrentNames(names);
    if (m_listItems.isEmpty()) {
        // Without files there is nothing to compose, and SetCurrentNames has already emptied the
        // preview.
        PushFields();
        return;
    }
    // The first file suggests the pattern, and applying it rebuilds the preview through
    // SetPatternText. When no pattern can be derived, the present one stays and the names are
    // rebuilt for the new files.
    if (!ApplyDerivedPattern(WithoutExtension(names.first())))
        BuildNewNames();
}

void CDlgRename::NoteBatchEntries() {
    m_batchPaths.clear();
    m_batchEntries.clear();
    for (CItemFile* item : m_listItems) {
        const QString path = item->GetPath();
        m_batchPaths.insert(path);
        QPair<quint64, quint64> entry;
        // A file that cannot be examined is still known by its path.
        if (StatEntry(path, entry))
            m_batchEntries.insert(entry);
    }
}

bool CDlgRename::ApplyDerivedPattern(const QString& name) {
    // -1 means that the name yielded no such value, and the field then keeps its own.
    int start = -1, digits = -1;
    const QString pattern = MakeCounterPattern(name, &start, &digits);
    if (pattern.isEmpty())
        return false;
    // PushFields writes start, step and digits together, so the current values are read first and
    // those the name does not supply survive.
    ReadFields();
    if (start != -1)
        m_nStart = start;
    if (digits != -1)
        m_nDigits = digits;
    // Must precede SetPatternText: OnPatternChanged reads the boxes back into the members and
    // would otherwise bring back the old start and digits.
    PushFields();
    SetPatternText(pattern);
    return true;
}

void CDlgRename::SetPatternText(const QString& pattern) {
    // Setting the same text sends no signal, yet the start or digits may be new, so the handler is
    // called directly. A different text reaches it through editTextChanged.
    if (m_pPattern->currentText() == pattern)
        OnPatternChanged();
    else
        m_pPattern->setEditText(pattern);
}

// --- Edits ---

void CDlgRename::OnPatternChanged() {
    if (!IsInitialized())
        return;
    ReadFields();
    // The parsed items are kept, so other edits can compose names without parsing the pattern
    // again.
    ParseRenamePattern(*this, m_strPattern, m_arrNameItems);
    BuildNewNames();
}

void CDlgRename::OnCounterChanged() {
    // PushFields sets three boxes one after another; reacting to the first would read the other
    // two before they are updated.
    if (!IsInitialized() || m_bPushing)
        return;
    ReadFields();
    // Counters take the new start, step and digits in place, in both the name and the extension,
    // so neither pattern is parsed again. The Kind test makes the cast valid.
    for (RenameInfos* items : {&m_arrNameItems, &m_arrExtItems})
        for (const auto& item : *items)
            if (item->Kind() == kCounter)
                static_cast<CounterInfo*>(item.get())->Configure(*this);
    BuildNewNames();
}

void CDlgRename::OnExtensionChanged() {
    if (!IsInitialized())
        return;
    ReadFields();
    // The check box's own enabled state stands for the panel's, so the field does not come alive
    // on a disabled panel.
    m_pExtPattern->setEnabled(m_bSpecificExt && m_pSpecificExt->isEnabled());
    // When the box is unchecked the old items may stay, because ComposeNewName then uses the
    // file's own extension.
    if (m_bSpecificExt)
        ParseRenamePattern(*this, m_strExtPattern, m_arrExtItems);
    BuildNewNames();
}

void CDlgRename::OnInsertTag(UINT command) {
    const QString tag = TagOf(command);
    QLineEdit* edit = m_pPattern->lineEdit();
    if (tag.isEmpty() || !edit)
        return;
    m_pPattern->setFocus();
    // insert replaces the selection as one undoable step and leaves the caret behind the tag.
    edit->insert(tag);
}

void CDlgRename::OnPreviewDblClk(const QModelIndex& index) {
    if (!index.isValid())
        return;
    // Column 0 is the current name, so a double click derives the pattern from that file instead
    // of the first.
    ApplyDerivedPattern(WithoutExtension(m_pModel->Text(index.row(), 0)));
}

// --- The preview ---

QString CDlgRename::ComposeNewName(CItemFile* item) {
    // The order matters: the extension joins before search and replace, and the case rule comes
    // last, so it also recases replaced text. "Photo1" with "JPG", replacing "jpg" by "JPEG"
    // without case and using rule 3, goes through "Photo1.JPG" and "Photo1.JPEG" to "photo1.jpeg".
    QString name = ComposeRenameText(m_arrNameItems, item);
    const QString ext = m_bSpecificExt ? ComposeRenameText(m_arrExtItems, item) : item->GetExt();
    if (!ext.isEmpty())
        name += QLatin1Char('.') + ext;
    if (!m_strFind.isEmpty())
        name = m_bCaseSensitive ? name.replace(m_strFind, m_strReplaceWith)
                                : RenameNames::ReplaceNoCase(name, m_strFind, m_strReplaceWith);
    return RenameNames::ApplyCaseRule(name, m_nCaseMode);
}

void CDlgRename::BuildNewNames() {
    if (!IsInitialized() || m_bPushing)
        return;
    ReadFields();
    // Without the reset, each rebuild would go on counting from where the last one stopped.
    ResetCounters(m_arrNameItems);
    ResetCounters(m_arrExtItems);
    QStringList newNames, finalNames;
    newNames.reserve(m_listItems.size());
    finalNames.reserve(m_listItems.size());
    // Composed in row order, since a counter moves on from file to file.
    for (CItemFile* item : m_listItems)
        newNames << ComposeNewName(item);
    // Maps a path to the row that claims it. Rows are settled from the top, so the first row to
    // want a name keeps it and later ones give way.
    m_finalPaths.clear();
    for (int row = 0; row < m_listItems.size(); ++row) {
        const QString folder = m_listItems[row]->GetFolder();
        const QString resolved = ResolveConflict(folder, newNames[row], row);
        finalNames << resolved;
        // Records the name in effect, which is the new name when no conflict form was needed,
        // before the next row is checked.
        m_finalPaths.insert(JoinName(folder, resolved.isEmpty() ? newNames[row] : resolved), row);
    }
    m_pModel->SetNames(newNames, finalNames);
}

// Empty when the new name is free (or is no name a file may take: OK refuses it, and the disk is
// never asked about it); otherwise the first free suffix form.
QString CDlgRename::ResolveConflict(const QString& folder, const QString& name, int row) const {
    auto isFree = [&](const QString& candidate) {
        const QString path = JoinName(folder, candidate);
        return !IsTakenByEarlierRow(path, row) && !IsNameTaken(path);
    };
    // The test for a valid name comes first, so that isFree does not look up an invalid one.
    if (!IsValidRenameTarget(name) || isFree(name))
        return QString();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= 0 ? name.left(dot) : name;
    const QString dotExt = dot >= 0 ? name.mid(dot) : QString();
    // If three files all become "trip.jpg" with suffix "_x" and none of these names is on disk,
    // row 0 keeps it, row 1 gets "trip_x.jpg" and row 2 gets "trip_x (1).jpg". With no suffix the
    // first candidate is the taken name itself, so numbering starts at once with "trip (1).jpg".
    QString candidate = stem + m_strSuffix + dotExt;
    // A candidate that is no valid name, for instance through a character in the suffix, ends the
    // search and is returned as it is; OnOK then refuses it.
    for (int number = 1; IsValidRenameTarget(candidate) && !isFree(candidate); ++number)
        candidate = QStringLiteral("%1%2 (%3)%4").arg(stem, m_strSuffix).arg(number).arg(dotExt);
    return candidate;
}

bool CDlgRename::IsNameTaken(const QString& path) const {
    if (m_batchPaths.contains(path))
        return false;
    QPair<quint64, quint64> entry;
    return StatEntry(path, entry) && !m_batchEntries.contains(entry);
}

// An exact comparison of paths against the rows settled so far in this rebuild.
bool CDlgRename::IsTakenByEarlierRow(const QString& path, int row) const {
    const auto found = m_finalPaths.constFind(path);
    return found != m_finalPaths.constEnd() && found.value() < row;
}

// Reads the names back from the model, so OK uses what the preview shows. An empty final name
// means that the new name stood without conflict.
QStringList CDlgRename::FinalNames() const {
    QStringList names;
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        const QString final = m_pModel->Text(row, 2);
        names << (final.isEmpty() ? m_pModel->Text(row, 1) : final);
    }
    return names;
}

// --- OK ---

void CDlgRename::OnOK() {
    WaitCursor wait;
    if (!m_pFileList || m_listItems.isEmpty())
        return;
    ReadFields();
    const QStringList names = FinalNames();
    // All names are checked before the first file is renamed, so one bad name leaves the whole
    // batch untouched.
    for (const QString& name : names) {
        if (IsValidRenameTarget(name))
            continue;
        const bool empty = _IsEmptyFileName(name);
        QBClamMsgBox(
            GetLangText(empty ? QStringLiteral("ID_RENAME_EMTPYNAME") : QStringLiteral("ID_RENAME_CHAR"),
                        QStringLiteral("ERR"),
                        empty ? QStringLiteral("A file name cannot be empty or begin with a dot.")
                              : QStringLiteral("A file name cannot begin with a blank or hold any of "
                                               "\\ / : * ? \" < > |.")));
        return;
    }
    // Copied beforehand, since a refresh during the rename could derive another pattern into
    // m_strPattern.
    const QString pattern = m_strPattern;
    if (m_pFileList->RenameItems(m_listItems, names)) {
        // Reordering the list can change the edit text and set off the pattern handler; the flag
        // keeps that from rebuilding the preview.
        const bool pushing = std::exchange(m_bPushing, true);
        PanelHistory::MoveToHead(m_pPattern, pattern);
        m_bPushing = pushing;
    }
    // Runs after a failed rename as well, because the rows and the noted paths may no longer match
    // the disk.
    UpdateFromSelection();
}

// --- History ---

void CDlgRename::LoadHistory() {
    const bool pushing = std::exchange(m_bPushing, true);
    PanelHistory(m_strProfileFile, m_strHistorySection, m_strHistoryKey).Load(m_pPattern, m_nMaxHistory);
    // Filling a combo box can place its first entry in the edit line. Clearing it leaves the
    // stored patterns as choices in the list and starts with no pattern.
    m_pPattern->setEditText(QString());
    m_bPushing = pushing;
}

void CDlgRename::SaveHistory() {
    // Stores at most m_nMaxHistory patterns, the same limit that loading uses.
    PanelHistory(m_strProfileFile, m_strHistorySection, m_strHistoryKey).Save(m_pPattern, m_nMaxHistory);
}
