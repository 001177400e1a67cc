/*
 * Keeps the texts and the layout of the program's menus as plain data and turns them into Qt menus
 * on request. One table maps command ids to texts, and small functions build trees of MenuItem,
 * some of which several menus share. Two recursive fillers walk such a tree and ask a callback
 * from the caller for the entries: one passes the command id alone, the other also passes the text
 * stored in the tree and the menu that receives the entry. The public functions at the end choose
 * the tree by menu id and popup index. Nothing here carries out a command.
 */
#include "Quorbel/shell/FrameMenus.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <vector>

namespace {

// One menu item: a command (id and text, the text may be left to the command table), a
// separator (id 0, no text) or a popup (text and items).
struct MenuItem {
    // Popups hold 0 here just as separators do, so the id alone does not tell the two apart; the
    // fill functions look at the items first.
    UINT id = 0;
    // Points at a string literal and owns nothing, so copying an item copies only the pointer. A
    // text put together at run time would have to outlive the item and its copies.
    const char* text = nullptr;
    // The type holds a vector of itself, which C++17 permits while MenuItem is still incomplete. A
    // popup needs at least one entry, because the fillers recognise a submenu by this list not
    // being empty. The empty default lets Cmd and Txt leave the list out.
    std::vector<MenuItem> items = {};
};

// Takes the list by value and moves it into the item: a shared table passed in, such as
// SelectPopup(), is copied and stays as it was, while a list written in place is moved. The id
// stays 0. An empty list gives no empty submenu: FillMenu would add a separator for it, and
// FillEntryMenu an entry with id 0.
MenuItem Popup(const char* text, std::vector<MenuItem> items) {
    return MenuItem{0, text, std::move(items)};
}

// Has id 0, a null text and no items, which both fillers read as a separator. The menu tables copy
// it when they are built, so they must not be asked for before the static objects of this file are
// initialised; from main onwards that holds.
const MenuItem kSeparator{};

// Gives FrameCommandText its texts. In a text the ampersand marks the mnemonic letter, and Qt
// shows what follows a tab in the shortcut column of the menu: "&Paste\tCtrl+V" reads Paste, with
// P as its mnemonic and Ctrl+V at the right. The part after the tab is display only and binds no
// key by itself.
const QHash<UINT, const char*>& CommandTexts() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. QHash inserts the pairs in order and keeps one value per key: an id listed more
    // than once ends with its last text. Different ids can share a text, as 33537 and 33557 both
    // read "Rating &1", so a text cannot be turned back into its command.
    static const QHash<UINT, const char*> texts = {
        {126, "Customize..."},
        {135, "&Preview"},
        {136, "&Histogram"},
        {137, "&Task Pane"},
        {210, "Windows &2000"},
        {211, "Office &XP"},
        {212, "&Windows XP"},
        {213, "Office 200&3"},
        {214, "Visual Studio 200&5"},
        {215, "&Blue Style"},
        {216, "B&lack Style"},
        {217, "&Silver Style"},
        {218, "&Aqua Style"},
        {32791, "&Desktop"},
        {32792, "My &Computer"},
        {32793, "My D&ocuments"},
        {32795, "Current &Folder"},
        {32796, "Current &Root"},
        {32799, "&Close Tab"},
        {32800, "Close A&ll Tabs"},
        {32801, "Close All But &Current"},
        {32802, "Close All R&ight Tabs"},
        {32803, "Close All L&eft Tabs"},
        {32804, "Select &Source..."},
        {32805, "&Acquire..."},
        {32806, "P&roperties...\tAlt+Enter"},
        {32807, "&Delete\tDel"},
        {32808, "Rena&me\tF2"},
        {32809, "C&opy to Folder...\tAlt+C"},
        {32810, "Mo&ve to Folder...\tAlt+M"},
        {32822, "Select"},
        {32826, "Sort"},
        {32828, "Filter"},
        {32833, "&Refresh\tF5"},
        {32834, "&Thumbnails"},
        {32836, "Thumbnails + D&etails"},
        {32838, "Thumbnails + Ti&les"},
        {32839, "&Filestrip"},
        {32840, "&Tiles"},
        {32841, "&Icons"},
        {32842, "&List"},
        {32843, "&Details"},
        // The thumbnail sizes.
        {33012, "48 x 36"},
        {33078, "64 x 48"},
        {33022, "85 x 64"},
        {33023, "96 x 72"},
        {33024, "128 x 96"},
        {33316, "160 x 120"},
        {33025, "192 x 144"},
        {33408, "384 x 288"},
        {33409, "768 x 576"},
        {33027, "&Full Client"},
        {33028, "&Landscape"},
        {33021, "&Portrait"},
        // The picture window's zoom.
        {33030, "1000%"},
        {33029, "700%"},
        {33011, "500%"},
        {33010, "400%"},
        {33009, "300%"},
        {33008, "200%"},
        {33007, "150%"},
        {33001, "&Zoom 100%"},
        {33002, "70%"},
        {33003, "50%"},
        {33004, "30%"},
        {33005, "20%"},
        {33006, "10%"},
        {32930, "6%"},
        {32932, "2%"},
        {32917, "&Actual Size"},
        {33182, "&Stretch Mode"},
        {32918, "Fit &Image"},
        {32919, "Fit &Width\tCtrl+Alt+Right"},
        {32920, "Fit &Height\tCtrl+Alt+Down"},
        {32921, "Zoom &In"},
        {32922, "Zoom &Out"},
        {32923, "Zoom &Lock"},
        // Moving through the pictures, pages and slide shows.
        {32938, "&First"},
        {32937, "&Previous"},
        {32936, "&Next"},
        {32939, "&Last"},
        {33172, "&First Page"},
        {33171, "&Previous Page"},
        {33170, "&Next Page"},
        {33173, "&Last Page"},
        {32916, "&Browse..."},
        {33419, "&Start / Stop"},
        {33417, "N&ext Image"},
        {33418, "P&revious Image"},
        {33420, "Slide Show &Options..."},
        {33705, "&Slide Show..."},
        {32844, "&Name"},
        {32845, "&Type"},
        {32846, "&Size"},
        {32847, "&Modified Date"},
        {32853, "&Ascending"},
        {32854, "&Descending"},
        {32866, "&Options..."},
        {33325, "Hide or Show Quorbel"},
        {32868, "&Capture..."},
        {32876, "Re&size..."},
        {32886, "Tab on &Top"},
        {32887, "Tab on &Bottom"},
        {32907, "New &Folder\tF6"},
        {32915, "F&ull Screen\tF11"},
        {32940, "&Move"},
        {32941, "&Select"},
        {32942, "&Zoom"},
        {32902, "Show All"},
        {32976, "New Tab"},
        {32977, "Reopen Closed Tab"},
        {32978, "ViewMode"},
        {32984, "Tree"},
        {32985, "Dual Horizontal"},
        {32986, "Dual Vertical"},
        {32987, "Filestrip"},
        {32988, "Single"},
        {32982, "&Edit"},
        {33048, "&Clear List"},
        {33056, "Delete for Good\tShift+Del"},
        {33063, "Auto Select"},
        {33086, "Auto Filter"},
        {33095, "&Contents"},
        {33099, "&Centered\tCtrl+Shift+Alt+W"},
        {33100, "&Tiled\tCtrl+Shift+W"},
        {33101, "&Fit to Desktop\tCtrl+Alt+W"},
        {33102, "&Restore\tAlt+W"},
        // The options sheet's Filters page.
        {32903, "Filter Config...\tCtrl+Alt+I"},
        // The desktop's verbs.
        {33119, "&Explorer...\tCtrl+Alt+E"},
        {33137, "Shell P&roperties...\tCtrl+Alt+Return"},
        {33110, "&Open\tCtrl+Shift+O"},
        {33111, "&Edit\tCtrl+Shift+E"},
        {33125, "&Menu Bar"},
        {33183, "&Status Bar"},
        {33187, "&Rotate and Flip..."},
        {33299, "&Export..."},
        {33328, "&Address Bar"},
        {33330, "Address\tF4"},
        {33334, "P&aths on Clipboard"},
        {33307, "&Folders"},
        {33308, "F&avorites"},
        {33309, "&Standard Toolbar"},
        {33310, "&Image Toolbar"},
        {33402, "&Large Icons"},
        {33403, "Te&xt Labels"},
        {33410, "Save A&ll"},
        {33414, "&Website"},
        {33415, "&Forum"},
        {33456, "Categories"},
        {33474, "Auto Stack"},
        {33476, "Stack"},
        {33582, "&Stack"},
        {33607, "My &Pictures"},
        {33610, "File List &Toolbar"},
        {33612, "Customize File List..."},
        {33613, "&All"},
        {33624, "Capture &Configure"},
        {33623, "&Filmstrip"},
        {33704, "Check for Update..."},
        // The list's selection commands.
        {32820, "Select All &Files"},
        {32821, "Select All &Images"},
        {33337, "Select All F&olders"},
        {33536, "Select All Stac&ks"},
        {33533, "Select &Tagged"},
        {33537, "Rating &1"},
        {33538, "Rating &2"},
        {33539, "Rating &3"},
        {33540, "Rating &4"},
        {33541, "Rating &5"},
        {33542, "&Unrated"},
        {33543, "&Red"},
        {33544, "&Green"},
        {33545, "&Blue"},
        {33546, "&Yellow"},
        {33547, "&Purple"},
        {33548, "&Uncolored"},
        {32823, "C&lear Selection"},
        {32824, "I&nvert Selection"},
        {32819, "&Select All\tCtrl+A"},
        // Stacks.
        {33466, "&Stack\tF7"},
        {33469, "Unstack &All Pages\tF8"},
        {33468, "Unstack &Current Page"},
        {33549, "Stack &All"},
        {33550, "Stack All &Files"},
        {33551, "Stack All F&olders"},
        {33552, "Stack All &Images"},
        {33553, "Stack All &Stacks"},
        {33554, "Stack &Tagged"},
        {33557, "Rating &1"},
        {33558, "Rating &2"},
        {33559, "Rating &3"},
        {33560, "Rating &4"},
        {33561, "Rating &5"},
        {33562, "&Unrated"},
        {33563, "&Red"},
        {33564, "&Green"},
        {33565, "&Blue"},
        {33566, "&Yellow"},
        {33567, "&Purple"},
        {33568, "&Uncolored"},
        {33569, "&All"},
        {33570, "&All"},
        {33484, "&All"},
        {33711, "Quick Rotate Left"},
        {33712, "Quick Rotate Right"},
        // The picture commands of the work view.
        {32869, "Flip &Horizontal"},
        {32870, "Flip &Vertical"},
        {32871, "Rotate 90 &Left"},
        {32872, "Rotate 90 &Right"},
        {32873, "Rotate 1&80"},
        {32874, "&Custom..."},
        {33615, "Rotate 90 &Left"},
        {33616, "Rotate 90 &Right"},
        {33617, "Rotate 1&80"},
        {33618, "Rotate based on &EXIF"},
        {33619, "Flip &Horizontal"},
        {33620, "Flip &Vertical"},
        {32876, "R&esize..."},
        {33132, "C&anvas size..."},
        {33133, "&Crop..."},
        {33135, "Add &Text..."},
        {33197, "&Lighten\tCtrl+Alt+Num++"},
        {33198, "&Darken\tCtrl+Alt+Num+-"},
        {33293, "More C&ontrast\tCtrl+Shift+Num++"},
        {33294, "Less Co&ntrast\tCtrl+Shift+Num+-"},
        {33296, "More &Saturation\tShift+Alt+Num++"},
        {33295, "Less S&aturation\tShift+Alt+Num+-"},
        {33298, "&Equalize"},
        {33297, "&Normalize"},
        {33210, "&Negative"},
        {33211, "&Gray Scale"},
        {33213, "&Dither"},
        {33214, "&Threshold"},
        {33288, "&Sepia"},
        {33439, "&Red"},
        {33284, "&Green"},
        {33285, "&Blue"},
        {33300, "&Purple"},
        {33257, "&Blur"},
        {33259, "&Sharpen"},
        {33261, "&Unsharp Mask"},
        {33260, "&Soften"},
        {33273, "&Text Blur"},
        {33263, "&Add Noise"},
        {33265, "&Edge"},
        {33301, "&Emboss"},
        {33267, "&Median"},
        {33268, "&Erode"},
        {33269, "&Dilate"},
        {33270, "&Contour"},
        {33271, "&Jitter"},
        {33713, "Exposure..."},
        {33196, "&RGB...\tCtrl+Alt+O"},
        {33289, "&Hue / Saturation / Lightness...\tCtrl+Alt+H"},
        {33290, "&Brightness / Contrast...\tCtrl+Alt+B"},
        {33291, "&Gamma...\tCtrl+Alt+G"},
        {326, "&Photo Effects...\tCtrl+Alt+F"},
        {33226, "&Red Eye Remove...\tCtrl+Alt+M"},
        {57600, "&New\tCtrl+N"},
        {57601, "&Open...\tCtrl+O"},
        {57603, "&Save\tCtrl+S"},
        {57604, "Save &As..."},
        {57606, "P&rint Setup..."},
        {57607, "&Print...\tCtrl+P"},
        {57634, "&Copy\tCtrl+C"},
        {57635, "Cu&t\tCtrl+X"},
        {57637, "&Paste\tCtrl+V"},
        {57643, "&Undo\tCtrl+Z"},
        {57644, "&Redo\tCtrl+Y"},
        {57664, "&About Quorbel"},
        // The edit history and the catalogue marks of the work view.
        {33706, "Restore to &Original"},
        {33707, "Commit Chan&ges"},
        {33458, "Ta&g\t\\"},
        {33460, "Rating &1\tCtrl+1"},
        {33461, "Rating &2\tCtrl+2"},
        {33462, "Rating &3\tCtrl+3"},
        {33463, "Rating &4\tCtrl+4"},
        {33464, "Rating &5\tCtrl+5"},
        {33465, "&Clear Rating\tCtrl+0"},
        {33478, "&Red\tAlt + 1"},
        {33479, "&Green\tAlt + 2"},
        {33480, "&Blue\tAlt + 3"},
        {33481, "&Yellow\tAlt + 4"},
        {33482, "&Purple\tAlt + 5"},
        {33483, "&Uncolored\tAlt + 0"},
        {57665, "E&xit"},
        // Going elsewhere, new tabs of the selection and the clipboard.
        {32857, "&Up one Level"},
        {32858, "&Back\tAlt+Left"},
        {32859, "&Forward\tAlt+Right"},
        {32860, "&Root"},
        {33090, "&Find Target"},
        {32861, "&Desktop"},
        {32862, "My &Computer"},
        {33091, "M&y Documents"},
        {33608, "My &Pictures"},
        {33114, "Add to &Favorites..."},
        {33333, "Selected &Images"},
        {32797, "&Selected Folders"},
        {32798, "Selected &Linkers"},
        {33335, "&Image on Clipboard"},
        {32811, "Copy &Image"},
        {32816, "Copy &Thumbnail"},
        {32812, "Copy &Names only"},
        {33304, "Copy Names without &Extension"},
        {32813, "Copy Full &Pathnames"},
        {32814, "Copy &Columns"},
        {32815, "Copy C&ontent"},
        {33336, "Paste &Text as File"},
        {32817, "Paste &Link"},
        {32818, "Paste &Folder Structure"},
        {33049, "Copy Names"},
        {32885, "Copy Full Path"},
    };
    return texts;
}

