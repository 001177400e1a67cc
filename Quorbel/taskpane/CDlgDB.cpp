/*
 * Shows the catalogue marks, texts and categories of the selected items and writes the user's
 * changes back to all of them. UpdateFromSelection merges the selection into m_info, and
 * ShowRecord puts that record into the controls with m_bUpdating raised around the text fields, so
 * that filling them does not count as editing. A click on a mark writes at once, while a text is
 * marked dirty as it is typed and written by CommitText on Return or when its field loses the
 * focus. Both ways end in WriteItems. The panel also scrolls its content itself, with m_nScrollPos
 * as the position everything else follows.
 */
#include "Quorbel/taskpane/CDlgDB.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include "QBCommon/Formatting.h"
#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CCatPropTreeCtrl.h"
#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/taskpane/CStaticMarks.h"
#include "Quorbel/taskpane/PanelColumn.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "platform/Controls.h"

namespace {

constexpr int kMargin = PanelColumn::kMargin;
constexpr int kLabelWidth = 60;
constexpr int kMarkHeight = 18;
constexpr int kEditHeight = 22;
constexpr int kTreeHeight = 150;
constexpr int kLine = 5;
// Height of the strip that stays in view when paging, so the reader keeps some context.
constexpr int kPageOverlap = 50;
// One notch of a usual wheel reports 120, which makes 20 pixels of scrolling.
constexpr int kWheelDivisor = 6;

// A field's numbers: its header and its edit.
struct FieldIds {
    UINT headerId;
    const char* header;
    UINT editId;
};
// Indexed by Field, like kFieldRecords and m_pEdits, so the three must keep the same order.
constexpr FieldIds kFieldIds[CDlgDB::kFields] = {
    {1038, "Tags", 1291}, {1041, "Author", 1287}, {1061, "Caption", 1288}, {1042, "Notes", 1021}};

// A field's state and agreed text in the selection's record.
struct FieldRecord {
    // Pointers to members let ShowRecord and CommitText treat the four fields alike, whichever
    // part of the record a field uses.
    int SelectionCatalogInfo::*state;
    QString SelectionCatalogInfo::*text;
};
constexpr FieldRecord kFieldRecords[CDlgDB::kFields] = {
    {&SelectionCatalogInfo::tagState, &SelectionCatalogInfo::tagText},
    {&SelectionCatalogInfo::authorState, &SelectionCatalogInfo::author},
    {&SelectionCatalogInfo::captionState, &SelectionCatalogInfo::caption},
    {&SelectionCatalogInfo::notesState, &SelectionCatalogInfo::notes}};

// The text with its "%d" placeholders filled in order.
QString FillCounts(QString text, std::initializer_list<int> counts) {
    for (int count : counts) {
        // The first placeholder left is always the next to fill, since the digits put in contain
        // no new one. With 5 and 2, "%d files (stacks: %d)" becomes "5 files (stacks: 2)". A
        // translation with fewer placeholders simply leaves the remaining counts out.
        const int at = text.indexOf(QLatin1String("%d"));
        if (at < 0)
            break;
        text.replace(at, 2, QString::number(count));
    }
    return text;
}

QString HeaderText(int files, int stacks) {
    const QString section = QStringLiteral("TASKPANE");
    // Stacks are mentioned only when the selection contains some.
    if (stacks > 0)
        return FillCounts(GetLangText(QStringLiteral("ID_SELECTED_STACK"), section,
                                      QStringLiteral("%d files (stacks: %d)")),
                          {files, stacks});
    return FillCounts(
        GetLangText(QStringLiteral("ID_SELECTED"), section, QStringLiteral("%d item(s) selected")), {files});
}

// A label at the left of a mark's row.
QLabel* RowLabel(QWidget* parent, UINT id, const char* text, int top) {
    auto* label = new QLabel(QLatin1String(text), parent);
    SetDlgCtrlID(label, int(id));
    label->setGeometry(kMargin + 4, top, kLabelWidth, kMarkHeight);
    return label;
}

} // namespace

CDlgDB::CDlgDB() : CTaskPanelDlg(446) {
    m_strLangSection = QStringLiteral("DLG_DB");
    BuildControls();
}

CDlgDB::~CDlgDB() = default;

