/*
 * Turns typing, history choices and clicks around the crumbs into navigation or commands for the
 * tab. Text typed in the address field is matched against the entries of its folder, and Enter is
 * passed on as the combo's returnPressed signal. A chosen history row has its stored list decoded
 * and sent to the nearest message receiver above the bar, while the search box and most buttons go
 * through the bar's SendCommand. Both histories are saved from their rows after each addition and
 * read back up to the first missing text. Edit mode ends when the address combo loses the focus,
 * so the steps that move the focus come after those that need the typed text.
 */
#include "Quorbel/browser/CBreadcrumbFieldButtons.h"

#include <QDirIterator>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStyledItemDelegate>

#include "QBCommon/Formatting.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CACListWnd.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/shell/FrameMessages.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/BarFont.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/ProfileFile.h"
#include "platform/shell/ShellIcons.h"

namespace {

// The commands the indicators and the go button ask the tab for.
constexpr UINT kShowAllCommand = 32902;
constexpr UINT kAutoFilterAllCommand = 33613;
constexpr UINT kRefreshCommand = 32833;

// Where an address entry keeps its list (Base64) and its icon.
constexpr int kListRole = Qt::UserRole;
constexpr int kIconRole = Qt::UserRole + 1;
// Room at the left of the address field for the location icon.
constexpr int kIconMargin = 20;
constexpr int kTextIndent = 17;

using ProfileValues = QList<QPair<QString, QString>>;

// Number 0 is the top row. The address and search histories share these key names and are kept
// apart by their sections.
QString TextKey(int i) {
    return QStringLiteral("HistoryItem%1").arg(i);
}

QString DataKey(int i) {
    return QStringLiteral("HistoryItemData%1").arg(i);
}

// A missing key reads as an empty text, which the loading loops take as the end of the history.
QString ReadValue(const char* section, const QString& key) {
    return GetPrivateProfileString(QLatin1String(section), key, QString(), theApp.ProfileFile());
}

// The deletions of the stored entries from `from` on, up to the first missing text; with their
// list values when `withData`.
void AddStaleDeletions(ProfileValues& values, const char* section, int from, bool withData) {
    // With five entries stored and three just kept, from is 3: entries 3 and 4 are marked for
    // deletion and the missing text 5 ends the loop.
    for (int i = from; i < CBreadcrumbComboBoxButton::kMaxStored; ++i) {
        if (ReadValue(section, TextKey(i)).isEmpty())
            break;
        values.append({TextKey(i), QString()});
        if (withData)
            values.append({DataKey(i), QString()});
    }
}

void WriteValues(const char* section, const ProfileValues& values) {
    if (!values.isEmpty())
        WritePrivateProfileStrings(QLatin1String(section), values, theApp.ProfileFile());
}

// Delete, Backspace and Control with C, V, X or Z belong to a text field, not to the window's
// shortcuts.
bool IsFieldKey(const QKeyEvent* key) {
    if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)
        return true;
    // The keypad flag is masked out so that it can't spoil the comparison. Control with Shift and
    // Z doesn't match and stays with the window's shortcuts.
    const bool control = (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    return control && (key->key() == Qt::Key_C || key->key() == Qt::Key_V || key->key() == Qt::Key_X ||
                       key->key() == Qt::Key_Z);
}

bool KeepFieldKey(QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride || !IsFieldKey(static_cast<QKeyEvent*>(event)))
        return false;
    // Accepting a ShortcutOverride makes Qt deliver the key to the field as an ordinary key press
    // instead of firing a shortcut bound to it.
    event->accept();
    return true;
}

// Both Enter keys count, with or without Shift; Alt or Control rules them out.
bool IsPlainEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
}

// A list's small icon; the virtual location's icon of the text for an entry without a list.
QIcon LocationIcon(const QString& text, const QString& list) {
    // A list that doesn't decode, a negative icon index or a missing image list all fall through
    // to the virtual icon of the text.
    if (LPITEMIDLIST pidl = list.isEmpty() ? nullptr : PidlFromBase64(list)) {
        const int index = g_oShellHelper.GetFolderIcon(pidl, 0);
        g_oShellHelper.FreeITEMID(pidl);
        ShellImageList* small = g_oShellHelper.GetSysImageList(false);
        if (index >= 0 && small)
            return small->Icon(index);
    }
    return g_oResourceManager.GetVirtualPathInfo(text);
}