// Leaves the text null, which suits FillMenu, as it hands only the id of an entry to its callback.
// Trees for FillEntryMenu need Txt instead, because there the stored text is what the callback
// receives, and an item made here would arrive with an empty one.
MenuItem Cmd(UINT id) {
    return MenuItem{id};
}

// Serves both the Toolbars and Panes submenu of View and menu 343 at index 0, so a change here
// shows in both. Like the other tables returned by reference, it is a local static:
// CreatePopupMenu takes the address of the result, which has to stay valid after the call.
const std::vector<MenuItem>& BarsAndPanes() {
    static const std::vector<MenuItem> items = {Cmd(33125), Cmd(33309), Cmd(33310), Cmd(33183), kSeparator,
                                                Cmd(33307), Cmd(33308), Cmd(33456), Cmd(137),   Cmd(135),
                                                Cmd(136),   Cmd(33623), kSeparator, Cmd(33402), Cmd(33403),
                                                kSeparator, Cmd(126)};
    return items;
}

// Shared by the Application Look submenu of View and by menu 398 at index 0. The ids 215 to 218
// take their texts from the command table like other Cmd entries.
const std::vector<MenuItem>& AppLooks() {
    static const std::vector<MenuItem> items = {Cmd(215), Cmd(216), Cmd(217), Cmd(218)};
    return items;
}