void CDlgDB::BuildControls() {
    // All controls except the scroll bar sit on this inner widget, so scrolling moves one widget
    // instead of each control.
    m_pContent = new QWidget(this);
    m_pScrollBar = new QScrollBar(Qt::Vertical, this);
    m_pScrollBar->hide();
    // The bar reports a position but ScrollBy takes a distance, hence the difference from the
    // current position.
    connect(m_pScrollBar, &QScrollBar::valueChanged, this,
            [this](int value) { ScrollBy(value - m_nScrollPos); });

    PanelColumn column(m_pContent);
    m_pHeader = column.AddCaption(1040);
    m_separators << column.AddHeader(1037, "Organize");
    const int markLeft = kMargin + 4 + kLabelWidth;
    RowLabel(m_pContent, 1285, "Tagged:", column.Top());
    m_pTagged = new CStaticTagged(m_pContent);
    m_pTagged->setGeometry(markLeft, column.Top(), CStaticMark::kCell, kMarkHeight);
    column.Skip(kMarkHeight + 4);
    RowLabel(m_pContent, 1286, "Rating:", column.Top());
    m_pRating = new CStaticRating(m_pContent);
    m_pRating->setGeometry(markLeft, column.Top(), CStaticCells::kCells * CStaticMark::kCell, kMarkHeight);
    column.Skip(kMarkHeight + 4);
    RowLabel(m_pContent, 1292, "Color:", column.Top());
    m_pColor = new CStaticColor(m_pContent);
    m_pColor->setGeometry(markLeft, column.Top(), CStaticCells::kCells * CStaticMark::kCell, kMarkHeight);
    column.Skip(kMarkHeight + 4);
    SetDlgCtrlID(m_pTagged, 1289);
    SetDlgCtrlID(m_pRating, 1290);
    SetDlgCtrlID(m_pColor, 1293);
    // The tagged mark has a single cell, so the click position is dropped; rating and colour need
    // it to find the cell.
    connect(m_pTagged, &CStaticMark::clicked, this, [this] { OnClickTagged(); });
    connect(m_pRating, &CStaticMark::clicked, this, &CDlgDB::OnClickRating);
    connect(m_pColor, &CStaticMark::clicked, this, &CDlgDB::OnClickColor);

    for (int i = 0; i < kFields; ++i) {
        const Field field = Field(i);
        m_separators << column.AddHeader(kFieldIds[i].headerId, kFieldIds[i].header);
        auto* edit = new QLineEdit(m_pContent);
        SetDlgCtrlID(edit, int(kFieldIds[i].editId));
        edit->setGeometry(kMargin + 4, column.Top(), 200, kEditHeight);
        column.Skip(kEditHeight + 2);
        // The filter tells the panel when a field gains or loses the focus, which is when it is
        // emptied or committed.
        edit->installEventFilter(this);
        // The field is captured by value, so each connection keeps its own after the loop has
        // ended.
        connect(edit, &QLineEdit::textChanged, this, [this, field] { OnTextChanged(field); });
        connect(edit, &QLineEdit::returnPressed, this, [this, field] { CommitText(field); });
        m_pEdits[i] = edit;
    }
    m_separators << column.AddHeader(1039, "Categories");
    m_pCategories = new CCatPropTreeCtrl(m_pContent);
    SetDlgCtrlID(m_pCategories, 1035);
    m_pCategories->setGeometry(kMargin + 4, column.Top(), 200, kTreeHeight);
    m_nContentWidth = 220 + 2 * kMargin;
    // The full height of the content is fixed here; resizeEvent compares it with the panel's
    // height to decide whether scrolling is needed.
    m_nContentHeight = column.Top() + kTreeHeight + 10;
    m_pContent->setGeometry(0, 0, m_nContentWidth, m_nContentHeight);
    resize(m_nContentWidth, m_nContentHeight);
}

bool CDlgDB::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    m_fontNormal = font();
    // Bold italic sets the text for differing values apart from a real value that happens to read
    // the same.
    m_fontMultiple = m_fontNormal;
    m_fontMultiple.setWeight(QFont::Bold);
    m_fontMultiple.setItalic(true);
    m_nScrollPage = height() + 1;
    // From here on resizeEvent does its work; resizes that come earlier are ignored.
    m_bScrollReady = true;
    QPalette colours = m_pCategories->palette();
    colours.setColor(QPalette::Base, CShellListCtrl::ColorOf(theSettings.m_crBackground));
    colours.setColor(QPalette::Text, CShellListCtrl::ColorOf(theSettings.m_crText));
    m_pCategories->setPalette(colours);
    // There is no file list to pass yet. UpdateFromSelection calls InitTree again with the current
    // one.
    m_pCategories->InitTree(&m_info, nullptr);
    return true;
}

void CDlgDB::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
    // Kept in a member because ShowText needs it at each refresh, for every field whose items
    // differ.
    m_strMultiple =
        GetLangText(QStringLiteral("ID_MULTIVALUES"), m_strLangSection, QStringLiteral("Multiple Values"));
}