// The rows of the address history: the icon 1 pixel in, the text 17 pixels in, 2 pixels taller.
class HistoryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(2, 2);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        const QRect inner = option.rect.adjusted(1, 0, -1, 0);
        // Centres the icon in the row: in a row 20 pixels high it starts 2 pixels down.
        const QRect icon(inner.left(), inner.top() + (inner.height() - 16) / 2, 16, 16);
        index.data(kIconRole).value<QIcon>().paint(painter, icon);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The text starts 17 pixels right of the icon's left edge, which leaves one pixel after
        // the 16 of the icon.
        painter->drawText(inner.adjusted(kTextIndent, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }
};

// After a location is chosen the window takes the focus back, which returns the bar to its crumbs.
void FocusTheWindow(QWidget* field) {
    // Moving the focus off the address combo runs its focusOutEvent, and that ends edit mode. A
    // field that is its own window is left alone.
    if (QWidget* frame = field->window(); frame && frame != field)
        frame->setFocus(Qt::OtherFocusReason);
}

// The tab frame: the nearest parent that takes messages.
QWidget* MessageFrameOf(QWidget* widget) {
    // The search starts at the parent, so a widget that takes messages itself is not its own
    // frame. The cast goes by run-time type because MessageReceiver is a separate base beside
    // QWidget.
    for (QWidget* at = widget ? widget->parentWidget() : nullptr; at; at = at->parentWidget())
        if (dynamic_cast<MessageReceiver*>(at))
            return at;
    return nullptr;
}

} // namespace

// --- The address field --------------------------------------------------------------------

CBreadcrumbComboBoxEdit::CBreadcrumbComboBoxEdit(CBreadcrumbComboBoxButton* button, CBreadcrumbBar* bar)
    : QLineEdit(button), m_pButton(button), m_pBar(bar), m_pList(new CACListWnd(this)) {
    setTextMargins(kIconMargin, 0, 0, 0);
    m_pList->Init(this, bar);
    // textEdited reports the user's typing and not setText, so putting a completion or a location
    // into the field doesn't start another completion.
    connect(this, &QLineEdit::textEdited, this, &CBreadcrumbComboBoxEdit::OnTextChanged);
}

void CBreadcrumbComboBoxEdit::OnTextChanged(const QString& text) {
    // Completion needs the caret at the end: "/us" looks in "/", while "/u" is too short and
    // correcting the middle of a path hides the list.
    if (text.size() < kMinCompletion || cursorPosition() != text.size()) {
        m_pList->hide();
        return;
    }
    // Without a "/" lastIndexOf gives -1 and the folder is empty: nothing is read, and the search
    // runs over the entries of the last folder read.
    const QString folder = text.left(text.lastIndexOf('/') + 1);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        ReadDirectory(text);
    m_pList->FindString(-1, text);
}

void CBreadcrumbComboBoxEdit::ReadDirectory(const QString& path) {
    const QString folder = path.left(path.lastIndexOf('/') + 1);
    // Typing on within one folder reuses its entries, so a file created meanwhile isn't offered
    // until another folder has been read. A folder that gave no entries is read again each time.
    if (folder == m_strLastFolder && !m_pList->Source().isEmpty())
        return;
    const WaitCursor wait;
    m_strLastFolder = folder;
    QStringList source;
    // Without QDir::Hidden and QDir::System: no dot entries, sockets, pipes or broken links.
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString entry = folder + entries.fileName();
        // The full path goes into the list, so it can be matched against the whole typed text. The
        // "/" that marks a folder is taken off again by PutCompletion.
        source << (entries.fileInfo().isDir() ? entry + '/' : entry);
    }
    m_pList->SetSource(std::move(source));
}

// Reached from the key handlers of both the field and the combo. True means the key is used up and
// must not go on to QLineEdit or QComboBox.
bool CBreadcrumbComboBoxEdit::HandleKey(int key) {
    switch (key) {
    case Qt::Key_Escape:
        m_pList->hide();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_pList->hide();
        // The signal goes out before the focus moves, because losing the focus ends edit mode and
        // listeners may still need the typed text.
        emit m_pButton->returnPressed();
        m_pButton->hidePopup();
        FocusTheWindow(m_pButton);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // With no completion list on screen these keys are left to the caller: the combo steps
        // through its history with some of them.
        if (!m_pList->isVisible())
            return false;
        PutCompletion(m_pList->SelectByKey(key));
        return true;
    default:
        return false;
    }
}

