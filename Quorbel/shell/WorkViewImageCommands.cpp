// The work view's picture commands: what they work on, the posts to the tab's processing worker,
// the builders of the menus and panels, and the panel commands.
#include <memory>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ResizeRules.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/TaskPanelId.h"
#include "Quorbel/workers/CProcessManager.h"
#include "platform/image/CxImage.h"
#include "platform/image/ImageFormats.h"

namespace {

using Targets = QList<CItemFile*>;

// A list the caller owns, or null when empty.
Targets* OwnedOrNull(std::unique_ptr<Targets> targets) {
    // release gives the list to the caller. An empty one is freed here with its unique_ptr, so
    // callers need to test for null only.
    return targets && !targets->isEmpty() ? targets.release() : nullptr;
}

// The picture window's current item. A picture that no file holds (pasted, captured or scanned) is
// shown through an untitled item of the view's own, which counts as none: no command works on it.
CItemFile* ShownItem(const CImageWnd* window) {
    CItemFile* item = window ? window->GetCurrentItem() : nullptr;
    return item && !item->GetPath().isEmpty() ? item : nullptr;
}

// The one-click commands: a plain command of that code unless the builder makes another kind.
struct OneClick {
    UINT id;
    // Read only when build is null. The five entries with code 10 therefore differ by their
    // builders alone.
    qint32 code;
    std::unique_ptr<ImageCmd> (*build)();
};

// These builders take no arguments so that a plain function pointer fits the constant table below;
// each one fixes its own tone.
std::unique_ptr<ImageCmd> Sepia() {
    return BuildColorToneCmd(ColorTone::Sepia);
}
std::unique_ptr<ImageCmd> MonoRed() {
    return BuildColorToneCmd(ColorTone::Red);
}
std::unique_ptr<ImageCmd> MonoGreen() {
    return BuildColorToneCmd(ColorTone::Green);
}
std::unique_ptr<ImageCmd> MonoBlue() {
    return BuildColorToneCmd(ColorTone::Blue);
}
std::unique_ptr<ImageCmd> MonoPurple() {
    return BuildColorToneCmd(ColorTone::Purple);
}
std::unique_ptr<ImageCmd> Desaturate() {
    return BuildDesaturateCmd();
}
std::unique_ptr<ImageCmd> Dither() {
    return BuildDitherCmd();
}

constexpr OneClick kOneClicks[] = {
    {33197, 15, nullptr},   {33198, 16, nullptr},    {33293, 18, nullptr},    {33294, 19, nullptr},
    {33296, 21, nullptr},   {33295, 22, nullptr},    {33298, 53, nullptr},    {33297, 54, nullptr},
    {33208, 58, nullptr},   {33292, 59, nullptr},    {33191, 60, nullptr},    {33204, 61, nullptr},
    {33205, 62, nullptr},   {33203, 20, Desaturate}, {33210, 3, nullptr},     {33211, 4, nullptr},
    {33213, 5, Dither},     {33214, 7, nullptr},     {33288, 10, Sepia},      {33439, 10, MonoRed},
    {33284, 10, MonoGreen}, {33285, 10, MonoBlue},   {33300, 10, MonoPurple}, {33257, 41, nullptr},
    {33258, 43, nullptr},   {33259, 45, nullptr},    {33261, 49, nullptr},    {33260, 44, nullptr},
    {33273, 30, nullptr},   {33274, 31, nullptr},    {33263, 28, nullptr},    {33265, 46, nullptr},
    {33301, 40, nullptr},   {33267, 48, nullptr},    {33268, 26, nullptr},    {33269, 25, nullptr},
    {33270, 27, nullptr},   {33271, 29, nullptr},
};

// The fixed rotations and flips of the picture.
struct SimpleTurn {
    UINT id;
    qint32 code;
    // In degrees, positive to the right. It also chooses the kind of command: non-zero makes a
    // CmdRotateSimple, zero a plain command of the code.
    float angle; // none for the flips
};

constexpr SimpleTurn kSimpleTurns[] = {
    {32871, IMAGE_CMD_ROTATE_LEFT, -90.0f},
    {32872, IMAGE_CMD_ROTATE_RIGHT, 90.0f},
    {32873, IMAGE_CMD_ROTATE_180, 180.0f},
    {32869, 2, 0.0f}, // mirror left-right
    {32870, 1, 0.0f}, // flip top-bottom
};

// The lossless JPEG transformations by command; 0 straightens by each file's EXIF orientation.
struct Lossless {
    UINT id;
    qint32 transform;
};

constexpr Lossless kLossless[] = {{33615, 7}, {33616, 5}, {33617, 6}, {33618, 0}, {33619, 1}, {33620, 2}};

// The panel commands with the task pane page each toggles.
struct PanelCommand {
    UINT id;
    int panel;
};

constexpr PanelCommand kPanelCommands[] = {
    {32874, TASK_PANEL_ROTATE_FLIP}, {33187, TASK_PANEL_ROTATE_FLIP},
    {33188, TASK_PANEL_ROTATE_FLIP}, {33299, TASK_PANEL_EXPORT},
    {32876, TASK_PANEL_RESIZE},      {33132, TASK_PANEL_CANVAS_SIZE},
    {33713, TASK_PANEL_EXPOSURE},    {33196, TASK_PANEL_RGB},
    {33289, TASK_PANEL_HSL},         {33290, TASK_PANEL_BRIGHTNESS_CONTRAST},
    {33291, TASK_PANEL_GAMMA},       {326, TASK_PANEL_PHOTO_EFFECTS},
    {33226, TASK_PANEL_RED_EYE},
};

} // namespace