// Menu 322 at index 0. The New Tab submenu in MainMenu writes out the same four ids in the same
// order before its further entries, so a change to one list has to be repeated in the other. The
// Go menu names the same places under other ids: My Computer is 32792 here and 32862 there, My
// Pictures 33607 here and 33608 there.
const std::vector<MenuItem>& NewTabTargets() {
    static const std::vector<MenuItem> items = {Cmd(32792), Cmd(32791), Cmd(32793), Cmd(33607)};
    return items;
}

// Shared by the View Mode submenu of View and by menu 323 at index 0. EmptyAreaPopup does not use
// this table but repeats the eight ids with texts of its own, so a new mode has to be entered
// there too.
const std::vector<MenuItem>& ViewModes() {
    static const std::vector<MenuItem> items = {Cmd(32834), Cmd(32836), Cmd(32838), Cmd(32839),
                                                Cmd(32840), Cmd(32841), Cmd(32842), Cmd(32843)};
    return items;
}

// Used by the Edit menu. These ids belong to the catalogue marks; the ratings under Select and
// Stack have look-alike texts but ids of their own. Rating 3 is 33462 here, 33539 in SelectPopup
// and 33559 in StackPopup, so copying entries between these lists would change what they do.
const std::vector<MenuItem>& RatingPopup() {
    static const std::vector<MenuItem> items = {Cmd(33460), Cmd(33461), Cmd(33462), Cmd(33463),
                                                Cmd(33464), kSeparator, Cmd(33465)};
    return items;
}

// Used by the Edit menu, with the entry that takes the colour away set apart by the separator.
// PicturesPopup offers the same six ids under Set Color Label, written out there with their texts.
const std::vector<MenuItem>& ColorLabelPopup() {
    static const std::vector<MenuItem> items = {Cmd(33478), Cmd(33479), Cmd(33480), Cmd(33481),
                                                Cmd(33482), kSeparator, Cmd(33483)};
    return items;
}

// Shared by the Thumbnails Size submenu of View and by menu 332 at index 2. The sizes run from
// small to large, but their ids do not: 48 x 36 is 33012, 85 x 64 is 33022 and 160 x 120 is 33316,
// between 33024 and 33025. A size can therefore not be worked out from an id or its distance to
// another.
const std::vector<MenuItem>& ThumbnailSizes() {
    static const std::vector<MenuItem> items = {Cmd(33012), Cmd(33078), Cmd(33022), Cmd(33023), Cmd(33024),
                                                Cmd(33316), Cmd(33025), Cmd(33408), Cmd(33409), kSeparator,
                                                Cmd(33027), kSeparator, Cmd(33028), Cmd(33021)};
    return items;
}

// Shared by menu 332 at index 1 and the main menu 130, which alone of the main menus has a Zoom
// submenu. The fixed steps fall from 1000% (33030) to 2% (32932); their order is given by this
// list and not by the ids, since 32930 and 32932 for 6% and 2% lie below 33006 for 10%.
const std::vector<MenuItem>& ZoomPopup() {
    static const std::vector<MenuItem> items = {
        Cmd(32921), Cmd(32922), kSeparator, Cmd(32917), Cmd(33182), Cmd(32918), Cmd(32919),
        Cmd(32920), kSeparator, Cmd(33030), Cmd(33029), Cmd(33011), Cmd(33010), Cmd(33009),
        Cmd(33008), Cmd(33007), Cmd(33001), Cmd(33002), Cmd(33003), Cmd(33004), Cmd(33005),
        Cmd(33006), Cmd(32930), Cmd(32932), kSeparator, Cmd(32923)};
    return items;
}

// Shared by the Select submenu of Edit and by menu 342 at index 1. The nested popups repeat the
// rating and colour names under selection ids, 33537 to 33542 and 33543 to 33548, each run ending
// with the id for pictures without that mark.
const std::vector<MenuItem>& SelectPopup() {
    static const std::vector<MenuItem> items = {
        Cmd(32819),
        Cmd(32820),
        Cmd(32821),
        Cmd(33337),
        Cmd(33536),
        Cmd(33533),
        kSeparator,
        Popup("By &Rating", {Cmd(33537), Cmd(33538), Cmd(33539), Cmd(33540), Cmd(33541), Cmd(33542)}),
        Popup("By &Color Label", {Cmd(33543), Cmd(33544), Cmd(33545), Cmd(33546), Cmd(33547), Cmd(33548)}),
        Popup("Auto Select", {Cmd(33063)}),
        kSeparator,
        Cmd(32823),
        Cmd(32824)};
    return items;
}

// Shared by the Filter By submenu of View and by menu 342 at index 2. The file list's own Filter
// By, in EmptyAreaPopup, is a longer list with separate entries; only 32902, 33613 and 33086 occur
// in both.
const std::vector<MenuItem>& FilterPopup() {
    static const std::vector<MenuItem> items = {Cmd(32902), kSeparator,
                                                Popup("Auto Filter", {Cmd(33613), Cmd(33086)})};
    return items;
}