void CBreadcrumbComboBoxEdit::PutCompletion(const QString& entry) {
    QString text = entry;
    // "/usr/" becomes "/usr", but the root "/" stays as it is.
    if (text.endsWith('/') && text.size() > 1)
        text.chop(1);
    setText(text);
    // setText resets the modified flag, so it is set again to let the completion count as an edit.
    setModified(true);
}

void CBreadcrumbComboBoxEdit::OnCompletionChosen() {
    // A message that arrives after the list was hidden leaves the field alone.
    if (m_pList->isVisible())
        PutCompletion(m_pList->GetSelectedString());
}

LRESULT CBreadcrumbComboBoxEdit::OnMessage(UINT code, WPARAM wParam, LPARAM) {
    if (code == UM_AC_UPDATE && wParam == CACListWnd::kChosen)
        OnCompletionChosen();
    return 0;
}

bool CBreadcrumbComboBoxEdit::event(QEvent* event) {
    // The order matters: the editing keys are claimed first, then bar messages are taken out, and
    // what remains gets the normal treatment.
    return KeepFieldKey(event) || DispatchMessageEvent(event, this) || QLineEdit::event(event);
}

void CBreadcrumbComboBoxEdit::keyPressEvent(QKeyEvent* event) {
    // Plain Enter goes to HandleKey even with the list hidden; other keys do so just while it is
    // shown.
    if ((m_pList->isVisible() || IsPlainEnter(event)) && HandleKey(event->key()))
        return;
    QLineEdit::keyPressEvent(event);
}

void CBreadcrumbComboBoxEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_pList->hide();
}

void CBreadcrumbComboBoxEdit::paintEvent(QPaintEvent* event) {
    // The base class paints first, or its background would cover the icon. The icon spans pixels 2
    // to 17, inside the 20 pixel margin.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    m_pBar->DrawLocationIcon(painter, QRect(2, 0, 16, height()));
}

// --- The address combo --------------------------------------------------------------------

CBreadcrumbComboBoxButton::CBreadcrumbComboBoxButton(CBreadcrumbBar* bar)
    : QComboBox(bar), m_pBar(bar), m_pEdit(new CBreadcrumbComboBoxEdit(this, bar)),
      m_nLimit(theSettings.m_nPathLimit) {
    setEditable(true);
    setLineEdit(m_pEdit);
    // The completion list offers the folder's entries; the history completes nothing.
    setCompleter(nullptr);
    // QComboBox must not add typed text on Enter by itself: such a row would have no list or icon
    // and would miss the trimming and the limit.
    setInsertPolicy(QComboBox::NoInsert);
    setFont(BarFont(false));
    setItemDelegate(new HistoryDelegate(this));
    // activated reports the user's choices, not setCurrentIndex, so SetText and LoadHistory don't
    // navigate. Stepping by keys does raise it, hence m_bKeyMove.
    connect(this, &QComboBox::activated, this, &CBreadcrumbComboBoxButton::OnHistoryChosen);
}

void CBreadcrumbComboBoxButton::SetText(const QString& text) {
    // The entry of that text becomes the current one: a field whose text names another entry than
    // the current one goes there when it loses the focus, as it does to its own list opening.
    const int entry = findText(text);
    // findText matches exactly, with case. When no row has the text, the current row stays and
    // just the field's text changes.
    if (entry >= 0)
        setCurrentIndex(entry);
    setEditText(text);
}

QString CBreadcrumbComboBoxButton::GetEditText() const {
    return currentText();
}

QString CBreadcrumbComboBoxButton::ItemList(int index) const {
    return itemData(index, kListRole).toString();
}

void CBreadcrumbComboBoxButton::SetItemList(int index, const QString& list) {
    // The row must already exist with its text, since the icon of an entry without a list is
    // looked up from that text. Call this again when the list changes, as the icon is worked out
    // here and kept.
    setItemData(index, list, kListRole);
    setItemData(index, LocationIcon(itemText(index), list), kIconRole);
}

void CBreadcrumbComboBoxButton::AddItem(const QString& text, LPCITEMIDLIST pidl) {
    if (text.trimmed().isEmpty())
        return;
    if (m_pEdit->text().isEmpty())
        m_pEdit->setText(text);
    // The new row is at 0 and has no list until this call, so saving has to come after it.
    SetItemList(InsertHistoryItem(text), PidlToBase64(pidl));
    SaveHistory();
}

