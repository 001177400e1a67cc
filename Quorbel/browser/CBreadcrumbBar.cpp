/*
 * Turns a location into a row of crumb buttons beside navigation buttons, an address field and a
 * search box, and passes clicks on as command numbers. OnCreate builds the fixed buttons first, so
 * m_buttons holds them in front and the crumbs behind, from index m_nFirstCrumb. SetPidl and
 * SetPath replace the stored location, hand one record per level to the crumbs through GiveCrumb
 * and normally end in FinishLocation, which updates the indicators, the address list and the
 * layout. Visibility is shared state: IsEditMode reads the address field's hidden flag, and
 * LayoutButtons reads and rewrites the hidden flags of the buttons, so the flags have to be set
 * before it runs.
 */
#include "Quorbel/browser/CBreadcrumbBar.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cstring>

#include "QBCommon/Formatting.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CBreadcrumbFieldButtons.h"
#include "Quorbel/browser/CBreadcrumbMenuButton.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/ui/BarFont.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/Commands.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"

namespace {

// The bar's own pictures: refresh, go, back, forward, up.
constexpr int kImagesResource = 423;
// The values are cell numbers in the strip and indexes into m_images; OnCreate loops up to
// kImageUp, so that one has to stay last.
enum BarImage { kImageRefresh, kImageGo, kImageBack, kImageForward, kImageUp };

// One provider shared by all bars. Being a local static, it is constructed on first use and does
// not depend on the order of static initialisation.
std::function<CCategoryTreeCtrl*()>& TreeProvider() {
    static std::function<CCategoryTreeCtrl*()> provider;
    return provider;
}

// A new list of the `bytes` bytes at `start` and a terminator.
LPITEMIDLIST ListOfBytes(const void* start, std::size_t bytes) {
    // With items of 20 and 30 bytes, SetPidl asks for 50 bytes from the start for the second
    // level's absolute list and for 30 bytes from offset 20 for its relative one.
    auto* list = static_cast<char*>(ShellAlloc(bytes + 2));
    if (list)
        std::memcpy(list, start, bytes);
    return reinterpret_cast<LPITEMIDLIST>(list);
}

// Filter names by the condition in the high 16 bits of a catalogue filter code (1 to 18).
struct FilterName {
    UINT command;
    const char* english;
};
// The position is the key: condition n is entry n - 1, so the order must stay as it is although
// the command numbers do not rise evenly.
const FilterName kCatalogueFilters[] = {
    {33493, "&Tagged"},       {33494, "U&ntagged"},    {33485, "All &Rated"}, {33486, "Rating &1"},
    {33487, "Rating &2"},     {33489, "Rating &3"},    {33490, "Rating &4"},  {33491, "Rating &5"},
    {33492, "&Unrated"},      {33495, "All &Colored"}, {33497, "&Red"},       {33498, "&Green"},
    {33499, "&Blue"},         {33500, "&Yellow"},      {33501, "&Purple"},    {33496, "Unc&olored"},
    {33709, "Uncatego&ried"}, {33710, "No Ta&gs"}};
// Searched from the top with the first matching bit winning, so a code with both 0x40 and 0x80 is
// named Images.
const struct {
    int bit;
    FilterName name;
} kTypeFilters[] = {{0x40, {33083, "Images"}},
                    {0x80, {33084, "Videos"}},
                    {0x100, {33085, "Sounds"}},
                    {0x200, {33346, "Archives"}}};

// A menu text without its shortcut marks: the "&" and an accelerator in brackets.
QString WithoutShortcut(const QString& text) {
    QString plain = _RemoveShortcutChar(text);
    return RemoveAnd(plain).trimmed();
}

} // namespace

