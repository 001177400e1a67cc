/*
 * Lets the user copy or move the selected files to a folder chosen in a tree, typed, or picked
 * from a history. The choice in the tree is written into the destination box, and OK reads only
 * that box, so later typing overrides the tree. OK checks the folder, hands the work to the work
 * view, and only after success refreshes the main folder tree and puts the folder at the head of
 * the history. The history is loaded when the panel is initialised and saved when it is destroyed.
 */
#include "Quorbel/taskpane/CSendToFolderDlg.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>

#include "QBCommon/Folders.h"
#include "QBCommon/MessageBoxes.h"
#include "QBCommon/Paths.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CFolderWatcher.h"
#include "Quorbel/browser/CSendShellTreeCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/PanelHistory.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/CTaskButton.h"
#include "platform/Controls.h"
#include "platform/Messages.h"

namespace {

constexpr int kMargin = 7;
constexpr int kOkId = 1;
constexpr int kWidth = 216;

struct ConflictMode {
    const char* key;
    const char* text;
    int preset; // the conflict dialog's answer given in advance
};

// The position in this table is the index in the conflict box: OnInitDialog fills the box in this
// order and OnOK looks the preset up by the chosen index. A new mode needs only a new row here.
constexpr ConflictMode kConflictModes[] = {
    {"ID_CONFLICT_ASK", "Ask", kChoiceNone},
    {"ID_CONFLICT_RENAME_NEW", "Rename New", kChoiceRenameNewAll},
    {"ID_CONFLICT_RENAME_OLD", "Rename Old", kChoiceRenameOldAll},
    {"ID_CONFLICT_REPLACE", "Replace", kChoiceReplaceAll},
    {"ID_CONFLICT_SKIP", "Skip", kChoiceSkipAll},
};

} // namespace

CSendToFolderDlg::CSendToFolderDlg() : CTaskPanelDlg(353), m_nMaxHistory(theSettings.m_nMaxSendtoFolder) {
    m_strLangSection = QStringLiteral("DLG_SENDTOFOLDER");
    BuildControls();
}

CSendToFolderDlg::~CSendToFolderDlg() {
    // The history box is filled in OnInitDialog, so a panel that was not initialised has no list
    // of its own to write back.
    if (IsInitialized())
        SaveHistory();
}

void CSendToFolderDlg::BuildControls() {
    // Also gathers the separators in m_headings, which resizeEvent walks to stretch them.
    auto heading = [this](int id, const char* text, int y) {
        auto* separator = new CQBSeparator(QLatin1String(text), this);
        SetDlgCtrlID(separator, id);
        separator->setGeometry(kMargin, y, kWidth, 16);
        m_headings << separator;
    };
    m_pSelection = new QLabel(QStringLiteral("Selected item(s)"), this);
    SetDlgCtrlID(m_pSelection, 1040);
    m_pSelection->setGeometry(kMargin, kMargin, kWidth, 16);

    heading(1037, "Operation", 27);
    m_pCopy = new CQBRadioButton(QStringLiteral("Copy"), this);
    SetDlgCtrlID(m_pCopy, 1042);
    m_pCopy->move(kMargin, 47);
    m_pMove = new CQBRadioButton(QStringLiteral("Move"), this);
    SetDlgCtrlID(m_pMove, 1043);
    m_pMove->move(kMargin + 100, 47);
    m_pCopy->setChecked(true);

    heading(1038, "Destination", 73);
    m_pTree = new CSendShellTreeCtrl(this);
    SetDlgCtrlID(m_pTree, 1035);
    m_pTree->setGeometry(kMargin, 93, kWidth, 220);
    m_pNewFolder = new CTaskButton(QStringLiteral("New Folder"), this);
    SetDlgCtrlID(m_pNewFolder, 1036);
    m_pNewFolder->move(kMargin, 317);
    m_pNewFolder->SizeToContent();
    m_pDestination = new QComboBox(this);
    SetDlgCtrlID(m_pDestination, 1034);
    m_pDestination->setEditable(true);
    // Enter in the box adds no entry; a folder joins the list only through OnOK, once files have
    // gone there.
    m_pDestination->setInsertPolicy(QComboBox::NoInsert);
    m_pDestination->setGeometry(kMargin, 341, kWidth, 22);

    heading(1039, "Conflict", 371);
    m_pConflict = new QComboBox(this);
    SetDlgCtrlID(m_pConflict, 1046);
    m_pConflict->setGeometry(kMargin, 391, kWidth, 22);

    m_pOK = new QPushButton(QStringLiteral("OK"), this);
    SetDlgCtrlID(m_pOK, kOkId);
    m_pOK->setGeometry(kMargin + kWidth - 80, 421, 80, 24);
    resize(230, 452);

    // Connected after the controls exist but before the tree has a chosen folder, so the selection
    // made in OnInitDialog already passes through the slot.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, &CSendToFolderDlg::OnTreeSelChanged);
    // A new folder named in the tree is the destination under its new name.
    connect(m_pTree->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            &CSendToFolderDlg::OnTreeSelChanged);
    connect(m_pNewFolder, &QPushButton::clicked, this, &CSendToFolderDlg::OnNewFolder);
    connect(m_pOK, &QPushButton::clicked, this, &CSendToFolderDlg::OnOK);
}