// Shared by the Sort By submenu of View and by menu 342 at index 3. Size (32846) stands before
// Type (32845), so the positions do not follow the ids. The keys and the two directions form
// separate groups, as a sort needs one of each.
const std::vector<MenuItem>& SortPopup() {
    static const std::vector<MenuItem> items = {Cmd(32844), Cmd(32846), Cmd(32845), Cmd(32847),
                                                kSeparator, Cmd(32853), Cmd(32854)};
    return items;
}

// Shared by the Stack submenu of View and by menu 342 at index 6. Three entries read "&All", each
// under an id of its own: 33569 for ratings, 33570 for colours and 33484 for Auto Stack. The id is
// what tells the callback which popup the entry belongs to.
const std::vector<MenuItem>& StackPopup() {
    static const std::vector<MenuItem> items = {
        Cmd(33466),
        Cmd(33469),
        Cmd(33468),
        kSeparator,
        Cmd(33549),
        Cmd(33550),
        Cmd(33551),
        Cmd(33552),
        Cmd(33553),
        Cmd(33554),
        kSeparator,
        Popup("Stack by &Rating", {Cmd(33569), kSeparator, Cmd(33557), Cmd(33558), Cmd(33559), Cmd(33560),
                                   Cmd(33561), Cmd(33562)}),
        Popup("Stack by &Color Label", {Cmd(33570), kSeparator, Cmd(33563), Cmd(33564), Cmd(33565),
                                        Cmd(33566), Cmd(33567), Cmd(33568)}),
        Popup("Auto Stack", {Cmd(33484), Cmd(33474)})};
    return items;
}

// Menu 313 at index 0. It closes tabs with the same ids as the Tabs menu, 32799 to 32803, but puts
// Close Tab first and the other four in a group further down.
const std::vector<MenuItem>& TabMenu() {
    static const std::vector<MenuItem> items = {Cmd(32799), kSeparator, Cmd(32792), Cmd(32795), kSeparator,
                                                Cmd(32800), Cmd(32801), Cmd(32802), Cmd(32803), kSeparator,
                                                Cmd(32886), Cmd(32887), kSeparator, Cmd(33049), Cmd(32885)};
    return items;
}

// The notification-area icon's menu.
const std::vector<MenuItem>& TrayPopup() {
    // Menu 420 at index 0, the one popup that CreatePopupMenu also gives a title. Capture, its
    // configuration and Options carry the same ids as in the Tools menu, so both places ask the
    // callback for the same commands.
    static const std::vector<MenuItem> items = {Cmd(32868), Cmd(33624), kSeparator, Cmd(32866),
                                                kSeparator, Cmd(33325), Cmd(57665)};
    return items;
}

// Shared by the History submenu of Tabs and by menu 342 at index 0. The single entry also keeps
// the list from being empty; without it FillMenu would put a separator where the History submenu
// belongs.
const std::vector<MenuItem>& History() {
    static const std::vector<MenuItem> items = {Cmd(33048)};
    return items;
}

// Shared by menu 342 at index 5 and by the Image menu of the main menu 130. PicturesPopup has the
// same four ids under Set as Wallpaper, with shorter texts.
const std::vector<MenuItem>& Wallpaper() {
    static const std::vector<MenuItem> items = {Cmd(33099), Cmd(33100), Cmd(33101), Cmd(33102)};
    return items;
}

// The picture commands, in both modes: browse mode works on the selected pictures.
std::vector<MenuItem> PictureCommands() {
    // Returned by value, unlike the shared tables, because MainMenu adds entries at both ends of
    // its copy for menu 130. The lossless commands are distinct from the ordinary ones although
    // the texts match: "Rotate 90 &Left" is 32871 in the first popup and 33615 in the second.
    // Effects nests popups of its own, which the fillers handle by recursion.
    return {
        Popup("&Rotate and Flip", {Cmd(32871), Cmd(32872), Cmd(32873), kSeparator, Cmd(32869), Cmd(32870),
                                   kSeparator, Cmd(32874)}),
        Popup("&Lossless JPEG",
              {Cmd(33615), Cmd(33616), Cmd(33617), Cmd(33618), kSeparator, Cmd(33619), Cmd(33620)}),
        Cmd(33711),
        Cmd(33712),
        Cmd(33187),
        kSeparator,
        Popup("&Adjustments", {Cmd(33197), Cmd(33198), Cmd(33293), Cmd(33294), Cmd(33296), Cmd(33295),
                               kSeparator, Cmd(33298), Cmd(33297), kSeparator, Cmd(33713), Cmd(33290),
                               Cmd(33196), Cmd(33289), Cmd(33291), Cmd(33226)}),
        Popup("Eff&ects", {Cmd(33210), Cmd(33211), Popup("Black and White", {Cmd(33213), Cmd(33214)}),
                           Cmd(33288), Popup("Mono Color", {Cmd(33439), Cmd(33284), Cmd(33285), Cmd(33300)}),
                           kSeparator, Cmd(33257), Cmd(33273), Cmd(33259), Cmd(33261), Cmd(33260), Cmd(33263),
                           Popup("Misc.", {Cmd(33265), Cmd(33301), Cmd(33267), Cmd(33268), Cmd(33269),
                                           Cmd(33270), Cmd(33271)}),
                           kSeparator, Cmd(326)}),
        kSeparator,
        Cmd(32876),
        Cmd(33132),
        Cmd(33133),
        Cmd(33135),
        Cmd(33299)};
}