int CBreadcrumbComboBoxButton::InsertHistoryItem(const QString& text) {
    const QString entry = text.trimmed();
    // With a limit of 3 and rows A, B, C, adding "b" gives b, A, B, C and then b, A, C; adding "D"
    // gives D, A, B. The search for the old row starts at 1 to spare the new one.
    insertItem(0, entry);
    for (int i = 1; i < count(); ++i)
        if (itemText(i).compare(entry, Qt::CaseInsensitive) == 0) {
            removeItem(i);
            break;
        }
    // A limit of zero or less still keeps the entry just inserted.
    while (count() > qMax(m_nLimit, 1))
        removeItem(qMax(m_nLimit, 1));
    setCurrentIndex(0);
    return 0;
}

void CBreadcrumbComboBoxButton::LoadHistory() {
    // clear() and the change of current row below also change the field, so what the user sees
    // there is set aside and put back last.
    const QString shown = m_pEdit->text();
    clear();
    if (!theApp.ProfileFile().isEmpty())
        for (int i = 0; i < m_nLimit; ++i) {
            const QString text = ReadValue(kSection, TextKey(i));
            if (text.isEmpty())
                break;
            addItem(text);
            // A damaged list leaves the entry without one: choosing it navigates by its text.
            const QString list = ReadValue(kSection, DataKey(i));
            // Decoding is just a test here: the row keeps the Base64 text, and the decoded list is
            // freed again.
            LPITEMIDLIST pidl = list.isEmpty() ? nullptr : PidlFromBase64(list);
            SetItemList(i, pidl ? list : QString());
            g_oShellHelper.FreeITEMID(pidl);
        }
    setCurrentIndex(-1);
    m_pEdit->setText(shown);
}

void CBreadcrumbComboBoxButton::SaveHistory() {
    if (theApp.ProfileFile().isEmpty())
        return;
    const int n = qMin(count(), m_nLimit + 1);
    ProfileValues values;
    for (int i = 0; i < n; ++i) {
        const QString list = ItemList(i);
        values.append({TextKey(i), itemText(i)});
        // An empty list is written as a null value, which deletes any list stored under that
        // number; otherwise the entry would pick up the list of the one that stood there before.
        values.append({DataKey(i), list.isEmpty() ? QString() : list});
    }
    // Removes what a longer earlier history left behind, so LoadHistory can't run on into old
    // entries.
    AddStaleDeletions(values, kSection, n, true);
    WriteValues(kSection, values);
}

void CBreadcrumbComboBoxButton::ClearHistory() {
    const QString shown = m_pEdit->text();
    // The rows go even when there is no profile to delete from; the text in the field survives.
    clear();
    m_pEdit->setText(shown);
    if (theApp.ProfileFile().isEmpty())
        return;
    ProfileValues values;
    AddStaleDeletions(values, kSection, 0, true);
    WriteValues(kSection, values);
}

void CBreadcrumbComboBoxButton::SetHistoryLimit(int limit) {
    m_nLimit = limit;
    // Rows are dropped from the end, the oldest first, and one stays even for a limit of zero.
    while (count() > qMax(m_nLimit, 1))
        removeItem(count() - 1);
}

bool CBreadcrumbComboBoxButton::ReloadHistory() {
    LoadHistory();
    return true;
}

void CBreadcrumbComboBoxButton::OnHistoryChosen(int index) {
    // Key steps raise activated as well; the flag keeps them from navigating.
    if (m_bKeyMove || index < 0)
        return;
    // The tab browses a copy: showing the location reorders this list, which frees its entries.
    const QString list = ItemList(index);
    LPITEMIDLIST pidl = list.isEmpty() ? nullptr : PidlFromBase64(list);
    SendMessage(MessageFrameOf(m_pBar), UM_BREADCRUMB_NAVIGATE, 0, LPARAM(pidl));
    // The list is freed as soon as SendMessage returns, so a receiver that needs it longer must
    // copy it.
    g_oShellHelper.FreeITEMID(pidl);
    hidePopup();
    FocusTheWindow(this);
}