CBreadcrumbBar::CBreadcrumbBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AddressBar"));
    setWindowTitle(QStringLiteral("Breadcrumb address control"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(BarFont(m_bDefaultGuiFont));
    OnCreate();
}

CBreadcrumbBar::~CBreadcrumbBar() {
    // The crumbs release their records before the location list goes.
    for (Button& button : m_buttons)
        if (auto* crumb = qobject_cast<CBreadcrumbMenuButton*>(button.widget))
            crumb->SetCrumb(nullptr);
    // The address field goes first: losing the focus as the children go, it would ask a bar that
    // is no longer one to leave edit mode.
    QWidget* combo = GetAddressCombo();
    // With the list empty, GetAddressCombo finds nothing, so a SetEditMode call made while the
    // field is being deleted returns at once. That is why the pointer is fetched beforehand.
    m_buttons.clear();
    delete combo;
    m_menuItems.clear();
    g_oShellHelper.FreeITEMID(m_pLocation);
}

// The order of the AddButton calls is the left-to-right order LayoutButtons walks in. The search,
// go and drop buttons and the indicators are the exceptions, as it places those separately.
void CBreadcrumbBar::OnCreate() {
    const QImage strip = ResourceManager::LoadBitmap(kImagesResource);
    for (int i = 0; i <= kImageUp; ++i)
        m_images << ResourceManager::StripCell(strip, i);
    AddCommandButton(kBackCommand, kImageBack, QStringLiteral("Back"));
    AddCommandButton(kForwardCommand, kImageForward, QStringLiteral("Forward"));
    AddCommandButton(kUpCommand, kImageUp, QStringLiteral("Up one Level"));
    auto* combo = new CBreadcrumbComboBoxButton(this);
    connect(combo, &CBreadcrumbComboBoxButton::returnPressed, this, [this] { SendCommand(kComboCommand); });
    AddButton(combo, kComboCommand);
    AddButton(new CBreadcrumbIconButton(this), kIconCommand);
    auto* header = new CBreadcrumbHeaderButton(kHeaderCommand, this);
    AddButton(header, kHeaderCommand);
    // The header stands for the desktop and the folded crumbs: its whole face opens its list.
    connect(header, &QToolButton::clicked, header, [header] {
        if (header->menu())
            header->showMenu();
    });
    // The header is the desktop, the empty list.
    LPITEMIDLIST desktop = g_oShellHelper.CreateITEMID(2);
    // The two arguments are separate lists, first the absolute one and then the one relative to
    // the parent; for the desktop both are empty and there is no parent folder.
    header->SetCrumb(CrumbInfo::Shell(nullptr, g_oShellHelper.CopyITEMID(desktop), desktop));
    header->SetDropDown(CrumbTemplatePopup(kHeaderCommand));
    header->ShowArrow(true);
    AddButton(new CBreadcrumbFilterButton(this, kFilterCommand), kFilterCommand);
    AddButton(new CBreadcrumbFilterButton(this, kAutoFilterCommand), kAutoFilterCommand);
    AddButton(new CBreadcrumbDropButton(this), kDropCommand);
    AddButton(new CBreadcrumbGoButton(this), kGoCommand);
    const QString caption = GetLangText(QStringLiteral("ID_QUICK_SEARCH"), QStringLiteral("QUORBEL"),
                                        QStringLiteral("Quick Search"));
    AddButton(new CBreadcrumbFindComboBoxButton(this, caption), kSearchCommand);
    // Eleven buttons have been added by now, so crumb n sits at index 11 + n. A fixed button added
    // after this line would be taken for a crumb position.
    m_nFirstCrumb = int(m_buttons.size());
    SetEditMode(false);
}

QToolButton* CBreadcrumbBar::AddCommandButton(UINT command, int image, const QString& tip) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    // A click here leaves the keyboard focus where it was, for example in the address field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    button->setIcon(QIcon(m_images.value(image)));
    button->setToolTip(tip);
    connect(button, &QToolButton::clicked, this, [this, command] { SendCommand(command); });
    AddButton(button, command);
    return button;
}

// Appending may move the vector's storage, so a Button reference must not be kept across a call
// that can add a crumb.
void CBreadcrumbBar::AddButton(QWidget* widget, UINT command) {
    widget->setProperty("commandId", command);
    m_buttons.push_back({widget, command, QRect()});
}

// The popup is created with just a marker entry, and the filler is called anew at every opening.
// The crumbCommand property tells the filler which crumb the popup belongs to.
QMenu* CBreadcrumbBar::CrumbTemplatePopup(UINT command) {
    auto* popup = new QMenu(this);
    popup->setProperty("crumbCommand", command);
    QAction* marker = popup->addAction(QStringLiteral("PATH"));
    marker->setProperty("commandId", kCrumbMarkerCommand);
    connect(popup, &QMenu::aboutToShow, this, [this, popup] {
        if (m_popupFiller)
            m_popupFiller(popup);
    });
    return popup;
}

// A sink, once set, decides alone: its false is returned without trying the parents. Without one
// the search stops at the nearest CommandTarget above the bar, whatever that target answers.
bool CBreadcrumbBar::SendCommand(UINT id) {
    if (m_commandSink)
        return m_commandSink(id);
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* target = dynamic_cast<CommandTarget*>(widget))
            return target->RouteCommand(id);
    return false;
}

void CBreadcrumbBar::SetCategoryTreeProvider(std::function<CCategoryTreeCtrl*()> provider) {
    TreeProvider() = std::move(provider);
}