// Builds the whole tree anew on each call, so the caller may use or drop it freely. The shared
// tables are copied into it, and the changes made for menu 130 do not reach them. The result has
// nine top-level popups: File, Edit, View and Go, then Image, Tabs, Layout, Tools and Help. A
// submenu that has a table function stays in step with the popup menus that use the same function.
std::vector<MenuItem> MainMenu(int menuId) {
    // The order matters beyond looks: the code for menu 130 reaches View as menu[2], so a popup
    // put in before it would receive the zoom and page entries instead. View must also keep its
    // last three items, a separator, Full Screen and Refresh, because the insertion point is
    // counted back from the end.
    std::vector<MenuItem> menu = {
        Popup("&File", {Cmd(57600), Cmd(32976), Cmd(57601), kSeparator, Cmd(57603), Cmd(57604), Cmd(33410),
                        kSeparator, Cmd(57607), Cmd(57606), Cmd(32804), Cmd(32805), kSeparator, Cmd(32806),
                        kSeparator, Cmd(57665)}),
        Popup("&Edit", {Cmd(57643),
                        Cmd(57644),
                        Cmd(33706),
                        Cmd(33707),
                        kSeparator,
                        Cmd(57635),
                        Cmd(57634),
                        Cmd(57637),
                        Popup("Copy &Special", {Cmd(32811), Cmd(32816), kSeparator, Cmd(32812), Cmd(33304),
                                                Cmd(32813), Cmd(32814), Cmd(32815)}),
                        Popup("Paste S&pecial", {Cmd(33336), Cmd(32817), Cmd(32818)}),
                        Cmd(32807),
                        Cmd(32808),
                        Cmd(32907),
                        kSeparator,
                        Cmd(32809),
                        Cmd(32810),
                        kSeparator,
                        Popup("&Select", SelectPopup()),
                        kSeparator,
                        Cmd(33458),
                        Popup("&Rating", RatingPopup()),
                        Popup("Color &Label", ColorLabelPopup())}),
        Popup("&View", {Popup("&Toolbars and Panes", BarsAndPanes()), Cmd(33328), Cmd(33610),
                        Popup("&Application Look", AppLooks()), kSeparator, Popup("&View Mode", ViewModes()),
                        Popup("Thumbnails S&ize", ThumbnailSizes()), Popup("S&ort By", SortPopup()),
                        Popup("Filter By", FilterPopup()), Popup("S&tack", StackPopup()), kSeparator,
                        Cmd(32915), Cmd(32833)}),
        Popup("&Go", {Cmd(32858), Cmd(32859), Cmd(32857), Cmd(32860), Cmd(33090), kSeparator, Cmd(32861),
                      Cmd(32862), Cmd(33091), Cmd(33608), kSeparator, Cmd(33114)}),
    };
    // Fetched before the test, so that both kinds of main menu share one list and the entries for
    // menu 130 are added around it.
    std::vector<MenuItem> picture = PictureCommands();
    // Only 130 changes the tree; any other id gives the common layout, without a check that the id
    // is known. The block has to come before the push_back calls below, since those may move the
    // popups in memory, and the reference taken here would then no longer be valid.
    if (menuId == 130) {
        // The picture window's zoom and mouse tools, before full screen and refresh.
        std::vector<MenuItem>& view = menu[2].items;
        // View has 13 items at this point, so end() - 3 is index 10, the separator in front of
        // Full Screen. The seven new items therefore follow Stack directly, and that separator now
        // divides them from Full Screen and Refresh. With end() - 2 they would come after the
        // separator and run into Full Screen.
        view.insert(view.end() - 3,
                    {Popup("&Zoom", ZoomPopup()), Popup("T&ools", {Cmd(32940), Cmd(32941), Cmd(32942)}),
                     Popup("F&ile", {Cmd(32938), Cmd(32937), Cmd(32936), Cmd(32939)}),
                     Popup("&Page", {Cmd(33172), Cmd(33171), Cmd(33170), Cmd(33173)}),
                     Popup("Auto Slide Sho&w",
                           {Cmd(33419), kSeparator, Cmd(33417), Cmd(33418), kSeparator, Cmd(33420)}),
                     Cmd(33705), Cmd(32916)});
        // Edit goes to the very front with a separator of its own, ahead of Rotate and Flip. The
        // next line does the same at the other end, after Export, with the separator first this
        // time so that it falls between the old entries and Wallpaper.
        picture.insert(picture.begin(), {Cmd(32982), kSeparator});
        picture.insert(picture.end(), {kSeparator, Popup("&Wallpaper", Wallpaper())});
    }
    // The list is finished here and can be moved; picture must not be read after this line.
    menu.push_back(Popup("&Image", std::move(picture)));
    // The first four entries of New Tab match NewTabTargets. New Tab itself (32976) also stands in
    // the File menu, so filling one main menu asks the callback for that id twice.
    menu.push_back(Popup(
        "T&abs", {Cmd(32976),
                  Popup("&New Tab", {Cmd(32792), Cmd(32791), Cmd(32793), Cmd(33607), kSeparator, Cmd(32795),
                                     Cmd(32796), kSeparator, Cmd(33333), Cmd(32797), Cmd(32798), Cmd(33335)}),
                  Cmd(33334), Popup("&History", History()), kSeparator, Cmd(32799), Cmd(32800), Cmd(32801),
                  Cmd(32802), Cmd(32803), kSeparator, Cmd(32886), Cmd(32887)}));
    menu.push_back(Popup("&Layout", {Cmd(32984), Cmd(32985), Cmd(32986), Cmd(32987), Cmd(32988)}));
    menu.push_back(Popup("&Tools", {Cmd(32868), Cmd(33624), kSeparator, Cmd(32866)}));
    menu.push_back(
        Popup("&Help", {Cmd(33095), kSeparator, Cmd(33414), Cmd(33415), Cmd(33704), kSeparator, Cmd(57664)}));
    return menu;
}

// Walks one level of the tree and calls itself for submenus, adding to whatever the menu already
// holds. An entry contributes only its id; how it looks and whether it is enabled is decided by
// what the callback returns, which goes to addAction as it is. The callback can be asked for the
// same id more than once, as some commands stand in several places. Submenus made by addMenu
// belong to the menu they are added to.
void FillMenu(QMenu* menu, const std::vector<MenuItem>& items, const FrameActionFor& action) {
    for (const MenuItem& item : items) {
        // Items are tested before the id because a popup has id 0 too. Effects, for example, has
        // id 0 and a filled list: tested the other way round, it would turn into a separator and
        // its entries would be lost.
        if (!item.items.empty())
            FillMenu(menu->addMenu(QString::fromUtf8(item.text)), item.items, action);
        else if (item.id == 0)
            menu->addSeparator();
        else
            menu->addAction(action(item.id));
    }
}

// The file list's menus. Their entries keep the texts of the menu, which can differ from the
// command's text elsewhere.
MenuItem Txt(UINT id, const char* text) {
    // Used with FillEntryMenu, which passes this text on with the id. Resize, 32876, thus reads
    // "R&esize Images..." in the pictures' menu, whatever the command table says for that id.
    // FillMenu would ignore the text.
    return MenuItem{id, text};
}

// Menu 311: the header's column check list; the commands go to the list itself.
const std::vector<MenuItem>& HeaderColumnsPopup() {
    // The order is that of the menu and not of the ids: Shutter Speed (33518) stands before
    // Aperture (33517), and Stack (33528) before Caption (33507). A column must be found by its
    // id, not by its position or an offset. The separators part the file's own columns, the
    // catalogue marks, the image data and the camera data.
    static const std::vector<MenuItem> items = {Txt(32780, "Name"),
                                                Txt(32781, "Size"),
                                                Txt(32782, "File Type"),
                                                Txt(32783, "Modified Date"),
                                                Txt(32784, "Created Date"),
                                                Txt(33502, "Accessed Date"),
                                                Txt(33503, "File Location"),
                                                Txt(33504, "Hidden"),
                                                Txt(33505, "Read-Only"),
                                                Txt(33506, "Extension"),
                                                kSeparator,
                                                Txt(33528, "Stack"),
                                                Txt(33507, "Caption"),
                                                Txt(33508, "Notes"),
                                                Txt(33509, "Author"),
                                                Txt(33510, "Tagged"),
                                                Txt(33511, "Rating"),
                                                Txt(33512, "Color"),
                                                Txt(33513, "Tags"),
                                                kSeparator,
                                                Txt(32788, "Image Type"),
                                                Txt(32785, "Image BPP"),
                                                Txt(33529, "Image Width"),
                                                Txt(33530, "Image Height"),
                                                Txt(32787, "Image Dimensions"),
                                                Txt(32789, "Image Properties"),
                                                Txt(33531, "Number of Pages"),
                                                kSeparator,
                                                Txt(33514, "Make"),
                                                Txt(33515, "Model"),
                                                Txt(33532, "Original Date"),
                                                Txt(33518, "Shutter Speed"),
                                                Txt(33517, "Aperture"),
                                                Txt(33519, "ISO"),
                                                Txt(33520, "Focal Length"),
                                                Txt(33521, "Exposure Program"),
                                                Txt(33524, "Exposure Bias"),
                                                Txt(33522, "Metering Mode"),
                                                Txt(33523, "White Balance"),
                                                Txt(33525, "Flash"),
                                                Txt(33526, "Orientation"),
                                                Txt(33527, "Lens")};
    return items;
}