void CBreadcrumbComboBoxButton::keyPressEvent(QKeyEvent* event) {
    // An editable QComboBox holds the focus for its field, so keys arrive here first. The
    // completion list and Enter get their turn before QComboBox could step through the history or
    // handle Enter itself.
    if ((m_pEdit->CompletionList()->isVisible() || IsPlainEnter(event)) && m_pEdit->HandleKey(event->key()))
        return;
    // Escape gives up the typing and returns the bar to its crumbs.
    if (event->key() == Qt::Key_Escape && !view()->isVisible()) {
        FocusTheWindow(this);
        m_pBar->SetEditMode(false);
        return;
    }
    // Stepping through the list by keys shows an entry without going there.
    m_bKeyMove = true;
    QComboBox::keyPressEvent(event);
    // The flag covers just the call above. Left set, it would make OnHistoryChosen ignore mouse
    // choices too.
    m_bKeyMove = false;
}

void CBreadcrumbComboBoxButton::focusOutEvent(QFocusEvent* event) {
    // The base class passes the loss of focus on to the field, which hides its completion list.
    QComboBox::focusOutEvent(event);
    // A click elsewhere returns the bar to its crumbs; its own list taking the focus does not.
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible())
        m_pBar->SetEditMode(false);
}

// --- The quick-search box -----------------------------------------------------------------

bool CBreadcrumbFindComboBoxEdit::event(QEvent* event) {
    return KeepFieldKey(event) || QLineEdit::event(event);
}

CBreadcrumbFindComboBoxButton::CBreadcrumbFindComboBoxButton(CBreadcrumbBar* bar, const QString& caption)
    : QComboBox(bar), m_pBar(bar) {
    setEditable(true);
    setLineEdit(new CBreadcrumbFindComboBoxEdit(this));
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setFont(BarFont(false));
    lineEdit()->setPlaceholderText(caption);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_bKeyMove || index < 0)
            return;
        // The command carries no text, so the chosen search must be in the box before it is sent.
        // Adding it also moves it to the top and saves.
        AddSearchItem(itemText(index));
        m_pBar->SendCommand(CBreadcrumbBar::kSearchCommand);
    });
}

void CBreadcrumbFindComboBoxButton::AddSearchItem(const QString& text) {
    if (text.isEmpty())
        return;
    // MatchFixedString ignores case: with "cats" and "dogs" listed, adding "Dogs" gives "Dogs",
    // "cats" and keeps the new spelling.
    const int old = findText(text, Qt::MatchFixedString);
    if (old >= 0)
        removeItem(old);
    insertItem(0, text);
    while (count() > kHistoryLimit + 1)
        removeItem(count() - 1);
    // Also puts the text into the field, which removing the old row may have changed.
    setCurrentIndex(0);
    SaveHistory();
}

void CBreadcrumbFindComboBoxButton::SaveHistory() {
    if (theApp.ProfileFile().isEmpty())
        return;
    const int n = qMin(count(), kHistoryLimit + 1);
    ProfileValues values;
    for (int i = 0; i < n; ++i)
        values.append({TextKey(i), itemText(i)});
    // Searches have no list values, so just their texts are deleted.
    AddStaleDeletions(values, kSection, n, false);
    WriteValues(kSection, values);
}

bool CBreadcrumbFindComboBoxButton::LoadHistory() {
    // Unlike the address combo, this doesn't keep the text in the field: the latest stored search
    // replaces it, or it ends up empty.
    clear();
    if (!theApp.ProfileFile().isEmpty())
        for (int i = 0; i < kHistoryLimit; ++i) {
            const QString text = ReadValue(kSection, TextKey(i));
            if (text.isEmpty())
                break;
            addItem(text);
        }
    setCurrentIndex(count() ? 0 : -1);
    return true;
}

QString CBreadcrumbFindComboBoxButton::GetSearchPath() const {
    // " cats " gives "QS:\cats"; blanks alone count as nothing typed.
    const QString text = currentText().trimmed();
    return text.isEmpty() ? QString() : QStringLiteral("QS:\\") + text;
}

QSize CBreadcrumbFindComboBoxButton::sizeHint() const {
    return QSize(150, QComboBox::sizeHint().height());
}

void CBreadcrumbFindComboBoxButton::keyPressEvent(QKeyEvent* event) {
    if (IsPlainEnter(event)) {
        // An empty box searches for nothing.
        if (!GetSearchPath().isEmpty())
            m_pBar->SendCommand(CBreadcrumbBar::kSearchCommand);
        // Enter ends here in both cases, so QComboBox doesn't handle it as well and raise
        // activated for a matching row.
        return;
    }
    // Stepping through old searches by keys must not start each of them; the activated handler
    // checks this flag.
    m_bKeyMove = true;
    QComboBox::keyPressEvent(event);
    m_bKeyMove = false;
}

