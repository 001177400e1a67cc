/*
 * Chooses the kind of preview for an item and shows it in the child window of that kind. ShowItem
 * takes the item over, GetPreviewKind picks the kind, and SelectKind hides and empties the other
 * windows before the chosen one gets the item. Kind windows are made on first use and kept in
 * m_apKindWnd until the destructor. A command for a kind takes the same path through SelectKind
 * and then stores the choice for the file's extension. The context menus shared by the kind
 * windows are built and run here too.
 */
#include "Quorbel/browser/CPreviewWnd.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>

#include <utility>

#include "QBCommon/Paths.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CPrevHexWnd.h"
#include "Quorbel/browser/CPrevIEWnd.h"
#include "Quorbel/browser/CPrevImageWnd.h"
#include "Quorbel/browser/CPrevOfficeWnd.h"
#include "Quorbel/browser/CPrevRichEdit.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/picture/CMemDCEx.h"

namespace {

const QString kKindSection = QStringLiteral("PreviewType");

// The file's extension as "PreviewType" keys it.
QString KindKeyOf(CItemFile* item) {
    // Upper case matters because the lists are searched case-sensitively and the stored choice is
    // written and read under this same key.
    return _GetExtName(item->GetTargetPath()).toUpper();
}

// The lists are texts like ".DOC, .DOCX": the extension is looked for as a plain substring, so
// "TX" counts as text and "HT" as a web page.
bool InList(const QString& list, const QString& extension) {
    return list.contains(extension);
}

struct MenuEntry {
    UINT id;
    const char* text;
};

constexpr MenuEntry kFitEntries[] = {{32917, "Actual Size"}, {32918, "Fit Image"}};
// Ids and levels must agree with kPreviewZoomCommands in CPrevImageWnd.h: 33007 reads 150% here
// and stands for 1.5 there.
constexpr MenuEntry kZoomEntries[] = {
    {33030, "1000%"}, {33029, "700%"}, {33011, "500%"},      {33010, "400%"}, {33009, "300%"},
    {33008, "200%"},  {33007, "150%"}, {33001, "Zoom 100%"}, {33002, "70%"},  {33003, "50%"},
    {33004, "30%"},   {33005, "20%"},  {33006, "10%"},       {32930, "6%"},   {32932, "2%"},
};
// The text and hex menus' own entries; the tab shows the keys.
constexpr MenuEntry kTextEntries[] = {{57634, "&Copy\tCtrl+C"}, {32819, "Select A&ll\tCtrl+A"}};
constexpr MenuEntry kWallpaperEntries[] = {
    {33099, "Centered"}, {33100, "Tiled"}, {33101, "Fit to Desktop"}, {33102, "Restore"}};

void AddKindEntries(QMenu* menu) {
    for (const PreviewKindCommand& command : kPreviewKindCommands) {
        // Sets the default entry apart from those before it.
        if (command.kind == kPreviewDefault)
            menu->addSeparator();
        menu->addAction(QString::fromLatin1(command.text))->setProperty("commandId", command.id);
    }
}

void AddEntries(QMenu* menu, const MenuEntry* entries, int count, bool checkable) {
    for (int i = 0; i < count; ++i) {
        QAction* action = menu->addAction(QString::fromLatin1(entries[i].text));
        action->setProperty("commandId", entries[i].id);
        action->setCheckable(checkable);
    }
}

} // namespace

CPreviewWnd::CPreviewWnd(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Preview"));
    setProperty("controlId", 1);
    // Qt then erases nothing behind this window, so each spot must be covered by a kind window or
    // by paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    MapKindCommands();
}

CPreviewWnd::~CPreviewWnd() {
    // The kind windows go while the host is whole: the picture window waits for its worker,
    // processing events meanwhile.
    for (QWidget*& window : m_apKindWnd)
        delete std::exchange(window, nullptr);
    // Only now, since the kind windows were handed pointers to this item.
    m_pItem.reset();
}

bool CPreviewWnd::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QWidget::event(event);
}

// The first match wins: the stored choice, then a picture type, then the lists in the order below.
// With ignoreStored the answer comes from the file and the settings alone, which the default
// command needs.
int CPreviewWnd::GetPreviewKind(CItemFile* item, bool ignoreStored) {
    if (!item || item->IsFolder() || item->IsLinkToFolder())
        return kPreviewNone;
    const QString extension = KindKeyOf(item);
    // Every string contains the empty one, so a file without extension would otherwise match the
    // first list.
    if (extension.isEmpty())
        return kPreviewNone;
    const int stored = int(theSettings.GetSetting(kKindSection, extension, -1));
    // A stored choice returns before the office, PDF and audio/video switches are looked at, and a
    // stored kPreviewNone keeps the preview off.
    if (!ignoreStored && stored != kPreviewDefault)
        return stored;
    if (GetItemImageType(item) != 0)
        return kPreviewImage;
    if (InList(theSettings.m_strPreviewText, extension))
        return kPreviewText;
    if (InList(theSettings.m_strPreviewWeb, extension))
        return kPreviewWeb;
    if (InList(theSettings.m_strPreviewOther, extension))
        return kPreviewHex;
    if (InList(theSettings.m_strPreviewOffice, extension))
        return theSettings.m_nPreviewOffice ? kPreviewOffice : kPreviewNone;
    // PDF has no kind of its own; it goes to the web window.
    if (InList(theSettings.m_strPreviewPDF, extension))
        return theSettings.m_nPreviewPDF ? kPreviewWeb : kPreviewNone;
    if (InList(theSettings.m_strPreviewAudio, extension))
        return theSettings.m_nPreviewAV ? kPreviewAudio : kPreviewNone;
    if (InList(theSettings.m_strPreviewVideo, extension))
        return theSettings.m_nPreviewAV ? kPreviewVideo : kPreviewNone;
    return kPreviewNone;
}