// --- Refresh ---

void CDlgDB::UpdateFromSelection() {
    int count = GetSelectedImageCount();
    // The tree is given the address of m_info, so the record is reset and filled in place and
    // never replaced by another object.
    m_pCategories->InitTree(&m_info, m_pFileList);
    m_info.Reset();
    int stacks = 0;
    if (m_nTabMode == 1 && m_pFileList) {
        m_pFileList->GetSelectionCatalogInfo(m_info);
        // The record's own count replaces the general one, so the header and the stack count come
        // from the same source.
        count = m_info.fileCount;
        stacks = m_info.stackCount;
    } else if (m_nTabMode == 2 && m_pImageWnd && m_pImageWnd->GetCurrentItem()) {
        CItemFile* item = m_pImageWnd->GetCurrentItem();
        // In image mode the record covers the one picture on display. The item is also appended,
        // because WriteItems writes to the items listed in the record.
        item->MergeCatalogInfo(&m_info);
        m_info.items.append(item);
    }
    m_pHeader->setText(HeaderText(count, stacks));
    ShowRecord(count);
}

void CDlgDB::ShowRecord(int count) {
    const bool any = count > 0;
    for (QWidget* control : {static_cast<QWidget*>(m_pTagged), static_cast<QWidget*>(m_pRating),
                             static_cast<QWidget*>(m_pColor), static_cast<QWidget*>(m_pCategories)})
        control->setEnabled(any);
    for (QLineEdit* edit : m_pEdits)
        edit->setEnabled(any);
    m_bUpdating = false;
    // A refresh shows what the catalogue holds, so text typed but not yet committed no longer
    // counts as a change.
    m_bAuthorDirty = m_bCaptionDirty = m_bNotesDirty = m_bTagsDirty = false;
    if (!any) {
        m_pTagged->SetValue(0);
        m_pRating->SetValue(0);
        m_pColor->SetValue(0);
        // Clearing the fields fires textChanged, which would otherwise mark them dirty and have an
        // empty text written later.
        m_bUpdating = true;
        for (QLineEdit* edit : m_pEdits) {
            edit->clear();
            edit->setFont(m_fontNormal);
        }
        m_bUpdating = false;
        m_pCategories->ClearCheckStates();
        return;
    }
    // A third state, 2, stands for items that are partly tagged.
    m_pTagged->SetValue(m_info.tagged == kMergeDiffers ? 2 : m_info.tagged);
    m_pRating->SetValue(m_info.rating);
    m_pColor->SetValue(m_info.color);
    m_bUpdating = true;
    for (int field = 0; field < kFields; ++field)
        ShowText(Field(field), m_info.*kFieldRecords[field].state, m_info.*kFieldRecords[field].text);
    // Runs after m_info has been filled, since the tree takes its check marks from the current
    // selection's record.
    m_pCategories->LoadCheckStates();
    m_bUpdating = false;
}

void CDlgDB::ShowText(Field field, int state, const QString& text) {
    QLineEdit* edit = m_pEdits[field];
    const bool differs = state == kMergeDiffers;
    edit->setText(differs ? m_strMultiple : text);
    edit->setFont(differs ? m_fontMultiple : m_fontNormal);
    // Setting a text leaves the cursor at its end; moving it to the front shows the beginning of a
    // long text.
    edit->setCursorPosition(0);
}

// --- Marks ---

void CDlgDB::OnClickTagged() {
    // Only a fully tagged selection is untagged. Mixed (2) and untagged (0) both become tagged, so
    // a second click is needed to clear a mixed selection.
    const int value = m_pTagged->Value() == 1 ? 0 : 1;
    // The mark changes before the write. If the write fails, the refresh in WriteItems puts the
    // old state back.
    m_pTagged->SetValue(value);
    WriteItems(
        [value](CDBManager2& db, const QList<CItemFile*>& items) { return db.SetItemsTagged(items, value); },
        CImageWnd::kTaggedIcon);
}

void CDlgDB::OnClickRating(int x) {
    // The cell under the click decides the new value, which then goes to all items of the record.
    const int value = CStaticCells::PickValueAtCursor(x);
    m_pRating->SetValue(value);
    WriteItems(
        [value](CDBManager2& db, const QList<CItemFile*>& items) { return db.SetItemsRating(value, items); },
        CImageWnd::kRatingIcon);
}