CBreadcrumbIconButton::CBreadcrumbIconButton(CBreadcrumbBar* bar) : QToolButton(bar), m_pBar(bar) {
    setAutoRaise(true);
    // Without focus of its own, a click on the button doesn't pull the focus out of the address
    // field, which would end edit mode.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, bar, [bar] { bar->SetEditMode(true); });
}

QSize CBreadcrumbIconButton::sizeHint() const {
    // Four pixels lower than the style asks, but at least 18: 24 becomes 20, and 20 becomes 18.
    return QSize(26, qMax(QToolButton::sizeHint().height() - 4, 18));
}

void CBreadcrumbIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_pBar->DrawLocationIcon(painter, rect());
}

CBreadcrumbDropButton::CBreadcrumbDropButton(CBreadcrumbBar* bar) : QToolButton(bar) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setArrowType(Qt::DownArrow);
    connect(this, &QToolButton::clicked, bar, [bar] {
        if (QComboBox* combo = bar->GetAddressCombo()) {
            // Edit mode comes first, because the combo is the bar's field in that mode and its
            // list opens from it.
            bar->SetEditMode(true);
            combo->showPopup();
        }
    });
}

QSize CBreadcrumbDropButton::sizeHint() const {
    return QSize(20, 20);
}

CBreadcrumbGoButton::CBreadcrumbGoButton(CBreadcrumbBar* bar) : QToolButton(bar), m_pBar(bar) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // The mode is read at the time of the click, so one connection serves both uses: it takes the
    // typed address in edit mode and refreshes otherwise.
    connect(this, &QToolButton::clicked, bar,
            [this, bar] { bar->SendCommand(m_bEditMode ? CBreadcrumbBar::kComboCommand : kRefreshCommand); });
}

void CBreadcrumbGoButton::SetEditMode(bool edit) {
    m_bEditMode = edit;
    // The picture depends on the mode, so the button has to be painted again.
    update();
}

QSize CBreadcrumbGoButton::sizeHint() const {
    return QSize(16 + 8, 16 + 4);
}

void CBreadcrumbGoButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.rect = rect().adjusted(1, 0, -1, 0);
    // The raised panel appears just under the mouse or while pressed; at rest there is the
    // dividing line and the picture.
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Sunken))
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, 0, height() - 1);
    // The flag is the mode reversed: true outside edit mode, when a click refreshes.
    m_pBar->DrawImage(painter, !m_bEditMode, rect());
}

CBreadcrumbFilterButton::CBreadcrumbFilterButton(CBreadcrumbBar* bar, UINT command)
    : QToolButton(bar), m_nCommand(command) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::clicked, bar, [this, bar] {
        // m_nCommand names the indicator, not what it sends; the click translates it into the
        // matching "show all" command.
        bar->SendCommand(m_nCommand == CBreadcrumbBar::kFilterCommand ? kShowAllCommand
                                                                      : kAutoFilterAllCommand);
    });
}

QSize CBreadcrumbFilterButton::sizeHint() const {
    QSize size = QToolButton::sizeHint();
    size.rwidth() += 8;
    if (size.height() > 1)
        size.rheight() = qMax(size.height() - 4, fontMetrics().height() + 4);
    return size;
}

void CBreadcrumbFilterButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // drawRect reaches one pixel past the rectangle at the right and bottom, hence 2 there against
    // 1 at the left and top: a button 100 pixels wide gets its frame from pixel 1 to 98.
    const QRect frame = rect().adjusted(1, 1, -2, -2);
    painter.setPen(g_oResourceManager.m_penInnerBound.color().isValid()
                       ? g_oResourceManager.m_penInnerBound
                       : QPen(palette().color(QPalette::Mid)));
    painter.drawRect(frame);
    const QBrush fill =
        isDown() ? g_oResourceManager.m_brushHiliOuterBound : g_oResourceManager.m_brushHiliBackground;
    // Starts one pixel further in so that the frame just drawn isn't painted over. Without a brush
    // from the resource manager the palette's alternate base is used.
    painter.fillRect(frame.adjusted(1, 1, 0, 0),
                     fill.style() == Qt::NoBrush ? palette().brush(QPalette::AlternateBase) : fill);
    // Works on a copy, so the button's own text keeps its "&".
    QString caption = text();
    painter.setPen(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::PlaceholderText));
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, RemoveAnd(caption));
}