bool CSendToFolderDlg::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    m_pCopy->SetRadioImages();
    m_pMove->SetRadioImages();
    // Carries over a mode that was set before the panel had a window.
    SetMoveMode(m_bMove);
    if (QTreeWidgetItem* root = m_pTree->topLevelItem(0)) {
        root->setExpanded(true);
        m_pTree->setCurrentItem(root);
    }
    // The tree signals only a change of its current item. The direct call covers a root that was
    // already current and a tree without any root.
    OnTreeSelChanged();
    LoadHistory();
    // Emptied first, so a repeated initialisation does not list the modes twice.
    m_pConflict->clear();
    for (const ConflictMode& mode : kConflictModes)
        m_pConflict->addItem(
            GetLangText(QLatin1String(mode.key), m_strLangSection, QLatin1String(mode.text)));
    // Each initialisation starts with asking; an earlier choice is not carried over.
    m_nConflictMode = 0;
    m_pConflict->setCurrentIndex(0);
    return true;
}

void CSendToFolderDlg::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
    // The standard button takes the identifier section's text, which may be none.
    if (m_pOK->text().isEmpty())
        m_pOK->setText(QStringLiteral("OK"));
    // Fits the button to its translated text, whose width may differ from the English one.
    m_pNewFolder->SizeToContent();
}

void CSendToFolderDlg::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    StretchToRight(m_pSelection, this);
    for (CQBSeparator* heading : std::as_const(m_headings))
        StretchToRight(heading, this);
    StretchToRight(m_pTree, this);
    StretchToRight(m_pDestination, this);
    MoveToRight(m_pNewFolder, this);
}

void CSendToFolderDlg::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape of the tree's label editor end the naming only; the editor lets them
    // travel on once it has taken them.
    if (m_pTree->IsEditing()) {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return;
        }
    }
    CTaskPanelDlg::keyPressEvent(event);
}

// --- Mode and selection ---

void CSendToFolderDlg::SetMoveMode(bool move) {
    // Stored even without a window; OnInitDialog passes it to the radio buttons later.
    m_bMove = move;
    if (!HasWindow())
        return;
    m_pMove->setChecked(move);
    m_pCopy->setChecked(!move);
}

// Not a pure query: with a window it first copies the radio buttons into m_bMove. If neither is
// checked, or there is no window, the stored mode answers.
bool CSendToFolderDlg::IsCopyMode() {
    if (HasWindow()) {
        if (m_pCopy->isChecked())
            m_bMove = false;
        else if (m_pMove->isChecked())
            m_bMove = true;
    }
    return !m_bMove;
}

void CSendToFolderDlg::UpdateFromSelection() {
    const int count = GetSelectedFileCount();
    // The count is put in by replacing the text %d, so a translation may place it anywhere. With 3
    // files the English text reads "3 item(s) selected".
    m_pSelection->setText(GetLangText(QStringLiteral("ID_SELECTED"), QStringLiteral("TASKPANE"),
                                      QStringLiteral("%d item(s) selected"))
                              .replace(QLatin1String("%d"), QString::number(count)));
    EnableControls(count > 0);
}

// The tree and the New Folder button are left out, so a destination can be prepared while nothing
// is selected.
void CSendToFolderDlg::EnableControls(bool enable) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pCopy, m_pMove, m_pDestination, m_pConflict, m_pOK})
        control->setEnabled(enable);
}