// One item rather than a list, so that it can stand among other entries in PicturesPopup and
// FilesPopup. The ids are those of the desktop's verbs in the command table, shown here without
// mnemonics or shortcuts.
MenuItem ShellOpenPopup() {
    return Popup("Shell Open", {Txt(33110, "Open"), Txt(33111, "Edit")});
}

// Used for pictures, files and folders alike. It holds the same seven ids as Copy Special in the
// Edit menu, but in another order, with the thumbnail last, no separator, and "Copy &Image Data"
// for 32811.
MenuItem CopySpecialPopup() {
    return Popup("Cop&y Special",
                 {Txt(32811, "Copy &Image Data"), Txt(32812, "Copy &Names only"),
                  Txt(33304, "Copy Names without &Extension"), Txt(32813, "Copy Full &Pathnames"),
                  Txt(32814, "Copy &Columns"), Txt(32815, "Copy C&ontent"), Txt(32816, "Copy &Thumbnail")});
}

// Shared by PicturesPopup and FilesPopup. Default and None follow the separator, apart from the
// entries that name a certain view.
MenuItem ViewPluginPopup() {
    return Popup("View &Plugin",
                 {Txt(33450, "&Image View"), Txt(33314, "&Text View"), Txt(33312, "&Hex View"),
                  Txt(33449, "&IE ActiveX"), Txt(33448, "&Office ActiveX"), kSeparator,
                  Txt(33313, "&Default"), Txt(33447, "&None")});
}

// Gives four entries, or five with Paste between Copy and Delete. Only FolderPopup asks for Paste;
// the menus for pictures and files pass false. The list has no separators at its ends, so the
// parts around it in Joined have to bring them.
std::vector<MenuItem> CutCopyDeleteRename(bool paste) {
    std::vector<MenuItem> items = {Txt(57635, "Cu&t\tCtrl+X"), Txt(57634, "&Copy\tCtrl+C")};
    if (paste)
        items.push_back(Txt(57637, "&Paste\tCtrl+V"));
    // Added after the optional Paste, so the order is Cut, Copy, Paste, Delete, Rename whether or
    // not Paste is there.
    items.insert(items.end(), {Txt(32807, "&Delete\tDEL"), Txt(32808, "Rena&me\tF2")});
    return items;
}

// The end of the item popups.
std::vector<MenuItem> ShellAndProperties() {
    // Begins without a separator, so the part before it has to end with one, as it does in the
    // four menus that use this list. Adding one here as well would give two in a row.
    return {Txt(33119, "&Explorer..."), Txt(33137, "Shell Properties..."), kSeparator,
            Txt(32806, "P&roperties...")};
}

// Appends the parts in the given order and copies their items, since the elements of an
// initializer_list are const and cannot be moved from. It puts nothing between the parts: three
// lists of 3, 4 and 2 items give exactly 9, and separators must already be among them. An empty
// part adds nothing.
std::vector<MenuItem> Joined(std::initializer_list<std::vector<MenuItem>> parts) {
    std::vector<MenuItem> items;
    for (const std::vector<MenuItem>& part : parts)
        items.insert(items.end(), part.begin(), part.end());
    return items;
}

// Menu 314 at index 0. The two large submenus are built first as named items and then placed in
// the list, which keeps the order of the menu itself readable.
std::vector<MenuItem> EmptyAreaPopup() {
    // Longer than SortPopup but with the same ids where the two overlap, such as 32844 for Name.
    // These ids order the list and are not those of the header's check list, where Name is 32780.
    // The less common keys sit in nested popups, and the two directions come last as a group of
    // their own.
    const MenuItem sortBy = Popup(
        "S&ort By", {Txt(32844, "&Name"),
                     Txt(32846, "&Size"),
                     Txt(32845, "&Type"),
                     Txt(32847, "&Modified Date"),
                     Popup("&File Properties", {Txt(32848, "&Accessed Date"), Txt(32849, "&Created Date"),
                                                Txt(33603, "File &Location"), Txt(33604, "&Hidden"),
                                                Txt(33605, "&Read-Only"), Txt(33606, "&Extension")}),
                     kSeparator,
                     Txt(33582, "&Stack"),
                     Txt(33586, "&Tagged"),
                     Txt(33587, "&Rating"),
                     Txt(33588, "&Color"),
                     Popup("&Metadata", {Txt(33583, "&Caption"), Txt(33584, "&Notes"), Txt(33585, "&Author"),
                                         Txt(33589, "&Tags")}),
                     kSeparator,
                     Txt(33601, "Image &Type"),
                     Txt(32850, "Image &Dimensions"),
                     Txt(32877, "Image &Properties"),
                     Popup("&Image Attributes", {Txt(32851, "Image &BPP"), Txt(33599, "Image &Width"),
                                                 Txt(33600, "Image &Height"), Txt(0, "Number of &Pages")}),
                     kSeparator,
                     Txt(33579, "&Make"),
                     Txt(33580, "M&odel"),
                     Txt(33581, "&Original Date"),
                     Txt(33576, "&Shutter Speed"),
                     Txt(33577, "&Aperture"),
                     Txt(33578, "&ISO"),
                     Popup("&EXIF", {Txt(33591, "&Focal Length"), Txt(33592, "Exposure &Program"),
                                     Txt(33593, "Exposure &Bias"), Txt(33594, "&Metering Mode"),
                                     Txt(33595, "&White Balance"), Txt(33596, "&Flash"),
                                     Txt(33597, "&Orientation"), Txt(33598, "&Lens")}),
                     kSeparator,
                     Txt(32853, "&Ascending"),
                     Txt(32854, "&Descending")});
    // The ids here do not run evenly: ratings 1 and 2 are 33486 and 33487, but rating 3 is 33489
    // and rating 5 is 33491. Computing an id as 33485 plus the rating works for 1 and 2 and is off
    // by one from 3 on, since 33485 + 3 gives 33488. The colours likewise start at 33497, after
    // All Colored (33495) and Uncolored (33496).
    const MenuItem filterBy =
        Popup("Filter By", {Txt(32902, "Show All"),
                            kSeparator,
                            Txt(33083, "Images"),
                            Txt(33084, "Videos"),
                            Txt(33085, "Sounds"),
                            Txt(33346, "Archives"),
                            kSeparator,
                            Txt(33493, "&Tagged"),
                            Txt(33494, "U&ntagged"),
                            kSeparator,
                            Txt(33485, "All &Rated"),
                            Txt(33486, "Rating &1"),
                            Txt(33487, "Rating &2"),
                            Txt(33489, "Rating &3"),
                            Txt(33490, "Rating &4"),
                            Txt(33491, "Rating &5"),
                            Txt(33492, "&Unrated"),
                            kSeparator,
                            Txt(33495, "All &Colored"),
                            Txt(33497, "&Red"),
                            Txt(33498, "&Green"),
                            Txt(33499, "&Blue"),
                            Txt(33500, "&Yellow"),
                            Txt(33501, "&Purple"),
                            Txt(33496, "Unc&olored"),
                            kSeparator,
                            Popup("Auto Filter", {Txt(33613, "&All"), Txt(33086, "Auto Filter")}),
                            kSeparator,
                            Txt(32903, "Filter Config...")});
    // The first part ends with a separator because ShellAndProperties starts without one. Paste is
    // written out here rather than taken from CutCopyDeleteRename, as that would also bring in
    // Cut, Copy, Delete and Rename.
    return Joined({{Txt(32907, "New &Folder"), kSeparator,
                    Popup("&View Mode",
                          {Txt(32834, "&Thumbnails"), Txt(32836, "Thumbnails + D&etails"),
                           Txt(32838, "Thumbnails + Ti&les"), Txt(32839, "&Filestrip"), Txt(32840, "&Tiles"),
                           Txt(32841, "&Icons"), Txt(32842, "&List"), Txt(32843, "&Details")}),
                    sortBy, filterBy, kSeparator, Txt(57637, "&Paste\tCtrl+V"),
                    Popup("Past&e Special", {Txt(33336, "Paste &Text as File"), Txt(32817, "Paste &Link"),
                                             Txt(32818, "Paste &Folder Structure")}),
                    kSeparator, Txt(33113, "Searc&h..."), kSeparator, Txt(32833, "&Refresh\tF5"), kSeparator},
                   ShellAndProperties()});
}