// --- Map -----------------------------------------------------------------------------------------

void CWorkView::MapImageCommands() {
    // The handlers below build their command only when they run and post it to the tab's worker.
    // The map itself holds no command objects, and every click gets a fresh one that the worker
    // can own.
    auto hasImage = [this](CommandUI& ui) { EnableIfHasImage(ui); };
    for (const OneClick& entry : kOneClicks) {
        // The handler keeps this pointer long after the loop ends, which works because kOneClicks
        // lives as long as the program. A table local to this function would leave it dangling.
        const OneClick* oneClick = &entry;
        MapCommand(entry.id, [this, oneClick](UINT) {
            PostImageCmd(oneClick->build ? oneClick->build() : BuildPlainCmd(oneClick->code));
        });
        // This command asks for the picture window alone, not for an image in it, and is disabled
        // in browse mode whatever is selected.
        if (entry.id == 33191)
            MapUpdate(entry.id, [this](CommandUI& ui) { ui.Enable(m_nMode == 2 && m_pImageWnd); });
        else
            MapUpdate(entry.id, hasImage);
    }
    for (const SimpleTurn& turn : kSimpleTurns) {
        const SimpleTurn* simple = &turn;
        MapCommand(
            turn.id,
            [this, simple](UINT) {
                // The exact comparison is sound because the angle comes unchanged from the table.
                // Id 32871 posts a CmdRotateSimple of -90 degrees, while 32869 has angle 0 and
                // posts plain command 2.
                if (simple->angle != 0.0f)
                    PostImageCmd(std::make_unique<CmdRotateSimple>(simple->angle, simple->code));
                else
                    PostImageCmd(BuildPlainCmd(simple->code));
            },
            hasImage);
    }
    for (const Lossless& entry : kLossless) {
        const qint32 transform = entry.transform;
        MapCommand(
            entry.id, [this, transform](UINT) { ApplyLosslessTransform(transform); },
            [this, transform](CommandUI& ui) {
                // Straightening makes sense only for a file with an EXIF orientation to correct,
                // so transform 0 has a test of its own. The fixed transformations ask for a JPEG,
                // whatever its orientation.
                if (transform == 0)
                    EnableIfExifRotatable(ui);
                else
                    EnableIfCanLosslessTransform(ui);
            });
    }
    auto quickRotate = [this](CommandUI& ui) { EnableIfCanQuickRotate(ui); };
    MapCommand(
        33711, [this](UINT) { ApplyQuickRotate(0); }, quickRotate);
    MapCommand(
        33712, [this](UINT) { ApplyQuickRotate(1); }, quickRotate);
    MapPanelCommands();
}

// Crop and Add Text go through ShowEditPanel because they work on an opened picture; the other
// commands just toggle their page.
void CWorkView::MapPanelCommands() {
    // Their update handlers (always enabled) are in the shared part of the map.
    for (const PanelCommand& entry : kPanelCommands) {
        const int panel = entry.panel;
        MapCommand(entry.id, [this, panel](UINT) { ToggleTaskPanel(panel); });
    }
    MapCommand(33133, [this](UINT) { ShowEditPanel(TASK_PANEL_CROP); });
    MapCommand(33135, [this](UINT) { ShowEditPanel(TASK_PANEL_ADD_TEXT); });
}

