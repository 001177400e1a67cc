/*
 * Edits the mouse gestures of two modes, browse and image, together with two switches kept
 * separately for each. The rows of the list are the working copy: column 0 holds the move letters,
 * its user data the command number, and column 1 a display name. Choosing a mode moves the page to
 * that mode's ini section and refills rows and switches. The buttons change rows in place, working
 * on the topmost selected one, and Delete takes the whole selection. SaveSettings rebuilds the
 * gesture list of the mode on show from the rows and leaves the other mode's list alone.
 */
#include "Quorbel/shell/CPropMouse.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/shell/CDlgCommands.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/OptionsApply.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CTaskButton.h"
#include "Quorbel/ui/ModalDialog.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kRowHeight = 24;
constexpr int kCell = 16;
// The move links are disabled once the gesture has this many letters; kMaxLetters is the separate
// limit that OnMove checks before it appends.
constexpr int kMaxMoves = 4;
constexpr int kMaxLetters = 8;
// Indexed by the value of SetOnShow, as are the gesture lists and switches in theSettings.
const QString kSections[] = {QStringLiteral("MouseGestureB"), QStringLiteral("MouseGestureV")};

// The menus' commands with the frame's texts, translated, in a menu bar of their own.
bool PickFromMenu(QWidget* owner, int menuId, UINT& id, QString& text) {
    // The bar is never shown. It owns the actions the dialog lists, so it is declared first and
    // outlives the dialog.
    QMenuBar bar;
    FillMenuBar(&bar, menuId, [&bar](UINT command) {
        auto* action = new QAction(FrameCommandText(command), &bar);
        action->setProperty("commandId", command);
        return action;
    });
    LoadLangText(&bar, QString());
    CDlgCommands dialog(bar.actions(), &CMainFrame::GetMessageString, owner);
    // A cancelled dialog, or one closed without a choice, leaves id and text as the caller set
    // them.
    if (RunModalDialog(&dialog) != QDialog::Accepted || !dialog.Chosen())
        return false;
    id = dialog.Chosen()->id;
    text = dialog.Chosen()->text;
    return true;
}

// One picker shared by all pages, created on first use with the menu dialog and replaced through
// SetCommandPicker.
CPropMouse::CommandPicker& Picker() {
    static CPropMouse::CommandPicker picker = PickFromMenu;
    return picker;
}

// Column 0: one 16-pixel cell per move letter from the left, its arrow centred in the row.
class GestureDelegate : public QStyledItemDelegate {
public:
    GestureDelegate(const CPropMouse& page, QObject* parent) : QStyledItemDelegate(parent), m_page(page) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Gives rows a height of 24, which leaves 4 pixels above and below a 16-pixel arrow.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The style draws the cell with its text removed, so background, selection and focus look
        // like those of other cells while the raw letters stay hidden under the arrows.
        QStyleOptionViewItem face = option;
        initStyleOption(&face, index);
        face.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &face, painter, widget);
        int x = option.rect.left();
        const int y = option.rect.top() + (option.rect.height() - kCell) / 2;
        for (QChar letter : index.data().toString()) {
            const int icon = CPropMouse::MoveIcon(letter);
            // A letter without an arrow is skipped and takes no space. The icons are looked up at
            // paint time, so nothing is drawn until OnInitDialog has loaded them.
            if (icon < 0 || icon >= m_page.MoveIcons().size())
                continue;
            painter->drawPixmap(x, y, m_page.MoveIcons()[icon]);
            x += kCell;
        }
    }

private:
    const CPropMouse& m_page;
};

} // namespace

// An empty picker restores the menu dialog.
void CPropMouse::SetCommandPicker(CommandPicker picker) {
    Picker() = picker ? std::move(picker) : CommandPicker(PickFromMenu);
}

CPropMouse::CPropMouse()
    : CQBMFCPropertyPage(428, QStringLiteral("Mouse Control"), QStringLiteral("DLG_MOUSEGESTURE"),
                         kSections[0]) {}