// Menu 314 at index 1. The parts around CutCopyDeleteRename supply the separators on both sides of
// it. Rating, colour, lossless and wallpaper popups repeat ids that also stand in the main menu,
// but with their texts written out here, so a new text in the command table does not reach this
// menu.
std::vector<MenuItem> PicturesPopup() {
    return Joined({{Txt(32913, "&View"), Txt(33454, "View in &New Tab"), Txt(32914, "View in Fullscreen"),
                    kSeparator, Txt(32982, "&Edit"), Txt(33706, "Restore to &Original"),
                    Txt(33707, "Commit Chan&ges"), ShellOpenPopup(), Txt(33142, "Find Target"), kSeparator,
                    Txt(33705, "&Slide Show..."), kSeparator, Txt(33458, "Ta&g\t\\"),
                    Popup("Set Rati&ng",
                          {Txt(33460, "Rating &1\tCtrl+1"), Txt(33461, "Rating &2\tCtrl+2"),
                           Txt(33462, "Rating &3\tCtrl+3"), Txt(33463, "Rating &4\tCtrl+4"),
                           Txt(33464, "Rating &5\tCtrl+5"), kSeparator, Txt(33465, "&Clear Rating\tCtrl+0")}),
                    Popup("Set &Color Label",
                          {Txt(33478, "&Red\tAlt + 1"), Txt(33479, "&Green\tAlt + 2"),
                           Txt(33480, "&Blue\tAlt + 3"), Txt(33481, "&Yellow\tAlt + 4"),
                           Txt(33482, "&Purple\tAlt + 5"), kSeparator, Txt(33483, "&Uncolored\tAlt + 0")}),
                    kSeparator},
                   CutCopyDeleteRename(false),
                   {kSeparator, CopySpecialPopup(), Txt(32809, "C&opy to Folder...\tAlt+C"),
                    Txt(32810, "Mo&ve to Folder...\tAlt+M"), kSeparator, Txt(57607, "&Print...\tCtrl+P"),
                    kSeparator, Txt(33187, "&Rotate and Flip..."),
                    Popup("JPEG Lossless &Transformations",
                          {Txt(33615, "Rotate 90 &Left"), Txt(33616, "Rotate 90 &Right"),
                           Txt(33617, "Rotate 1&80"), Txt(33618, "Rotate based on &EXIF"), kSeparator,
                           Txt(33619, "Flip &Horizontal"), Txt(33620, "Flip &Vertical")}),
                    Txt(33299, "&Export..."), kSeparator, Txt(32876, "R&esize Images..."),
                    Popup("Set as Wallpaper", {Txt(33099, "Centered"), Txt(33100, "Tiled"),
                                               Txt(33101, "Fit to Desktop"), Txt(33102, "Restore")}),
                    kSeparator, ViewPluginPopup(), kSeparator},
                   ShellAndProperties()});
}

// Menu 314 at index 2. It shares Shell Open, Copy Special and View Plugin with PicturesPopup
// through their functions, so an entry added to one of those appears in both menus.
std::vector<MenuItem> FilesPopup() {
    return Joined({{ShellOpenPopup(), Txt(33142, "Find Target"), kSeparator},
                   CutCopyDeleteRename(false),
                   {kSeparator, CopySpecialPopup(), kSeparator, Txt(32809, "C&opy to Folder...\tAlt+C"),
                    Txt(32810, "Mo&ve to Folder...\tAlt+M"), kSeparator, ViewPluginPopup(), kSeparator},
                   ShellAndProperties()});
}

// Menu 314 at index 3. This is the caller that passes true for Paste, which puts 57637 between
// Copy and Delete.
std::vector<MenuItem> FolderPopup() {
    return Joined({{Txt(33122, "&Browse"), Txt(33452, "Open in &New Tab"), Txt(33142, "Find Target"),
                    kSeparator, Txt(33114, "Add to &Favorites..."), kSeparator},
                   CutCopyDeleteRename(true),
                   {kSeparator, CopySpecialPopup(), kSeparator, Txt(32809, "C&opy to Folder...\tAlt+C"),
                    Txt(32810, "Mo&ve to Folder...\tAlt+M"), kSeparator},
                   ShellAndProperties()});
}

// The category pane's menus: a category node, a tag node, any other node.
std::vector<MenuItem> HistogramPopup() {
    // Menu 314 at index 8, where it receives the title Histogram. The three colour channels are
    // one group, and Gray stands alone after the separator.
    return {Txt(33435, "R"), Txt(33436, "G"), Txt(33437, "B"), kSeparator, Txt(33438, "Gray")};
}

// Menu 314 at index 9. Delete and Rename carry the same ids as in the other menus, 32807 and
// 32808, but no shortcut in their texts. Which node they act on is left to whoever handles the
// command.
std::vector<MenuItem> CategoryPopup() {
    return {Txt(33452, "Open in &New Tab"),
            kSeparator,
            Txt(33472, "&Assign Items"),
            Txt(33473, "&Remove Items"),
            kSeparator,
            Txt(33457, "New &Category"),
            kSeparator,
            Txt(32807, "&Delete"),
            Txt(32808, "Rena&me")};
}

// Menu 314 at index 10. It differs from CategoryPopup in one entry: New Tag (33470) takes the
// place of New Category (33457). A change to the common entries has to be made in both lists.
std::vector<MenuItem> TagsPopup() {
    return {Txt(33452, "Open in &New Tab"),
            kSeparator,
            Txt(33472, "&Assign Items"),
            Txt(33473, "&Remove Items"),
            kSeparator,
            Txt(33470, "New &Tag"),
            kSeparator,
            Txt(32807, "&Delete"),
            Txt(32808, "Rena&me")};
}

// Menu 314 at index 11. It keeps the open, assign and remove commands of the two menus above,
// under the same ids, and leaves out creating, deleting and renaming.
std::vector<MenuItem> OrganizePopup() {
    return {Txt(33452, "Open in &New Tab"), kSeparator, Txt(33472, "Assign items"),
            Txt(33473, "Remove items")};
}

