// The photo window's context menu (menu 333): its commands go to the view, its texts come from
// language section "VIEW_IDSTR".
#include <QContextMenuEvent>
#include <QMenu>

#include "QBUtils/LangHelper.h"
#include "Quorbel/ui/MenuTable.h"
#include "QuorbelEye/PhotoWnd.h"
#include "QuorbelEye/PhotoWndHost.h"

namespace QuorbelEye {

namespace {

// The table is built on the first call and then shared, so it must stay unchanged; FillMenu reads
// it afresh for each menu.
const std::vector<MenuEntry>& ViewMenu() {
    static const std::vector<MenuEntry> entries = {
        {32794, "&Browse..."},
        {32813, "&Edit..."},
        kMenuSeparator,
        {57604, "Save &As...\tCtrl+S"},
        kMenuSeparator,
        {57634, "&Copy\tCtrl+C"},
        {57637, "&Paste\tCtrl+V"},
        {32789, "&Delete\tDEL"},
        kMenuSeparator,
        {57607, "&Print...\tCtrl+P"},
        kMenuSeparator,
        {32771, "&Fullscreen\tF11"},
        {32815, "S&lide Show\tF6"},
        kMenuSeparator,
        Popup("Viewer &Options", {{32848, "Zoom by Mouse Wheel"}, {32849, "Navigation by Mouse Wheel"}}),
        Popup("&Wallpaper", {{32820, "Centered"}, {32821, "Tiled"}, {32822, "Fit to Desktop"}}),
        kMenuSeparator,
        {32805, "&Explorer..."},
        {32806, "S&hell Properties...\tAlt+Enter"}};
    return entries;
}

} // namespace

// Each call builds a new menu owned by this window. It deletes itself on closing, so a caller must
// not keep the pointer after that.
QMenu* CPhotoWnd::CreateContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PhotoView"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // No entry gets an icon. The view is asked for when a command is chosen, not when the menu is
    // built; choosing Browse posts WM_COMMAND with 32794 to it.
    FillMenu(
        menu, ViewMenu(), [](UINT) { return QIcon(); },
        [this](UINT id) { PostMessage(m_host.View(), WM_COMMAND, id); });
    LoadLangText(menu, QStringLiteral("VIEW_IDSTR"));
    return menu;
}

void CPhotoWnd::contextMenuEvent(QContextMenuEvent* event) {
    if (m_bSlideShow)
        return;
    // popup() returns at once, so the menu outlives this call and cannot be a local object.
    CreateContextMenu()->popup(event->globalPos());
}

} // namespace QuorbelEye