// The result is the cell of the icon strip: left 0, up 1, down 2, right 3. Other letters give -1,
// which the delegate skips.
int CPropMouse::MoveIcon(QChar letter) {
    switch (letter.unicode()) {
    case 'L':
        return 0;
    case 'U':
        return 1;
    case 'D':
        return 2;
    case 'R':
        return 3;
    default:
        return -1;
    }
}

// Gives 0 only for the first entry of an existing combo box; a missing box or an empty selection
// counts as 1.
int CPropMouse::SetOnShow() const {
    return m_pSet && m_pSet->currentIndex() == 0 ? 0 : 1;
}

void CPropMouse::MakeControls() {
    AddSeparator(QStringLiteral("Mouse Control"));
    m_pSet = new QComboBox(this);
    SetDlgCtrlID(m_pSet, kSetList);
    m_pSet->addItems({QStringLiteral("Browse mode"), QStringLiteral("Image mode")});
    Column()->addWidget(m_pSet);

    QGroupBox* group = AddGroup(1257, QStringLiteral("Mouse Guestures"));
    m_pList = new QTreeWidget(group);
    SetDlgCtrlID(m_pList, kGestureList);
    m_pList->setColumnCount(2);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setAllColumnsShowFocus(true);
    // The delegate keeps a reference to the page. It is a child of the list, which itself sits
    // inside the page.
    m_pList->setItemDelegate(new GestureDelegate(*this, m_pList));
    ColumnOf(group)->addWidget(m_pList, 1);

    auto* links = new QHBoxLayout;
    const struct {
        int id;
        const char* text;
        QChar letter;
    } moves[] = {{kUp, "U", u'U'}, {kLeft, "L", u'L'}, {kDown, "D", u'D'}, {kRight, "R", u'R'}};
    // The links are made in the order up, left, down, right, and the icons array in OnInitDialog
    // follows it.
    for (const auto& move : moves) {
        auto* link = new CTaskButton(QString::fromLatin1(move.text), group);
        SetDlgCtrlID(link, move.id);
        // Copied so that the lambda holds its own letter; the moves array is gone once this method
        // returns.
        const QChar letter = move.letter;
        connect(link, &QPushButton::clicked, this, [this, letter] { OnMove(letter); });
        m_moveLinks << link;
        links->addWidget(link);
    }
    const struct {
        int id;
        const char* text;
        void (CPropMouse::*handler)();
    } commands[] = {{kBack, "X", &CPropMouse::OnBack},
                    {kNew, "New", &CPropMouse::OnNew},
                    {kAction, "Action...", &CPropMouse::OnAction},
                    {kDelete, "Delete...", &CPropMouse::OnDelete}};
    for (const auto& command : commands) {
        auto* link = new CTaskButton(QString::fromLatin1(command.text), group);
        SetDlgCtrlID(link, command.id);
        connect(link, &QPushButton::clicked, this, command.handler);
        links->addWidget(link);
    }
    links->addStretch(1);
    ColumnOf(group)->addLayout(links);

    m_checks << MakeCheck(kEnable, QStringLiteral("Enable mouse guestures"))
             << MakeCheck(kTrail, QStringLiteral("Show mouse guestures trail"));
    for (QAbstractButton* check : m_checks)
        Column()->addWidget(check);
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CPropMouse::UpdateMoveLinks);
}

void CPropMouse::OnInitDialog() {
    CQBMFCPropertyPage::OnInitDialog();
    for (int id : {kNew, kAction, kDelete})
        static_cast<CTaskButton*>(GetDlgItem(this, id))->SizeToContent();
    const QImage strip = ResourceManager::LoadBitmap(429);
    // Four arrows, then the picture for the back button in cell 4.
    for (int i = 0; i < 5; ++i)
        m_icons << ResourceManager::StripCell(strip, i);
    // Translates link order to strip order: the first link is up, whose arrow is cell 1, and the
    // second is left, cell 0.
    const int icons[] = {1, 0, 2, 3};
    for (int i = 0; i < m_moveLinks.size(); ++i)
        m_moveLinks[i]->setIcon(m_icons.value(icons[i]));
    static_cast<CTaskButton*>(GetDlgItem(this, kBack))->setIcon(m_icons.value(4));
    m_pSet->setCurrentIndex(0);
    m_pList->setHeaderLabels(
        {GetLangText(QStringLiteral("ID_GESTURE"), m_strLangSection, QStringLiteral("Gesture")),
         GetLangText(QStringLiteral("ID_COMMAND"), m_strLangSection, QStringLiteral("Command"))});
    // The command column takes the rest of the width, however wide the page is shown.
    m_pList->setColumnWidth(0, 120);
    m_pList->header()->setStretchLastSection(true);
    // Called directly because the box already stands at 0 and would send no signal. Connecting
    // afterwards keeps the first fill from running twice.
    OnSetChange();
    connect(m_pSet, &QComboBox::currentIndexChanged, this, &CPropMouse::OnSetChange);
}