// Has to run while the nodes still exist, because it climbs from each crumb's node through its
// parents. If B goes from the chain A > B > C, the crumbs of B and C lose their node and A keeps
// its own; the records themselves stay.
void CBreadcrumbBar::ForgetTreeNodes(HTREEITEM node) {
    for (CBreadcrumbMenuButton* crumb : findChildren<CBreadcrumbMenuButton*>())
        if (CrumbInfo* record = crumb->GetCrumb())
            for (HTREEITEM at = record->treeNode; at; at = at->parent())
                if (at == node) {
                    record->treeNode = nullptr;
                    break;
                }
}

// A provider that is set has the last word, even when it returns null; the window is searched only
// when there is none.
CCategoryTreeCtrl* CBreadcrumbBar::CategoryTree() const {
    if (TreeProvider())
        return TreeProvider()();
    return window() ? window()->findChild<CCategoryTreeCtrl*>() : nullptr;
}

// --- Locations -------------------------------------------------------------------------------

void CBreadcrumbBar::ForgetIcon() {
    // An index of -1 and a cleared m_bIconLooked both mean "not looked up yet", so
    // DrawLocationIcon asks again for the new location.
    m_nIconIndex = -1;
    m_locationIcon = QIcon();
    m_bIconLooked = false;
}

// Crumb buttons are reused between locations. An earlier location may have taken this one's
// drop-down away because it was the last level, so a missing one is made again here.
bool CBreadcrumbBar::GiveCrumb(int level, std::unique_ptr<CrumbInfo> record) {
    CBreadcrumbMenuButton* crumb = GetCrumbButton(level);
    if (!crumb)
        return false; // the record goes with this call
    if (!crumb->DropDown())
        crumb->SetDropDown(CrumbTemplatePopup(crumb->Command()));
    crumb->setHidden(false);
    crumb->SetCrumb(std::move(record));
    crumb->ShowArrow(true);
    return true;
}