void CWorkView::EnableIfExifRotatable(CommandUI& ui) const {
    if (const CShellListCtrl* list = ListTarget()) {
        ui.Enable(list->HasSelectedExifRotatable());
    } else if (const CImageWnd* window = ImageTarget()) {
        const CxImage* shown = window->GetShownImage();
        CItemFile* item = window->GetCurrentItem();
        // All of it must hold: a valid image, a path of JPEG type, and a current item with an EXIF
        // orientation. The null tests stand before the calls that rely on them.
        ui.Enable(shown && shown->IsValid() &&
                  ImageTypeFromPath(window->GetImagePath()) == CXIMAGE_FORMAT_JPG && item &&
                  item->HasExifOrientation());
    } else {
        ui.Enable(false);
    }
}

// --- Panels --------------------------------------------------------------------------------------

void CWorkView::ToggleTaskPanel(int panelId) {
    if (g_pMainFrame)
        g_pMainFrame->ToggleTaskPanel(panelId);
}

void CWorkView::ShowEditPanel(int panelId) {
    if (const CShellListCtrl* list = ListTarget()) {
        Targets pictures;
        // SendMessage waits until the view has handled the request, so the picture is dealt with
        // before the panel comes up; a posted message would reverse that. With none or several
        // pictures selected nothing is opened and the panel is still asked for.
        if (list->GetSelectedImageArray(pictures) && pictures.size() == 1)
            SendMessage(this, UM_OPEN_EDIT, kItem, LPARAM(pictures.first()));
    }
    if (g_pMainFrame)
        g_pMainFrame->ToggleTaskPanel(panelId, true);
}

// --- Targets -------------------------------------------------------------------------------------

QList<CItemFile*>* CWorkView::GetTargets() const {
    // Browse mode takes the selected pictures, image mode the one shown, and another mode gives
    // null. The caller owns the result and normally passes it straight to PostJob.
    auto targets = std::make_unique<Targets>();
    if (const CShellListCtrl* list = ListTarget())
        list->GetSelectedImageArray(*targets);
    else if (CItemFile* item = ShownItem(ImageTarget()))
        targets->append(item);
    return OwnedOrNull(std::move(targets));
}

// The stricter set for jobs that change files. A shown picture that is read-only or has
// modifications gives null, so nothing is posted for it.
QList<CItemFile*>* CWorkView::GetFileTargets() const {
    auto targets = std::make_unique<Targets>();
    if (const CShellListCtrl* list = ListTarget()) {
        list->GetSelectedWritableImages(*targets);
    } else if (CItemFile* item = ShownItem(ImageTarget());
               item && !item->IsReadOnly() && !item->IsModified()) {
        targets->append(item);
    }
    return OwnedOrNull(std::move(targets));
}

// --- Posting -------------------------------------------------------------------------------------

CProcessManager* CWorkView::GetProcessManager() {
    // Made on first use, so a tab that processes nothing has no manager. The view owns it, and
    // later calls return the same one.
    if (!m_pProcessManager)
        m_pProcessManager = std::make_unique<CProcessManager>();
    return m_pProcessManager.get();
}

QObject* CWorkView::ProcessWorkerWindow() {
    return GetProcessManager()->GetMainWnd();
}

bool CWorkView::PostToProcessWorker(UINT code, QList<CItemFile*>* targets, ImageCmd* command) {
    // Both raw pointers are given up with this call, so the caller must not use or delete them
    // afterwards, whatever the result.
    return GetProcessManager()->PostJob(code, targets, command);
}

bool CWorkView::PostJob(UINT code, std::unique_ptr<ImageCmd> command, QList<CItemFile*>* targets) {
    // Ownership is taken before any test, so every early return frees the list as well as the
    // command.
    std::unique_ptr<Targets> ownedTargets(targets);
    // These tests must stay ahead of StopFolderWatch: a return after it without a post would leave
    // the list's watch stopped, with no job to start it again.
    if (!command || !ownedTargets || !ProcessWorkerWindow())
        return false;
    // Both casts give null when they do not match, so another kind of command, or one without a
    // list, is posted with the watch left running.
    if (code == UM_PROCESS_FILES)
        if (auto* fileCommand = dynamic_cast<CmdProcessFile*>(command.get()))
            if (auto* list = qobject_cast<CShellListCtrl*>(fileCommand->ownerList.data()))
                list->StopFolderWatch();
    // A post that fails from here on frees the job as the worker would, starting the watch again.
    return PostToProcessWorker(code, ownedTargets.release(), command.release());
}

bool CWorkView::PostImageCmd(std::unique_ptr<ImageCmd> command) {
    // The Post functions differ in the code they send and in the choice of targets. A null command
    // stops here before a target list is built, and an empty selection reaches PostJob as null and
    // gives false.
    return command && PostJob(UM_PROCESS_EFFECT, std::move(command), GetTargets());
}

bool CWorkView::PostAdjustCmd(std::unique_ptr<ImageCmd> command) {
    return command && PostJob(UM_PROCESS_ADJUST, std::move(command), GetTargets());
}