// Only the two switches are exchanged; the gestures are edited directly in the rows.
bool CPropMouse::DoDataExchange(bool save) {
    DDX_Check(save, m_checks[0], m_nRMouseGesture);
    DDX_Check(save, m_checks[1], m_nShowTrail);
    return true;
}

QString CPropMouse::CommandName(UINT id) {
    if (id == 0)
        return GetLangText(QStringLiteral("ID_NONE"), QStringLiteral("MENU"), QStringLiteral("None"));
    // Texts may hold a description and a short name split by a line break, and the part after the
    // break is used: "Open a file\nOpen" gives "Open". If nothing is left, the frame's menu text
    // takes over.
    QString text = GetLangText(id, QStringLiteral("IDSTR"));
    if (text.contains(u'\n'))
        text = text.section(u'\n', 1);
    if (text.isEmpty())
        text = FrameCommandText(id);
    // Drops the shortcut after the tab and the mnemonic marks, so "&Open\tCtrl+O" becomes "Open".
    return text.section(u'\t', 0, 0).remove(u'&');
}

void CPropMouse::OnSetChange() {
    const int set = SetOnShow();
    // Set before LoadSettings below, whose reads name no section of their own.
    m_strIniSection = kSections[set];
    m_pList->clear();
    const CGestureList& gestures = theSettings.m_gestureList[set];
    for (int i = 0; i < gestures.GetCount(); ++i) {
        const CGesture* gesture = gestures.GetAt(i);
        auto* row = new QTreeWidgetItem(m_pList, {gesture->m_strName, CommandName(UINT(gesture->m_nCmd))});
        // The number is kept beside the text because SaveSettings needs it and the translated name
        // cannot be turned back into it.
        row->setData(0, Qt::UserRole, gesture->m_nCmd);
    }
    LoadSettings();
    // Shows the freshly loaded switches, which otherwise would still display those of the previous
    // mode.
    UpdateData(false);
}

void CPropMouse::LoadSettings() {
    m_nRMouseGesture = GetIniInt(QStringLiteral("RMouseGesture"), kDefRMouseGesture);
    m_nShowTrail = GetIniInt(QStringLiteral("ShowTrail"), kDefShowTrail);
}

// Searches from the top, so with several rows selected the result depends on their position and
// not on the order of clicking.
QTreeWidgetItem* CPropMouse::FirstSelected() const {
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        if (m_pList->topLevelItem(i)->isSelected())
            return m_pList->topLevelItem(i);
    return nullptr;
}

void CPropMouse::ShowRow(QTreeWidgetItem* item) {
    m_pList->scrollToItem(item);
    item->setSelected(true);
    // NoUpdate moves the current row without touching the selection; ShowRow therefore adds to a
    // selection and never replaces it.
    m_pList->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    m_pList->setFocus();
}

void CPropMouse::UpdateMoveLinks() {
    const QTreeWidgetItem* row = FirstSelected();
    // With nothing selected the links keep their last state, and OnMove itself ignores a click
    // that has no row.
    if (!row)
        return;
    const bool enable = row->text(0).size() < kMaxMoves;
    for (CTaskButton* link : m_moveLinks)
        link->setEnabled(enable);
}