void CDlgDB::OnClickColor(int x) {
    // Works like the rating, with the cell standing for a colour.
    const int value = CStaticCells::PickValueAtCursor(x);
    m_pColor->SetValue(value);
    WriteItems(
        [value](CDBManager2& db, const QList<CItemFile*>& items) { return db.SetItemsColor(value, items); },
        CImageWnd::kColorIcon);
}

bool CDlgDB::WriteItems(const std::function<bool(CDBManager2&, const QList<CItemFile*>&)>& write, UINT icon) {
    CDBManager2* catalogue = CDBManager2::GetInstance();
    // The refresh after a failure rebuilds the record; the items stay the tab's.
    const QList<CItemFile*> items = m_info.items;
    if (!catalogue || items.isEmpty())
        return false;
    // The whole change goes through as one unit, so no item is left changed when another one
    // fails.
    if (catalogue->WriteAllOrNothing([&] { return write(*catalogue, items); })) {
        ShowWritten(items, icon);
        return true;
    }
    // The marks are read again first, because the refresh below merges its record from these
    // items.
    catalogue->ReadItemsMarks(items);
    QBStopMsgBox(GetLangText(QStringLiteral("ID_DB_WRITE_FAILED"), QStringLiteral("ERR"),
                             QStringLiteral("The catalogue could not be changed.")));
    UpdateFromSelection();
    // The items are redrawn after a failure too, since their marks have just been read again.
    ShowWritten(items, icon);
    return false;
}

void CDlgDB::ShowWritten(const QList<CItemFile*>& items, UINT icon) {
    // In browse mode the items are redrawn in the list. In image mode just the given icon is
    // updated, and an icon of 0, as the text fields pass, updates nothing.
    if (m_nTabMode == 1 && m_pFileList)
        m_pFileList->RedrawItemList(items);
    else if (m_nTabMode == 2 && m_pImageWnd && icon)
        m_pImageWnd->UpdateZoomControls(icon);
}

// --- Text fields ---

bool& CDlgDB::DirtyFlag(Field field) {
    // Returns a reference, so callers can both test and set the flag of a field.
    switch (field) {
    case kTags:
        return m_bTagsDirty;
    case kAuthor:
        return m_bAuthorDirty;
    case kCaption:
        return m_bCaptionDirty;
    default:
        return m_bNotesDirty;
    }
}

int CDlgDB::FieldState(Field field) const {
    return m_info.*kFieldRecords[field].state;
}

void CDlgDB::OnTextChanged(Field field) {
    // Text set by the panel itself arrives here as well, and the flag tells it apart from typing.
    if (!m_bUpdating)
        DirtyFlag(field) = true;
}

void CDlgDB::OnFieldFocus(Field field) {
    // Empties a field that shows the text for differing values, so that the user types into an
    // empty one. Text the user has already changed is kept.
    if (FieldState(field) != kMergeDiffers || DirtyFlag(field))
        return;
    // Without the flag this clearing would mark the field dirty, and merely passing through it
    // would write an empty text to all items.
    m_bUpdating = true;
    m_pEdits[field]->clear();
    m_pEdits[field]->setFont(m_fontNormal);
    m_bUpdating = false;
}

void CDlgDB::CommitText(Field field) {
    bool& dirty = DirtyFlag(field);
    // Return commits the text and the focus leaves later, so this test keeps the same text from
    // being written twice.
    if (!dirty)
        return;
    // Cleared before the write, because a message box after a failure may take the focus from the
    // field and bring the control back here.
    dirty = false;
    const QString text = m_pEdits[field]->text();
    bool written = false;
    switch (field) {
    case kTags:
        written = WriteTags(text);
        break;
    case kAuthor:
        written = WriteItems(
            [&](CDBManager2& db, const QList<CItemFile*>& items) { return db.SetItemsAuthor(text, items); },
            0);
        break;
    case kCaption:
        written = WriteItems(
            [&](CDBManager2& db, const QList<CItemFile*>& items) { return db.SetItemsCaption(text, items); },
            0);
        break;
    default:
        written = WriteItems(
            [&](CDBManager2& db, const QList<CItemFile*>& items) { return db.SetItemsNotes(text, items); },
            0);
        break;
    }
    // The items agree now: the field is no longer one to empty when it takes the focus.
    if (written) {
        m_info.*kFieldRecords[field].state = 0;
        m_info.*kFieldRecords[field].text = text;
    }
}