bool CWorkView::PostReshapeCmd(std::unique_ptr<ImageCmd> command) {
    return command && PostJob(UM_PROCESS_RESHAPE, std::move(command), GetTargets());
}

bool CWorkView::PostRotateCmd(std::unique_ptr<ImageCmd> command) {
    return command && PostJob(UM_PROCESS_ROTATE, std::move(command), GetTargets());
}

bool CWorkView::PostFileCmd(std::unique_ptr<ImageCmd> command) {
    // File jobs use GetFileTargets, so a selection with no writable picture posts nothing and
    // returns false.
    return command && PostJob(UM_PROCESS_FILES, std::move(command), GetFileTargets());
}

bool CWorkView::PostFileCmdForItem(CItemFile* item, std::unique_ptr<ImageCmd> command) {
    if (!item || !command)
        return false;
    // The caller has chosen the item, so the read-only and modified tests of GetFileTargets are
    // not applied here. The new list belongs to PostJob from this point, even when it returns
    // false.
    return PostJob(UM_PROCESS_FILES, std::move(command), new Targets{item});
}

bool CWorkView::RestoreOriginal() {
    auto targets = std::make_unique<Targets>();
    if (const CShellListCtrl* list = ListTarget()) {
        list->GetSelectedImagesWithOriginal(*targets);
    } else if (CItemFile* item = ShownItem(ImageTarget());
               item && item->IsImage() && item->GetImageEdited()) {
        targets->append(item);
    }
    // Calls PostJob directly, since PostFileCmd would replace these targets with the writable
    // pictures. If none has an original, the list is null and the result is false.
    return PostJob(UM_PROCESS_FILES, BuildRestoreImageCmd(GetFileList()), OwnedOrNull(std::move(targets)));
}

// --- Builders ------------------------------------------------------------------------------------

bool CWorkView::ApplyRotate(int degrees, qint32 fillColorRef) {
    // As with the other Apply functions, the builder only describes the work. The result tells
    // whether the job was posted, not whether the picture has been changed.
    return PostRotateCmd(BuildRotateCmd(degrees, fillColorRef));
}

bool CWorkView::ApplyResample(const tagSizeType& size, quint8 method, bool fit) {
    // The builder takes fit before method, the reverse of this function's order. Bool and quint8
    // convert silently, so swapping them would still compile.
    return PostReshapeCmd(BuildResampleCmd(size.type, size.width, size.height, size.reserved, fit, method));
}

bool CWorkView::ApplyCanvasSize(const CanvasSpec& canvas, quint32 fillColorRef) {
    // The colour goes first here, unlike in BuildRotateCmd, and the edges follow as left, top,
    // right, bottom.
    return PostReshapeCmd(
        BuildCanvasCmd(fillColorRef, canvas.type, canvas.left, canvas.top, canvas.right, canvas.bottom));
}

bool CWorkView::ApplyCrop(const QBRect& rect, qint32 resolution) {
    return PostReshapeCmd(BuildCropCmd(rect, resolution));
}

bool CWorkView::ApplyAddText(const QBRect& rect, TextInfo textInfo) {
    // textInfo is this function's own copy, so moving it on leaves the caller's text untouched.
    return PostReshapeCmd(BuildAddTextCmd(rect, std::move(textInfo)));
}

bool CWorkView::ApplyGamma(float gamma) {
    return PostAdjustCmd(BuildGammaCmd(gamma));
}

bool CWorkView::ApplyGammaRGB(float red, float green, float blue) {
    return PostAdjustCmd(BuildGammaRgbCmd(red, green, blue));
}

bool CWorkView::ApplyRemoveRedEye(float strength, const QBRect& rect) {
    return PostAdjustCmd(BuildRedEyeCmd(strength, rect));
}

bool CWorkView::ApplyLosslessTransform(qint32 transform) {
    // GetFileList gives the command its list in image mode too, where ListTarget would be null.
    // The targets are chosen separately by PostFileCmd.
    return PostFileCmd(BuildLosslessCmd(transform, GetFileList()));
}

bool CWorkView::ApplyLosslessTransformToItem(CItemFile* item) {
    // Transform 0 straightens by the item's own EXIF orientation. Neither the selection nor the
    // picture shown plays a part.
    return PostFileCmdForItem(item, BuildLosslessCmd(0, GetFileList()));
}

bool CWorkView::ApplyQuickRotate(int direction) {
    // Any non-zero direction counts as true; the map passes 0 for command 33711 and 1 for 33712.
    return PostFileCmd(BuildQuickRotateCmd(direction != 0, GetFileList()));
}