// Copies the list and cuts it into one crumb per item, each record holding the absolute list up to
// its level, its own item alone and the folder that contains it. The name is not worked out here;
// GetLocationText does that on demand.
void CBreadcrumbBar::SetPidl(LPCITEMIDLIST pidl, int filterCode, const QString& autoFilter) {
    if (!pidl)
        return;
    g_oShellHelper.FreeITEMID(m_pLocation);
    m_pLocation = g_oShellHelper.CopyITEMID(pidl);
    m_strLocation.clear();
    m_nFilterCode = filterCode;
    m_strAutoFilter = autoFilter;
    ForgetIcon();
    m_nCrumbsInUse = 0;
    // An empty list is the desktop. The loop below would stop before its first level, so this case
    // gets its single crumb here.
    if (ReadItemSize(m_pLocation) == 0) {
        if (GiveCrumb(0, CrumbInfo::Shell(nullptr, g_oShellHelper.CopyITEMID(m_pLocation),
                                          g_oShellHelper.CopyITEMID(m_pLocation))))
            m_nCrumbsInUse = 1;
        FinishLocation(m_pLocation);
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(m_pLocation);
    std::shared_ptr<const ShellFolder> parent = ShellFolder::Desktop();
    CrumbInfo* previous = nullptr;
    std::size_t offset = 0;
    // Each item starts with its 16-bit size, which counts the whole item, and a size of 0 ends the
    // list. Items of 20 and 30 bytes are read at offsets 0 and 20; the size at offset 50 is 0,
    // leaving two crumbs in use.
    for (int level = 0; quint16 size = ReadItemSize(bytes + offset); ++level) {
        if (previous) {
            // Level 0 lies in the desktop folder. Each later level's folder is reached by binding
            // the previous level's folder to the previous item, so the levels have to be handled
            // in order.
            parent = previous->parentFolder->BindToObject(previous->relative);
            if (!parent) {
                // The levels that could be bound stay; nothing of the location before them
                // is left among them.
                HideUnusedCrumbs();
                // This exit bypasses FinishLocation: the address is shown in the field but not
                // added to its list.
                if (CBreadcrumbComboBoxButton* combo = GetAddressCombo())
                    combo->SetText(GetLocationText());
                LayoutButtons();
                return;
            }
        }
        auto record =
            CrumbInfo::Shell(parent, ListOfBytes(bytes, offset + size), ListOfBytes(bytes + offset, size));
        // The pointer is taken before the record is moved into the crumb, which keeps it alive for
        // the next round to read through previous.
        CrumbInfo* kept = record.get();
        offset += size;
        if (!GiveCrumb(level, std::move(record)))
            break;
        previous = kept;
        ++m_nCrumbsInUse;
    }
    // A last level without sub-folders has nothing to drop down, so it loses its popup and arrow
    // until GiveCrumb supplies them again.
    if (CBreadcrumbMenuButton* last = m_nCrumbsInUse ? GetCrumbButton(m_nCrumbsInUse - 1) : nullptr) {
        const CrumbInfo* record = last->GetCrumb();
        if (record && record->parentFolder &&
            !(record->parentFolder->GetAttributesOf(record->relative, SFGAO_HASSUBFOLDER) &
              SFGAO_HASSUBFOLDER)) {
            last->SetDropDown(nullptr);
            last->ShowArrow(false);
        }
    }
    FinishLocation(m_pLocation);
}

// Does nothing for an empty path or without a category tree. A path that is neither in the tree
// nor a quick search leaves no crumbs, but is still shown in the address field and added to its
// list.
void CBreadcrumbBar::SetPath(const QString& path, int filterCode, const QString& autoFilter) {
    CCategoryTreeCtrl* tree = CategoryTree();
    if (path.isEmpty() || !tree)
        return;
    g_oShellHelper.FreeITEMID(m_pLocation);
    // A null list marks the location as a virtual path: GetLocationText then returns m_strLocation
    // as given, and DrawLocationIcon skips the shell's icons.
    m_pLocation = nullptr;
    m_strLocation = path;
    ForgetIcon();
    m_nFilterCode = filterCode;
    m_strAutoFilter = autoFilter;
    m_nCrumbsInUse = 0;
    if (HTREEITEM node = tree->FindItemByPath(path)) {
        QList<HTREEITEM> levels;
        // Climbs from the node to its root and puts each parent in front, so the list runs from
        // the outermost level to the node itself.
        for (HTREEITEM at = node; at; at = at->parent())
            levels.prepend(at);
        for (HTREEITEM level : std::as_const(levels))
            if (GiveCrumb(m_nCrumbsInUse, CrumbInfo::Catalogue(level, level->text(0))))
                ++m_nCrumbsInUse;
        if (node->childCount() == 0 && m_nCrumbsInUse > 0) {
            CBreadcrumbMenuButton* last = GetCrumbButton(m_nCrumbsInUse - 1);
            last->SetDropDown(nullptr);
            last->ShowArrow(false);
        }
    } else if (path.startsWith(QLatin1String("QS:\\"))) {
        // Drops the four characters of the prefix, so "QS:\cats" gives "cats".
        const QString text = path.mid(4);
        // Does the work of GiveCrumb by hand, because a search has no levels below it and its
        // crumb gets neither popup nor arrow.
        if (CBreadcrumbMenuButton* crumb = GetCrumbButton(0)) {
            crumb->SetDropDown(nullptr);
            crumb->setHidden(false);
            crumb->SetCrumb(CrumbInfo::Catalogue(nullptr, text));
            crumb->ShowArrow(false);
            m_nCrumbsInUse = 1;
        }
        if (CBreadcrumbFindComboBoxButton* search = GetSearchButton())
            search->AddSearchItem(text);
    }
    FinishLocation(nullptr);
}

// Depends on m_nCrumbsInUse being final for the location. Clearing the record matters as much as
// hiding: LayoutButtons shows again any crumb that still has one.
void CBreadcrumbBar::HideUnusedCrumbs() {
    for (int i = m_nFirstCrumb + m_nCrumbsInUse; i < int(m_buttons.size()); ++i)
        if (auto* crumb = qobject_cast<CBreadcrumbMenuButton*>(m_buttons[i].widget)) {
            crumb->setHidden(true);
            crumb->SetCrumb(nullptr);
        }
}

// The indicators and the unused crumbs get their hidden flags before LayoutButtons measures what
// is visible. In edit mode the layout hides the indicators again.
void CBreadcrumbBar::FinishLocation(LPCITEMIDLIST historyData) {
    if (CBreadcrumbFilterButton* filter = GetFilterButton())
        filter->setHidden(!PrepareFilterButton());
    if (CBreadcrumbFilterButton* autoFilter = GetAutoFilterButton())
        autoFilter->setHidden(!PrepareAutoFilterButton());
    HideUnusedCrumbs();
    if (CBreadcrumbComboBoxButton* combo = GetAddressCombo()) {
        const QString text = GetLocationText();
        combo->SetText(text);
        combo->AddItem(text, historyData);
    }
    LayoutButtons();
    update();
}

// Worked out once per location and kept in m_strLocation. A shell location for which GetPath fails
// is shown by its name instead.
QString CBreadcrumbBar::GetLocationText() {
    if (m_strLocation.isEmpty() && m_pLocation)
        if (!g_oShellHelper.GetPath(m_pLocation, m_strLocation))
            g_oShellHelper.GetName(m_pLocation, m_strLocation);
    return m_strLocation;
}

// Differs from GetLocationText as soon as the user has typed something into the field.
QString CBreadcrumbBar::GetPath() const {
    CBreadcrumbComboBoxButton* combo = GetAddressCombo();
    return combo ? combo->GetEditText() : QString();
}

bool CBreadcrumbBar::ReloadHistory() {
    if (CBreadcrumbComboBoxButton* combo = GetAddressCombo())
        combo->ReloadHistory();
    if (CBreadcrumbFindComboBoxButton* search = GetSearchButton())
        search->LoadHistory();
    return true;
}

void CBreadcrumbBar::SetHistoryLimit(int limit) {
    if (CBreadcrumbComboBoxButton* combo = GetAddressCombo())
        combo->SetHistoryLimit(limit);
}

void CBreadcrumbBar::ClearAddressHistory() {
    if (CBreadcrumbComboBoxButton* combo = GetAddressCombo())
        combo->ClearHistory();
}

// --- Indicators ------------------------------------------------------------------------------

QString CBreadcrumbBar::GetFilterLabel(int code) {
    // The bit for all files wins over whatever else the code contains.
    if (code & kAllFiles)
        return QString();
    const FilterName* name = nullptr;
    // Bit 0x400 marks a catalogue filter with its condition in the high half: 0x30400 gives
    // condition 3, entry 2, and with the English texts "Filter By: All Rated". A condition outside
    // 1 to 18 has no name and gives an empty label.
    if (code & 0x400) {
        const int condition = code >> 16;
        if (condition >= 1 && condition <= int(std::size(kCatalogueFilters)))
            name = &kCatalogueFilters[condition - 1];
    } else {
        for (const auto& type : kTypeFilters)
            if (code & type.bit) {
                name = &type.name;
                break;
            }
    }
    if (!name)
        return QString();
    const QString filterBy =
        GetLangText(QStringLiteral("ID_FILTER_BY"), QStringLiteral("MENU"), QStringLiteral("&Filter By"));
    return WithoutShortcut(filterBy) + QStringLiteral(": ") +
           WithoutShortcut(GetLangText(name->command, QString(), QString::fromUtf8(name->english)));
}

QString CBreadcrumbBar::GetAutoFilterLabel() const {
    const QString autoFilter =
        GetLangText(QStringLiteral("ID_AUTO_FILTER"), QStringLiteral("MENU"), QStringLiteral("Auto Filter"));
    return WithoutShortcut(autoFilter) + QStringLiteral(": *.") + m_strAutoFilter;
}

// The returned value decides whether the caller shows the button. A code that combines the
// all-files bit with others passes the first test, but gets an empty caption and so still answers
// false.
bool CBreadcrumbBar::PrepareFilterButton() {
    CBreadcrumbFilterButton* filter = GetFilterButton();
    if (!filter || m_nFilterCode == kAllFiles)
        return false;
    const QString caption = GetFilterLabel(m_nFilterCode);
    filter->setText(caption);
    return !caption.isEmpty();
}

bool CBreadcrumbBar::PrepareAutoFilterButton() {
    CBreadcrumbFilterButton* autoFilter = GetAutoFilterButton();
    if (!autoFilter || m_strAutoFilter.isEmpty())
        return false;
    autoFilter->setText(GetAutoFilterLabel());
    return true;
}

// --- Buttons ---------------------------------------------------------------------------------

int CBreadcrumbBar::IndexOf(const QWidget* widget) const {
    for (int i = 0; i < int(m_buttons.size()); ++i)
        if (m_buttons[i].widget == widget)
            return i;
    return -1;
}

// Null when no button has the command, which is also the case once the destructor has cleared the
// list. The typed getters below pass that null on, and give null for a widget of another class
// too.
QWidget* CBreadcrumbBar::ButtonByCommand(UINT command) const {
    for (const Button& button : m_buttons)
        if (button.command == command)
            return button.widget;
    return nullptr;
}

QRect CBreadcrumbBar::ButtonRect(const QWidget* button) const {
    const int i = IndexOf(button);
    return i < 0 ? QRect() : m_buttons[i].rect;
}

// Appends at most one button per call, so crumbs have to be requested in rising order. With 11
// fixed buttons and two crumbs, asking for crumb 2 creates command 40002 at index 13; asking for
// crumb 5 would create that same button and return null.
CBreadcrumbMenuButton* CBreadcrumbBar::GetCrumbButton(int n) {
    if (n < 0)
        return nullptr;
    const int at = m_nFirstCrumb + n;
    if (at >= int(m_buttons.size())) {
        const UINT command = kCrumbCommandBase + UINT(m_buttons.size() - m_nFirstCrumb);
        auto* crumb = new CBreadcrumbMenuButton(command, this);
        crumb->SetDropDown(CrumbTemplatePopup(command));
        connect(crumb, &QToolButton::clicked, this, [this, command] { SendCommand(command); });
        AddButton(crumb, command);
    }
    return at < int(m_buttons.size()) ? qobject_cast<CBreadcrumbMenuButton*>(m_buttons[at].widget) : nullptr;
}

CBreadcrumbMenuButton* CBreadcrumbBar::GetCrumbButtonByCommand(UINT command) const {
    return qobject_cast<CBreadcrumbMenuButton*>(ButtonByCommand(command));
}

CBreadcrumbHeaderButton* CBreadcrumbBar::GetHeaderButton() const {
    return qobject_cast<CBreadcrumbHeaderButton*>(ButtonByCommand(kHeaderCommand));
}

CBreadcrumbFilterButton* CBreadcrumbBar::GetFilterButton() const {
    return qobject_cast<CBreadcrumbFilterButton*>(ButtonByCommand(kFilterCommand));
}

CBreadcrumbFilterButton* CBreadcrumbBar::GetAutoFilterButton() const {
    return qobject_cast<CBreadcrumbFilterButton*>(ButtonByCommand(kAutoFilterCommand));
}

CBreadcrumbFindComboBoxButton* CBreadcrumbBar::GetSearchButton() const {
    return qobject_cast<CBreadcrumbFindComboBoxButton*>(ButtonByCommand(kSearchCommand));
}

CBreadcrumbGoButton* CBreadcrumbBar::GetGoButton() const {
    return qobject_cast<CBreadcrumbGoButton*>(ButtonByCommand(kGoCommand));
}

CBreadcrumbComboBoxButton* CBreadcrumbBar::GetAddressCombo() const {
    return qobject_cast<CBreadcrumbComboBoxButton*>(ButtonByCommand(kComboCommand));
}

// --- Modes and layout ------------------------------------------------------------------------

bool CBreadcrumbBar::IsEditMode() const {
    // The mode has no variable of its own. isHidden reports the flag set on the field itself, so
    // the answer does not depend on whether the window is on screen.
    const CBreadcrumbComboBoxButton* combo = GetAddressCombo();
    return combo && !combo->isHidden();
}

void CBreadcrumbBar::SetEditMode(bool edit) {
    CBreadcrumbComboBoxButton* combo = GetAddressCombo();
    // The test reads as (not hidden) == edit: the call ends here when the bar is already in the
    // requested mode.
    if (!combo || !combo->isHidden() == edit)
        return;
    // Comes before the layout below, which learns the new mode from this flag.
    combo->setHidden(!edit);
    // The loop leaves these buttons alone: the field was switched just above and the others stay
    // in both modes. The indicators return to crumb mode only if there is a filter to name.
    const UINT keep[] = {kGoCommand,      kSearchCommand, kBackCommand,
                         kForwardCommand, kUpCommand,     kComboCommand};
    for (Button& button : m_buttons) {
        if (std::find(std::begin(keep), std::end(keep), button.command) != std::end(keep))
            continue;
        bool show = !edit;
        if (!edit && button.command == kFilterCommand)
            show = PrepareFilterButton();
        else if (!edit && button.command == kAutoFilterCommand)
            show = PrepareAutoFilterButton();
        button.widget->setHidden(!show);
    }
    LayoutButtons();
    if (edit) {
        // Whatever was typed earlier is replaced by the current location, and with all of it
        // selected the first key typed overwrites it.
        combo->SetText(GetLocationText());
        combo->setFocus(Qt::MouseFocusReason);
        combo->lineEdit()->selectAll();
    }
    if (CBreadcrumbGoButton* go = GetGoButton())
        go->SetEditMode(edit);
    update();
}

// Hidden buttons are counted too, so both modes get the same height. Crumbs are left out, so a
// change of location does not alter it.
int CBreadcrumbBar::RowHeight() const {
    int height = 0;
    for (const Button& button : m_buttons)
        if (!qobject_cast<const CBreadcrumbMenuButton*>(button.widget))
            height = qMax(height, button.widget->sizeHint().height());
    return height;
}

QSize CBreadcrumbBar::sizeHint() const {
    return QSize(400, RowHeight() + 4);
}

QSize CBreadcrumbBar::minimumSizeHint() const {
    // Room for everything but the crumbs, which fold away; below that the buttons would overlap.
    int width = 0;
    for (UINT command : {kBackCommand, kForwardCommand, kUpCommand, kIconCommand, kHeaderCommand,
                         kDropCommand, kGoCommand, kSearchCommand})
        if (QWidget* button = ButtonByCommand(command))
            width += button->sizeHint().width();
    return QSize(width, RowHeight() + 4);
}

// Centres the button vertically and cuts it to the bar's height: in a bar 26 high, a button of 22
// lands at y 2, while one of 30 is cut to 26 at y 0. The stored rectangle is what ButtonRect and
// GetCrumbArea report.
void CBreadcrumbBar::Place(Button& button, int x, int width) {
    const int height = qMin(button.widget->sizeHint().height(), this->height());
    button.rect = QRect(x, qMax(0, (this->height() - height) / 2), width, height);
    button.widget->setGeometry(button.rect);
}

void CBreadcrumbBar::LayoutButtons() {
    if (m_buttons.empty())
        return;
    // A hidden button counts as 0 wide, so a button must be shown before it is measured for
    // placing.
    auto widthOf = [](const Button& button) {
        return button.widget->isHidden() ? 0 : button.widget->sizeHint().width();
    };
    // Places the visible buttons from x in list order and returns where the next would start.
    // Hidden ones get an empty rectangle at the current x, so GetCrumbArea can use the last
    // button's rectangle even when it is hidden.
    auto walk = [&](int x, QWidget* skip, int comboWidth) {
        for (Button& button : m_buttons) {
            if (button.widget == skip)
                continue;
            if (button.widget->isHidden()) {
                button.rect = QRect(x, 0, 0, 0);
                continue;
            }
            const int w = button.command == kComboCommand ? comboWidth : widthOf(button);
            Place(button, x, w);
            x += w;
        }
        return x;
    };
    QWidget* filter = GetFilterButton();
    QWidget* autoFilter = GetAutoFilterButton();
    QWidget* search = GetSearchButton();
    QWidget* go = GetGoButton();
    QWidget* drop = ButtonByCommand(kDropCommand);
    if (IsEditMode()) {
        for (QWidget* indicator : {filter, autoFilter})
            if (indicator)
                indicator->setHidden(true);
        int fixed = 0;
        for (UINT command : {kGoCommand, kSearchCommand, kBackCommand, kForwardCommand, kUpCommand})
            if (QWidget* button = ButtonByCommand(command))
                fixed += button->isHidden() ? 0 : button->sizeHint().width();
        // The field takes what the fixed buttons leave: in a bar 600 wide with 200 of buttons it
        // gets 400, and 0 when they need more than there is.
        walk(0, nullptr, qMax(0, width() - fixed));
        return;
    }
    // Crumbs folded by an earlier layout are shown again first, so that a wider bar or a shorter
    // location brings them back; what does not fit is folded anew below.
    for (int i = m_nFirstCrumb; i < int(m_buttons.size()); ++i)
        if (auto* crumb = qobject_cast<CBreadcrumbMenuButton*>(m_buttons[i].widget);
            crumb && crumb->GetCrumb())
            crumb->setHidden(false);
    int used = 0;
    for (const Button& button : m_buttons)
        used += widthOf(button);
    int free = width() - used;
    if (CBreadcrumbHeaderButton* header = GetHeaderButton())
        header->SetCollapsed(free < kMinFreeSpace);
    // Folds from the outermost crumb inwards until 50 pixels are free. At -30 free with crumbs of
    // 60 and 40, the first gives 30, which is still too little, and the second gives 70 and ends
    // the loop. The innermost crumbs therefore stay longest.
    for (int i = m_nFirstCrumb; i < int(m_buttons.size()) && free < kMinFreeSpace; ++i) {
        auto* crumb = qobject_cast<CBreadcrumbMenuButton*>(m_buttons[i].widget);
        if (!crumb || crumb->isHidden() || !crumb->GetCrumb())
            break;
        // The width has to be read before the crumb is hidden, as it would count as 0 afterwards.
        free += widthOf(m_buttons[i]);
        crumb->setHidden(true);
    }
    // Remembered here because the next loop hides the indicators to keep them out of the walk.
    // They come before the crumbs in the list but are placed after them.
    const bool showFilter = filter && !filter->isHidden();
    const bool showAutoFilter = autoFilter && !autoFilter->isHidden();
    for (QWidget* button : {drop, go, filter, autoFilter})
        if (button)
            button->setHidden(true);
    int x = walk(0, search, 0);
    for (auto [indicator, shown] : {std::pair{filter, showFilter}, std::pair{autoFilter, showAutoFilter}}) {
        if (!indicator || !shown)
            continue;
        indicator->setHidden(false);
        Button& button = m_buttons[IndexOf(indicator)];
        Place(button, x, widthOf(button));
        x += button.rect.width();
    }
    // Fills from the right edge inwards: in a bar 600 wide, a search box of 150 starts at 450, a
    // go button of 24 at 426 and a drop button of 24 at 402.
    int right = width();
    for (QWidget* widget : {search, go, drop}) {
        if (!widget)
            continue;
        widget->setHidden(false);
        Button& button = m_buttons[IndexOf(widget)];
        right -= widthOf(button);
        Place(button, right, widthOf(button));
    }
    update();
}

// QRect::right() is the last pixel inside, hence the + 1. Indicators shown after the crumbs lie
// within this area, so mousePressEvent also checks that no child was hit.
QRect CBreadcrumbBar::GetCrumbArea() const {
    if (IsEditMode() || m_buttons.empty())
        return QRect();
    const QWidget* drop = ButtonByCommand(kDropCommand);
    const int left = m_buttons.back().rect.right() + 1;
    const int right = drop ? ButtonRect(drop).left() : width();
    return right > left ? QRect(left, 0, right - left, height()) : QRect();
}

void CBreadcrumbBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutButtons();
}