bool CDlgDB::WriteTags(const QString& text) {
    QStringList names;
    // The names are separated by commas. A text without names gives an empty list, which removes
    // the tags.
    SplitString(text, names, QStringLiteral(","), true);
    const bool written = WriteItems(
        [&](CDBManager2& db, const QList<CItemFile*>& items) {
            // Both calls run inside the same all-or-nothing write, so the tags and the mark that
            // an item has tags cannot disagree. The second call is skipped when the first fails.
            return db.SetItemsTags(names, items) && db.SetItemsHasTags(items, names.isEmpty() ? 0 : 1);
        },
        0);
    // The category pane's tag nodes follow, new names included, written or not.
    if (QObject* tree = GetAppServices()->GetCategoryTreeWindow())
        SendMessage(tree, UM_CATTREE_REFRESH);
    return written;
}

bool CDlgDB::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < kFields; ++i) {
        // At most one field matches, and other watched objects fall through to the base class.
        if (watched != m_pEdits[i])
            continue;
        if (event->type() == QEvent::FocusIn)
            OnFieldFocus(Field(i));
        else if (event->type() == QEvent::FocusOut)
            CommitText(Field(i));
    }
    // The focus events are only observed: the base class decides the result, so the edit still
    // handles them itself.
    return CTaskPanelDlg::eventFilter(watched, event);
}

// --- Scrolling ---

void CDlgDB::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    if (!m_bScrollReady)
        return;
    // Negative when the content is shorter than the panel. With a content of 600 and a height of
    // 400 it is 200.
    m_nScrollMax = m_nContentHeight - height();
    m_nScrollPage = height() + 1;
    // A panel that has grown may have less left to scroll: with a maximum of 200, a position of
    // 250 falls back to 200, and to 0 once everything fits.
    if (m_nScrollMax > 0 && m_nScrollPos > m_nScrollMax)
        m_nScrollPos = m_nScrollMax;
    else if (m_nScrollMax <= 0)
        m_nScrollPos = 0;
    // Changing the range or value would otherwise call ScrollBy through valueChanged in the middle
    // of the layout.
    const QSignalBlocker quiet(m_pScrollBar);
    m_pScrollBar->setRange(0, qMax(0, m_nScrollMax));
    m_pScrollBar->setPageStep(m_nScrollPage);
    m_pScrollBar->setSingleStep(kLine);
    m_pScrollBar->setValue(m_nScrollPos);
    // Shown or hidden before LayoutContent, which reserves the bar's width according to this
    // state.
    m_pScrollBar->setVisible(m_nScrollMax > 0);
    LayoutContent();
}

void CDlgDB::LayoutContent() {
    // isHidden tells whether the bar itself was hidden. Asking for visibility would also say no
    // while the panel is not on screen yet, and the width would be missing.
    const int barWidth = !m_pScrollBar->isHidden() ? m_pScrollBar->sizeHint().width() : 0;
    m_pScrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
    // The content is at least as high as the panel, so the category tree at its end can fill the
    // spare height. The stretching below measures against this geometry and must follow it.
    m_pContent->setGeometry(0, -m_nScrollPos, width() - barWidth, qMax(height(), m_nContentHeight));
    for (CQBSeparator* separator : std::as_const(m_separators))
        StretchToRight(separator, m_pContent);
    for (QLineEdit* edit : m_pEdits)
        StretchToRight(edit, m_pContent);
    StretchToRightBottom(m_pCategories, m_pContent);
}

void CDlgDB::ScrollBy(int delta) {
    // The target is kept between 0 and the maximum, with a negative maximum counting as 0, so
    // callers may pass any distance.
    const int target = qBound(0, m_nScrollPos + delta, qMax(0, m_nScrollMax));
    if (target == m_nScrollPos)
        return;
    m_nScrollPos = target;
    m_pContent->move(0, -m_nScrollPos);
    // The bar only follows here. Blocking its signal avoids a second pass through ScrollBy,
    // whether the move came from the bar, a key or the wheel.
    const QSignalBlocker quiet(m_pScrollBar);
    m_pScrollBar->setValue(m_nScrollPos);
}

void CDlgDB::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        // With a height of 400 the page is 401, so a key press moves 351 pixels. A panel lower
        // than the overlap would give a negative step and reverse the direction, so it stops at 0.
        const int page = qMax(0, m_nScrollPage - kPageOverlap);
        ScrollBy(event->key() == Qt::Key_PageDown ? page : -page);
        event->accept();
        return;
    }
    CTaskPanelDlg::keyPressEvent(event);
}

void CDlgDB::wheelEvent(QWheelEvent* event) {
    // Turning the wheel away from the user gives a positive angle and must move towards the top,
    // hence the minus sign.
    ScrollBy(-(event->angleDelta().y() / kWheelDivisor));
    // Accepted even when the end is reached, so the widget around the panel does not start
    // scrolling instead.
    event->accept();
}