double CPreviewWnd::GetImageZoom(CItemFile* item) {
    if (!item)
        return 0.0;
    // Makes the picture window if there is none yet, because the result depends on that window and
    // its zoom mode. The cast relies on MakeKindWindow creating a CPrevImageWnd for this kind.
    auto* window = static_cast<CPrevImageWnd*>(GetKindWindow(kPreviewImage));
    return ComputeFitZoom(item, window, window->IsFitMode(), window->GetFitMode(), false, window->GetZoom());
}

int CPreviewWnd::ShowItem(CItemFile* item) {
    // The window owns the item from here on, and the previous one is deleted.
    m_pItem.reset(item);
    if (!item) {
        ShowBackground();
        return 0;
    }
    SelectKind(GetPreviewKind(item, false));
    return 1;
}

int CPreviewWnd::SelectKind(int kind) {
    QWidget* window = GetKindWindow(kind);
    // Kinds without a window, such as audio and video, end at the background.
    if (kind != kPreviewNone && window) {
        ShowOnlyKind(kind);
        // QWidget and IPreview are unrelated bases of the kind windows, so only a dynamic_cast
        // gets from one to the other.
        dynamic_cast<IPreview*>(window)->ShowItem(m_pItem.get());
        m_bShowing = true;
    } else {
        ShowBackground();
    }
    return 1;
}

void CPreviewWnd::ShowBackground() {
    // Must be false before the repaint, or paintEvent returns without painting.
    m_bShowing = false;
    ShowOnlyKind(kPreviewNone);
    update();
}

QWidget* CPreviewWnd::KindWindowIfMade(int kind) const {
    return kind >= 0 && kind < kPreviewKindCount ? m_apKindWnd[size_t(kind)] : nullptr;
}

QWidget* CPreviewWnd::MakeKindWindow(int kind) {
    switch (kind) {
    case kPreviewImage:
        return new CPrevImageWnd(this);
    case kPreviewText:
        return new CPrevRichEdit(this);
    case kPreviewWeb:
        return new CPrevIEWnd(this);
    case kPreviewHex:
        return new CPrevHexWnd(this);
    case kPreviewOffice:
        return new CPrevOfficeWnd(this);
    default:
        return nullptr; // no window: the kind shows the background
    }
}

QWidget* CPreviewWnd::GetKindWindow(int kind) {
    if (kind < 0 || kind >= kPreviewKindCount)
        return nullptr;
    // A reference, so that the new window lands in the table itself. A kind without a window
    // leaves its entry null.
    QWidget*& entry = m_apKindWnd[size_t(kind)];
    if (entry)
        return entry;
    QWidget* window = MakeKindWindow(kind);
    if (window) {
        window->setProperty("controlId", kind + 1);
        // An explicit hide keeps the child from appearing along with its parent; only ShowOnlyKind
        // brings it up.
        window->hide();
        // resizeEvent reaches only windows that exist already, so a new one takes the current size
        // here.
        window->setGeometry(rect());
        entry = window;
    }
    return entry;
}

// Returns true only when the kind's window goes from hidden to shown; it makes no window. With
// kPreviewNone every window made so far is hidden and emptied.
bool CPreviewWnd::ShowOnlyKind(int kind) {
    for (int i = 0; i < kPreviewKindCount; ++i) {
        QWidget* window = m_apKindWnd[size_t(i)];
        if (i == kind || !window)
            continue;
        if (!window->isHidden())
            window->hide();
        // Runs for windows hidden before as well, so that none holds on to a file or a job; the
        // office window, for one, stops its conversion and deletes its copy.
        dynamic_cast<IPreview*>(window)->ShowItem(nullptr);
    }
    QWidget* window = KindWindowIfMade(kind);
    if (!window || !window->isHidden())
        return false;
    window->show();
    return true;
}

bool CPreviewWnd::StoreKindChoice(int kind) {
    if (!m_pItem)
        return false;
    theSettings.WriteSetting(kKindSection, KindKeyOf(m_pItem.get()), kind);
    return true;
}

// Audio and video share one switch, while office and PDF have one each.
bool CPreviewWnd::IsKindSwitchedOff() {
    if (!m_pItem)
        return false;
    const QString extension = m_pItem->GetExt().toUpper();
    return (InList(theSettings.m_strPreviewOffice, extension) && !theSettings.m_nPreviewOffice) ||
           (InList(theSettings.m_strPreviewPDF, extension) && !theSettings.m_nPreviewPDF) ||
           ((InList(theSettings.m_strPreviewAudio, extension) ||
             InList(theSettings.m_strPreviewVideo, extension)) &&
            !theSettings.m_nPreviewAV);
}

