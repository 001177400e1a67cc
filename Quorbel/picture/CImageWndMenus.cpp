// The picture window's context menus, popups "Select" and "ImageView" of the program's item menus.
// Their texts are the window's own (some differ from the main menu's), so the entries are actions
// of the menu, each posting its command to the tab's work view; their pictures are the commands'
// own, as in every other menu.
#include <QMenu>

#include <vector>

#include "QBUtils/LangHelper.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/ui/MenuTable.h"

namespace {

// Describes two context menus as fixed tables and builds a Qt menu from one of them, chosen by the
// onSelection argument. An entry's number ties its text to an icon and to the command it posts,
// and a submenu is a nested table. CreateContextMenu picks the table, lets FillMenu create the
// actions and then passes the filled menu on for its language texts, in that order. No command is
// carried out here: choosing an entry leads to the host's PostViewCommand.
const std::vector<MenuEntry>& SelectionMenu() {
    // Built on the first call and shared by the menus made later, so the returned reference stays
    // good for the rest of the run.
    static const std::vector<MenuEntry> entries = {
        {33627, "&Zoom To"}, {33628, "&Copy"}, kMenuSeparator, {33629, "C&rop"}, {33630, "Open in &New Tab"}};
    return entries;
}

// Qt shows the part of a text after the tab in the shortcut column but binds no key to it, so
// changing it here changes the label alone. Equal words do not mean equal commands: "&Copy" is
// 57634 here and 33628 in the selection's menu.
const std::vector<MenuEntry>& PictureMenu() {
    static const std::vector<MenuEntry> entries = {
        {32936, "Next\tPageDn"},
        {32937, "Previous\tPageUp"},
        {32938, "First\tHome"},
        {32939, "Last\tEnd"},
        kMenuSeparator,
        {32982, "&Edit"},
        {33706, "Restore to &Original"},
        {33707, "Commit Chan&ges"},
        kMenuSeparator,
        {33705, "&Slide Show..."},
        kMenuSeparator,
        {33458, "Ta&g\t\\"},
        Popup("Set Rati&ng", {{33460, "Rating &1\tCtrl+1"},
                              {33461, "Rating &2\tCtrl+2"},
                              {33462, "Rating &3\tCtrl+3"},
                              {33463, "Rating &4\tCtrl+4"},
                              {33464, "Rating &5\tCtrl+5"},
                              kMenuSeparator,
                              {33465, "&Clear Rating\tCtrl+0"}}),
        Popup("Set &Color Label", {{33478, "&Red\tAlt + 1"},
                                   {33479, "&Green\tAlt + 2"},
                                   {33480, "&Blue\tAlt + 3"},
                                   {33481, "&Yellow\tAlt + 4"},
                                   {33482, "&Purple\tAlt + 5"},
                                   kMenuSeparator,
                                   {33483, "&Uncolored\tAlt + 0"}}),
        kMenuSeparator,
        {57635, "Cu&t\tCtrl+X"},
        {57634, "&Copy\tCtrl+C"},
        {32807, "&Delete\tDEL"},
        {32808, "Rena&me\tF2"},
        kMenuSeparator,
        {32809, "C&opy to Folder...\tAlt+C"},
        {32810, "Mo&ve to Folder...\tAlt+M"},
        kMenuSeparator,
        {57607, "&Print...\tCtrl+P"},
        kMenuSeparator,
        Popup("&Rotate", {{32871, "90 &Left"},
                          {32872, "90 &Right"},
                          {32873, "1&80"},
                          kMenuSeparator,
                          {32874, "&Custom..."}}),
        Popup("&Flip", {{32869, "&Horizontal"}, {32870, "&Vertical"}}),
        Popup("JPEG Lossless &Transformations", {{33615, "Ratate 90 &Left"},
                                                 {33616, "Rotate 90 &Right"},
                                                 {33617, "Rotate 1&80"},
                                                 {33618, "Rotate based on &EXIF"},
                                                 kMenuSeparator,
                                                 {33619, "Flip &Horizontal"},
                                                 {33620, "Flip &Vertical"}}),
        kMenuSeparator,
        {33299, "&Export..."},
        {32876, "R&esize Images..."},
        Popup("Set as Wallpaper",
              {{33099, "Centered"}, {33100, "Tiled"}, {33101, "Fit to Desktop"}, {33102, "Restore"}}),
        kMenuSeparator,
        Popup("View &Plugin", {{33450, "&Image View"},
                               {33314, "&Text View"},
                               {33312, "&Hex View"},
                               kMenuSeparator,
                               {33449, "&IE ActiveX"},
                               {33448, "&Office ActiveX"},
                               kMenuSeparator,
                               {33313, "&Default"},
                               {33447, "&None"}}),
        kMenuSeparator,
        {33119, "&Explorer..."},
        {33137, "Shell Properties..."},
        {32806, "P&roperties..."}};
    return entries;
}

} // namespace

// Each call makes a new menu. The window is its parent, so the menu goes with the window at the
// latest; a caller that wants it gone sooner must delete it.
QMenu* CImageWnd::CreateContextMenu(bool onSelection) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QLatin1String(onSelection ? "Select" : "ImageView"));
    // Both callbacks go by the entry's number, so a wrong number gives the wrong picture as well
    // as the wrong command. The second one keeps this window's pointer, which holds because the
    // menu is the window's child.
    FillMenu(
        menu, onSelection ? SelectionMenu() : PictureMenu(),
        [](UINT id) { return GetImageWndHost()->CommandIcon(id); },
        [this](UINT id) { GetImageWndHost()->PostViewCommand(this, id); });
    // Comes after FillMenu, because the entries must exist before their texts can be exchanged.
    LoadLangText(menu, QString());
    return menu;
}