void CPropMouse::OnMove(QChar letter) {
    QTreeWidgetItem* row = FirstSelected();
    if (!row)
        return;
    const QString text = row->text(0);
    // A repeated move is refused, as a gesture is a series of changes in direction: "L" can become
    // "LU" but not "LL".
    if (text.size() < kMaxLetters && !text.endsWith(letter)) {
        row->setText(0, text + letter);
        ShowRow(row);
    }
    UpdateMoveLinks();
}

void CPropMouse::OnBack() {
    QTreeWidgetItem* row = FirstSelected();
    if (!row)
        return;
    // QString::chopped must not be asked for more characters than there are, so an empty gesture
    // chops 0.
    row->setText(0, row->text(0).chopped(qMin(qsizetype(1), row->text(0).size())));
    ShowRow(row);
    UpdateMoveLinks();
}

void CPropMouse::OnNew() {
    QTreeWidgetItem* after = FirstSelected();
    // Inserts below the topmost selected row, so with row 2 selected the new one becomes row 3;
    // with no selection it goes to the end.
    const int at = after ? m_pList->indexOfTopLevelItem(after) + 1 : m_pList->topLevelItemCount();
    auto* row = new QTreeWidgetItem({QString(), CommandName(0)});
    row->setData(0, Qt::UserRole, 0);
    m_pList->insertTopLevelItem(at, row);
    // Cleared first because ShowRow only adds; otherwise the old row could still be the topmost
    // selected one and receive the next moves.
    m_pList->clearSelection();
    ShowRow(row);
}

void CPropMouse::OnAction() {
    UINT id = 0;
    QString text;
    // Menu 128 serves browse mode and 130 image mode. The picker opens whether or not a row is
    // selected, and without one its result is dropped.
    if (!Picker()(this, SetOnShow() == 0 ? 128 : 130, id, text))
        return;
    if (QTreeWidgetItem* row = FirstSelected()) {
        row->setText(1, text);
        row->setData(0, Qt::UserRole, int(id));
    }
}

void CPropMouse::OnDelete() {
    if (!FirstSelected())
        return;
    const QString question =
        GetLangText(QStringLiteral("ID_CONFIRM"), m_strLangSection,
                    QStringLiteral("Are you sure you want to delete the selected item(s)?"));
    if (QBAfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;
    int first = -1;
    // Runs from the bottom so that removing a row does not shift those still to be checked. The
    // last index stored is the lowest one removed: deleting rows 1 and 3 leaves first at 1, where
    // the former row 2 now stands and gets selected. If the tail of the list was deleted, there is
    // no row at that index and nothing is selected.
    for (int i = m_pList->topLevelItemCount() - 1; i >= 0; --i)
        if (m_pList->topLevelItem(i)->isSelected()) {
            // Taking the item out of the list passes its ownership to the caller, hence the
            // delete.
            delete m_pList->takeTopLevelItem(i);
            first = i;
        }
    if (QTreeWidgetItem* row = m_pList->topLevelItem(first))
        ShowRow(row);
}

void CPropMouse::SaveSettings() {
    const int set = SetOnShow();
    CGestureList& gestures = theSettings.m_gestureList[set];
    // The list is emptied and rebuilt in row order, so deleted rows vanish and new ones keep their
    // place.
    gestures.Clean();
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_pList->topLevelItem(i);
        gestures.AddGesture(new CGesture(row->text(0), row->data(0, Qt::UserRole).toInt()));
    }
    // A failed write is reported, but the list in memory is already the new one and the switches
    // are still saved.
    if (!gestures.SaveGestureList())
        NoteFailedWrite(gestures.SettingsFile());
    WriteIniInt(QStringLiteral("RMouseGesture"), m_nRMouseGesture);
    WriteIniInt(QStringLiteral("ShowTrail"), m_nShowTrail);
    theSettings.m_nRMouseGesture[set] = m_nRMouseGesture;
    theSettings.m_nShowTrail[set] = m_nShowTrail;
    Apply().ApplyViewColors();
}

// Also empties the rows, as there are no default gestures. The stored list stays until
// SaveSettings runs, and then becomes empty for the mode on show.
void CPropMouse::ResetSettings() {
    m_nRMouseGesture = kDefRMouseGesture;
    m_nShowTrail = kDefShowTrail;
    m_pList->clear();
}