void CPreviewWnd::OnKindCommand(int kind) {
    switch (kind) {
    case kPreviewDefault:
        // The default is resolved to a real kind before it is stored: for a file found in the text
        // list, kPreviewText is written and not kPreviewDefault.
        kind = m_pItem ? GetPreviewKind(m_pItem.get(), true) : kPreviewNone;
        SelectKind(kind);
        break;
    case kPreviewNone:
        SelectKind(kPreviewNone);
        break;
    case kPreviewAudio:
    case kPreviewVideo:
        // Leaves before StoreKindChoice, so the preview and the stored choice stay as they were.
        return;
    default:
        SelectKind(kind);
        break;
    }
    StoreKindChoice(kind);
}

void CPreviewWnd::MapKindCommands() {
    for (const PreviewKindCommand& command : kPreviewKindCommands) {
        const int kind = command.kind;
        MapCommand(
            command.id, [this, kind](UINT) { OnKindCommand(kind); },
            [this, kind](CommandUI& ui) {
                const bool open = m_pItem && !IsKindSwitchedOff();
                // Turning the preview off needs only an item whose kind is not switched off; the
                // other entries also need a file. Testing open first keeps a null m_pItem from
                // being used.
                ui.Enable(kind == kPreviewNone ? open : open && m_pItem->IsFile());
            });
    }
}

LRESULT CPreviewWnd::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    switch (code) {
    case UM_PREVIEW_SET_KIND:
        OnKindCommand(int(wParam));
        return 1;
    case UM_PREVIEW_UPDATE_KIND:
        // lParam points to the sender's own CommandUI and is used only during this call.
        if (auto* ui = reinterpret_cast<CommandUI*>(lParam))
            ui->Enable(true);
        return 1;
    default:
        return 0;
    }
}

void CPreviewWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Hidden windows are resized too, so that one shown later fits at once.
    for (QWidget* window : m_apKindWnd)
        if (window)
            window->setGeometry(rect());
}

void CPreviewWnd::paintEvent(QPaintEvent* event) {
    if (m_bShowing)
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.setBackground(CShellListCtrl::ColorOf(theSettings.m_crBackground));
    CMemDCEx dc(&painter);
}

void CPreviewWnd::contextMenuEvent(QContextMenuEvent* event) {
    // Submenu 3 matches neither the text nor the picture part, which leaves the kinds alone.
    ShowPreviewMenu(this, this, 3, event->globalPos());
}

// --- Menu 402 ---------------------------------------------------------------------------------

QMenu* CreatePreviewMenu(int submenu, QWidget* parent) {
    auto* menu = new QMenu(parent);
    // 0 and 1 give the text and hex entries, 2 the picture's; any other number gives only the
    // kinds.
    if (submenu == 0 || submenu == 1) {
        AddEntries(menu, kTextEntries, int(std::size(kTextEntries)), false);
        menu->addSeparator();
    }
    if (submenu == 2) {
        AddEntries(menu, kFitEntries, int(std::size(kFitEntries)), true);
        AddEntries(menu->addMenu(QStringLiteral("Zoom")), kZoomEntries, int(std::size(kZoomEntries)), true);
        menu->addSeparator();
        AddEntries(menu->addMenu(QStringLiteral("Set as Wallpaper")), kWallpaperEntries,
                   int(std::size(kWallpaperEntries)), false);
        menu->addAction(QStringLiteral("P&roperties..."))->setProperty("commandId", 32806);
        menu->addSeparator();
    }
    AddKindEntries(menu->addMenu(QStringLiteral("View &Plugin")));
    // Comes last so that the submenus and their entries are already in the menu.
    LoadLangText(menu, QString());
    return menu;
}

namespace {

// Goes down into submenus without binding the entry that opens them; entries without a command id,
// such as separators, are passed over.
void BindAll(CommandActions* actions, QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->menu())
            BindAll(actions, action->menu());
        else if (const UINT id = CommandActions::CommandIdOf(action))
            actions->Bind(action, id);
    }
}

} // namespace

void ShowPreviewMenu(QWidget* window, CommandTarget* target, int submenu, QPoint globalPoint) {
    ShowTargetMenu(window, target, CreatePreviewMenu(submenu, window), globalPoint);
}

void ShowTargetMenu(QWidget* window, CommandTarget* target, QMenu* menu, QPoint globalPoint) {
    // Takes the menu over, which would otherwise stay with its parent after each use. Declared
    // before actions, it is destroyed after them, so the bindings go while the menu still exists.
    std::unique_ptr<QMenu> owned(menu);
    CommandActions actions([target] { return target; });
    BindAll(&actions, menu);
    // exec returns only once the menu has closed, so the entries must be enabled and ticked before
    // it.
    actions.UpdateAll();
    menu->exec(globalPoint);
    window->setFocus();
}