void CSendToFolderDlg::OnTreeSelChanged() {
    const auto* node = static_cast<const CSendShellTreeItem*>(m_pTree->currentItem());
    const ShellLocation* location = node ? node->Location() : nullptr;
    // Borrowed from the tree node, not copied, so it is good only while that node keeps its
    // location. It is set only when the location has both its absolute and its relative list, and
    // null otherwise.
    m_pidlTreeSelection = location && location->absolute && location->relative ? location->absolute : nullptr;
    // Without a current node the box keeps its text, so a typed folder survives.
    if (node)
        m_pDestination->setEditText(node->Path());
}

void CSendToFolderDlg::OnNewFolder() {
    m_pTree->NewFolder();
}

// --- OK ---

void CSendToFolderDlg::OnOK() {
    const WaitCursor wait;
    // An index of -1, when the box has no current entry, becomes 0 and so means asking; the upper
    // bound is 4 with the five modes of the table.
    m_nConflictMode = qBound(0, m_pConflict->currentIndex(), int(std::size(kConflictModes)) - 1);
    const int preset = kConflictModes[m_nConflictMode].preset;
    if (!m_pWorkView)
        return;
    const QString destination = m_pDestination->currentText();
    if (!CheckDestination(destination))
        return;
    // Read through IsCopyMode so that m_bMove follows what the user has just checked.
    const bool move = !IsCopyMode();
    // On failure the tree and the history stay as they were, and the destination remains in the
    // box for another try.
    if (!m_pWorkView->CopyOrMoveToFolder(destination, move, preset))
        return;
    RefreshFolderTree(destination);
    PanelHistory::MoveToHead(m_pDestination, destination, IsSameFolderPath);
    // A move can take the selected files away, so the count and the enabled state of the controls
    // are worked out again.
    if (move)
        UpdateFromSelection();
}

// Tells the user what is wrong with the folder and returns false, or returns true in silence. A
// relative path such as "exports/new" is refused as missing, because its meaning would depend on
// the current directory. Writing is tested by really creating a uniquely named file in the folder;
// the temporary object removes it again at the end of the condition. The order matters: the probe
// runs only for a folder already found to exist.
bool CSendToFolderDlg::CheckDestination(const QString& destination) const {
    QString key;
    QString english;
    if (!QDir::isAbsolutePath(destination) || !IsFolder(destination)) {
        key = QStringLiteral("ID_SENDTO_NO_FOLDER");
        english = QStringLiteral("The folder %s does not exist.");
    } else if (!_IsPathExist(destination, true) ||
               !QTemporaryFile(JoinedPath(destination, QStringLiteral(".quorbel-probe-XXXXXX"))).open()) {
        key = QStringLiteral("ID_SENDTO_READONLY");
        english = QStringLiteral("The folder %s cannot be written.");
    } else {
        return true;
    }
    QBAfxMessageBox(
        GetLangText(key, QStringLiteral("ERR"), english).replace(QLatin1String("%s"), destination));
    return false;
}

void CSendToFolderDlg::RefreshFolderTree(const QString& destination) const {
    // Without a folder tree window there is nothing to refresh.
    QObject* tree = GetAppServices()->GetFolderTreeWindow();
    if (!tree)
        return;
    // The tree's choice when the files went there, else the folder typed or taken from the history.
    const auto* node = static_cast<const CSendShellTreeItem*>(m_pTree->currentItem());
    // The box may have been retyped since the tree choice, so the node's list is used only when
    // its path still names the destination.
    if (m_pidlTreeSelection && node && node->Location() && IsSameFolderPath(node->Path(), destination)) {
        SendMessage(tree, UM_TREE_REFRESH_FOLDER, WPARAM(node->Location()->absolute), 0);
        return;
    }
    // This list belongs to this method and is freed right after the send, so the receiver must be
    // done with it, or have its own copy, when SendMessage returns. The path is cleaned first,
    // which turns "C:/a/../b" into "C:/b".
    LPITEMIDLIST typed = FolderIDListFromPath(QDir::cleanPath(destination));
    SendMessage(tree, UM_TREE_REFRESH_FOLDER, WPARAM(typed), 0);
    ShellFree(typed);
}

// --- History ---

void CSendToFolderDlg::LoadHistory() {
    // Must use the same file, section, key and limit as SaveHistory, or the saved list is not
    // found again.
    PanelHistory(m_strProfileFile, m_strHistorySection, m_strHistoryKey).Load(m_pDestination, m_nMaxHistory);
}

void CSendToFolderDlg::SaveHistory() {
    PanelHistory(m_strProfileFile, m_strHistorySection, m_strHistoryKey).Save(m_pDestination, m_nMaxHistory);
}