// --- Mouse -----------------------------------------------------------------------------------

void CBreadcrumbBar::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    QWidget* hit = childAt(at);
    // childAt returns the innermost widget; climbing to the bar's direct child lets a press on a
    // part of a crumb count for the crumb.
    while (hit && hit->parentWidget() != this)
        hit = hit->parentWidget();
    if (event->button() == Qt::LeftButton && !hit && !IsEditMode() && GetCrumbArea().contains(at)) {
        SetEditMode(true);
        return;
    }
    auto* crumb = qobject_cast<CBreadcrumbMenuButton*>(hit);
    if (event->button() == Qt::RightButton && crumb) {
        // The crumb stays pressed while its folder's menu is open.
        QPointer<CBreadcrumbMenuButton> pressed(crumb);
        // The QPointer becomes null if the crumb is deleted while the menu is open, so the pressed
        // state is reset only on a button that still exists.
        crumb->setDown(true);
        GetAppServices()->ShowCommandPrompt(crumb->Command());
        crumb->ShowShellContextMenu(this);
        GetAppServices()->ShowCommandPrompt(0);
        if (pressed) {
            pressed->setDown(false);
            pressed->update();
        }
        return;
    }
    QWidget::mousePressEvent(event);
}

// --- Drawing ---------------------------------------------------------------------------------

void CBreadcrumbBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FillBackground(painter);
}

void CBreadcrumbBar::FillBackground(QPainter& painter) {
    // Draws the frames behind the child widgets: one for the address between the navigation
    // buttons and the search box, one for the search box. Three times Up's width stands for Back,
    // Forward and Up, which relies on the three being equally wide.
    const QWidget* up = ButtonByCommand(kUpCommand);
    const QWidget* search = GetSearchButton();
    const int searchWidth = search ? search->sizeHint().width() : 0;
    const int left = up ? up->sizeHint().width() * 3 : 0;
    QRect address(left, 0, width() - searchWidth - left, height());
    QRect find(width() - searchWidth, 0, searchWidth, height());
    // With a bar 600 by 26, Up 24 wide and a search box of 150, the address starts as 378 wide at
    // x 72 and ends as 375 wide at x 74, and the search frame becomes 146 wide at x 452.
    address.adjust(2, 1, -2, -1);
    address.adjust(0, 0, 1, 0);
    find.adjust(2, 1, -2, -1);
    painter.setPen(palette().color(QPalette::Mid));
    for (const QRect& area : {address, find}) {
        if (area.width() <= 0)
            continue;
        painter.fillRect(area, palette().color(QPalette::Base));
        // A one-pixel pen draws the right and bottom edges one pixel outside the given rectangle,
        // so it is made smaller by one to stay within the filled area.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
}

void CBreadcrumbBar::DrawImage(QPainter& painter, bool refresh, const QRect& rect) const {
    // value() gives a null pixmap when the strip supplied no such picture, and then nothing is
    // drawn.
    const QPixmap& image = m_images.value(refresh ? kImageRefresh : kImageGo);
    if (image.isNull())
        return;
    QRect place(QPoint(0, 0), image.size());
    place.moveCenter(rect.center());
    painter.drawPixmap(place.topLeft(), image);
}

void CBreadcrumbBar::DrawLocationIcon(QPainter& painter, const QRect& rect) {
    QRect place(QPoint(0, 0), QSize(16, 16));
    place.moveCenter(rect.center());
    // Looked up at the first painting after a change of location and kept. A negative result is
    // not kept, so it is asked for again at the next painting and the virtual path's icon is tried
    // below.
    if (m_nIconIndex < 0 && m_pLocation)
        m_nIconIndex = g_oShellHelper.GetFolderIcon(m_pLocation, 0);
    if (m_nIconIndex >= 0) {
        if (ShellImageList* small = g_oShellHelper.GetSysImageList(false))
            small->Icon(m_nIconIndex).paint(&painter, place);
        return;
    }
    // This call also fills m_strLocation, which the lookup below reads directly.
    if (GetLocationText().isEmpty())
        return;
    // A separate flag records that the lookup was made, so even an empty icon is not looked up
    // again at every painting.
    if (!m_bIconLooked) {
        m_locationIcon = g_oResourceManager.GetVirtualPathInfo(m_strLocation);
        m_bIconLooked = true;
    }
    m_locationIcon.paint(&painter, place);
}