// The favourites pane's menu.
std::vector<MenuItem> FavoritesPopup() {
    // Menu 314 at index 6. New Folder, Delete and Rename reuse the general ids 32907, 32807 and
    // 32808, so the callback has to connect them to the right target for this menu. Edit (32964)
    // and Sort (32965) are other commands than the 32982 that reads Edit elsewhere and the 32826
    // that reads Sort in the command table.
    return {Txt(33452, "Open in &New Tab"),
            Txt(33119, "&Explorer..."),
            Txt(33137, "Shell P&roperties..."),
            kSeparator,
            Txt(32907, "New &Folder"),
            Txt(33114, "Add to &Favorites..."),
            Txt(32964, "&Edit"),
            kSeparator,
            Txt(32807, "&Delete"),
            Txt(32808, "Rena&me"),
            kSeparator,
            Txt(32965, "&Sort")};
}

// Menu 314 at index 7. Two items read Find Target: a submenu with three destinations and a plain
// entry with id 33142. Code that looks for one of them has to go by the id or by the submenu,
// since the text fits both.
std::vector<MenuItem> LinkerPopup() {
    return {
        Popup("Find Target", {Txt(33139, "Current Tab"), Txt(33140, "New Tab"), Txt(33141, "Explorer...")}),
        Txt(33142, "Find Target")};
}

// The counterpart of FillMenu for trees made with Txt. The callback gets the id, the text and the
// menu the entry goes into; for a nested entry that is the submenu and not the outermost menu,
// because the recursion passes on what addMenu returned.
void FillEntryMenu(QMenu* menu, const std::vector<MenuItem>& items, const FrameEntryFor& entry) {
    for (const MenuItem& item : items) {
        // Stricter than FillMenu about separators: id 0 counts as one only when the text is null
        // too. An item with id 0 and a text, such as "Number of &Pages" under Sort By, becomes an
        // entry, and the callback must be ready to receive 0 for it.
        if (!item.items.empty())
            FillEntryMenu(menu->addMenu(QString::fromUtf8(item.text)), item.items, entry);
        else if (item.id == 0 && !item.text)
            menu->addSeparator();
        else
            menu->addAction(entry(item.id, QString::fromUtf8(item.text), menu));
    }
}

} // namespace

// An id that is not in the table gives an empty string, so callers can ask for any id. The text
// comes back with its ampersand and tab part still in it; a use outside a menu has to strip them.
QString FrameCommandText(UINT id) {
    return QString::fromUtf8(CommandTexts().value(id, ""));
}

// Puts the top-level popups of the tree on the bar, each as a menu owned by the bar. It only
// appends: a bar that is to change from one main menu to another has to be cleared first, or it
// would show both. The tree is a temporary that lives until the loop ends, which is long enough,
// as Qt copies the texts.
void FillMenuBar(QMenuBar* bar, int menuId, const FrameActionFor& action) {
    for (const MenuItem& popup : MainMenu(menuId)) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(popup.text));
        FillMenu(menu, popup.items, action);
    }
}

// Builds the same tree as FillMenuBar, but with File, Edit and the rest as submenus of one menu,
// for use where there is no bar. The given menu owns the submenus, and entries it already has stay
// in front.
void FillMainMenu(QMenu* menu, int menuId, const FrameActionFor& action) {
    for (const MenuItem& popup : MainMenu(menuId))
        FillMenu(menu->addMenu(QString::fromUtf8(popup.text)), popup.items, action);
}

// The index is the zero-based position of a popup within the menu. A pair that is not listed gives
// null, as menu 342 does for index 4, so callers have to test the result. A new menu goes to the
// parent if there is one; without a parent the caller has to delete it.
QMenu* CreatePopupMenu(int menuId, int index, const FrameActionFor& action, QWidget* parent) {
    // A pointer avoids copying the table and doubles as the mark for "not found". It may only
    // point at tables that are returned by reference to a static; the lists that are returned by
    // value would be gone before FillMenu reads them.
    const std::vector<MenuItem>* items = nullptr;
    if (menuId == 322 && index == 0)
        items = &NewTabTargets();
    else if (menuId == 343 && index == 0)
        items = &BarsAndPanes();
    else if (menuId == 398 && index == 0)
        items = &AppLooks();
    else if (menuId == 342 && index == 5)
        items = &Wallpaper();
    else if (menuId == 342 && index == 0)
        items = &History();
    else if (menuId == 342 && index == 1)
        items = &SelectPopup();
    else if (menuId == 342 && index == 2)
        items = &FilterPopup();
    else if (menuId == 342 && index == 3)
        items = &SortPopup();
    else if (menuId == 342 && index == 6)
        items = &StackPopup();
    else if (menuId == 323 && index == 0)
        items = &ViewModes();
    else if (menuId == 313 && index == 0)
        items = &TabMenu();
    else if (menuId == 420 && index == 0)
        items = &TrayPopup();
    else if (menuId == 332 && index == 1)
        items = &ZoomPopup();
    else if (menuId == 332 && index == 2)
        items = &ThumbnailSizes();
    // Tested before the QMenu is made, so an unknown pair leaves no empty menu behind under the
    // parent.
    if (!items)
        return nullptr;
    auto* menu = new QMenu(parent);
    // Only the tray menu gets a title here; the titles of the others stay empty.
    if (menuId == 420)
        menu->setTitle(QStringLiteral("Tray"));
    FillMenu(menu, *items, action);
    return menu;
}

// The variant for the menus whose entries bring their own texts, filled through FillEntryMenu. It
// covers menu 311 at index 0 and menu 314 at the indexes 0 to 3 and 6 to 11; other pairs give
// null. Ownership is as in CreatePopupMenu: the parent's if there is one, otherwise the caller's.
QMenu* CreateListPopupMenu(int menuId, int index, const FrameEntryFor& entry, QWidget* parent) {
    // Held by value because most of the lists used here are built on each call; the static header
    // list is copied into it.
    std::vector<MenuItem> items;
    if (menuId == 311 && index == 0)
        items = HeaderColumnsPopup();
    else if (menuId == 314 && index == 0)
        items = EmptyAreaPopup();
    else if (menuId == 314 && index == 1)
        items = PicturesPopup();
    else if (menuId == 314 && index == 2)
        items = FilesPopup();
    else if (menuId == 314 && index == 3)
        items = FolderPopup();
    else if (menuId == 314 && index == 6)
        items = FavoritesPopup();
    else if (menuId == 314 && index == 7)
        items = LinkerPopup();
    else if (menuId == 314 && index == 8)
        items = HistogramPopup();
    else if (menuId == 314 && index == 9)
        items = CategoryPopup();
    else if (menuId == 314 && index == 10)
        items = TagsPopup();
    else if (menuId == 314 && index == 11)
        items = OrganizePopup();
    // An empty list means that no branch matched. A popup function that returned no entries would
    // be treated as an unknown menu in the same way.
    if (items.empty())
        return nullptr;
    // Indexed by the popup index of menu 314, so the empty strings at 4 and 5 must stay to keep
    // the later titles in place: index 7 gives "Linker" and index 11 "Organize". Index 6, the
    // favourites, has an empty title. The return above keeps the index within 0 to 11, and a
    // branch added for index 12 would need a further title here.
    static const char* const titles[] = {"List", "Images", "Files",     "Folder",   "",     "",
                                         "",     "Linker", "Histogram", "Category", "Tags", "Organize"};
    auto* menu = new QMenu(parent);
    // Menu 311 is tested first because its index 0 would otherwise pick "List", the title of the
    // first popup of menu 314.
    menu->setTitle(QString::fromLatin1(menuId == 311 ? "HeaderCtrl" : titles[index]));
    FillEntryMenu(menu, items, entry);
    return menu;
}
