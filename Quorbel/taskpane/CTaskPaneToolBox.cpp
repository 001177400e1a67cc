// The task pane's Photo Effects page: five captioned groups of effect buttons under the caption
// panel, their previews of the picture at hand, and the clicks that run the effects.
#include <QLabel>
#include <QLayout>
#include <QScrollArea>

#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/FrameMessages.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/CToolBoxPage.h"
#include "Quorbel/ui/ResourceManager.h"
#include "Quorbel/workers/CEffectsManager.h"
#include "platform/image/CxImage.h"

namespace {

constexpr ToolBoxEntry kColorEffects[] = {
    {33210, "&Negative"}, {33211, "&Gray Scale"}, {33213, "&Dither"}, {33214, "&Threshold"}};
// Colour tones of fixed colours' hues (sepia #FEA821, red #800000, green #008000, blue #87CEEB,
// purple #800080); the effect behind each command knows its colour.
constexpr ToolBoxEntry kMonoColorEffects[] = {
    {33288, "&Sepia"}, {33439, "&Red"}, {33284, "&Green"}, {33285, "&Blue"}, {33300, "&Purple"}};
constexpr ToolBoxEntry kBlurSharpenEffects[] = {{33257, "&Blur"},
                                                {33273, "&Text Blur"},
                                                {33259, "&Sharpen"},
                                                {33261, "&Unsharp Mask"},
                                                {33260, "&Soften"}};
constexpr ToolBoxEntry kNoiseEffects[] = {{33263, "&Add Noise"}};
constexpr ToolBoxEntry kMiscEffects[] = {{33265, "&Edge"},  {33301, "&Emboss"}, {33267, "&Median"},
                                         {33268, "&Erode"}, {33269, "&Dilate"}, {33270, "&Contour"},
                                         {33271, "&Jitter"}};

struct ToolBoxGroup {
    const char* titleKey;
    const char* title;
    const ToolBoxEntry* table;
    int count;
};

// The order here is the order of the groups on the page, and through BuildToolBox also that of
// m_toolBoxPages and m_toolBoxButtons. The counts come from std::size, so an effect added to a
// table above needs no change here.
constexpr ToolBoxGroup kToolBoxGroups[] = {
    {"ID_COLOR", "&Color", kColorEffects, int(std::size(kColorEffects))},
    {"ID_MONO_COLOR", "&Mono Color", kMonoColorEffects, int(std::size(kMonoColorEffects))},
    {"ID_BLUR_AND_SHARPEN", "&Blur and Sharpen", kBlurSharpenEffects, int(std::size(kBlurSharpenEffects))},
    {"ID_NOISE", "&Noise", kNoiseEffects, int(std::size(kNoiseEffects))},
    {"ID_MISC", "&Misc.", kMiscEffects, int(std::size(kMiscEffects))},
};

// The picture previewed when nothing is selected.
constexpr int kSampleResource = 494;

} // namespace

// The buttons are made before the group, so when AddButtons fails no empty group is left on the
// page and the unique_ptr deletes the tool box.
bool CTaskPane::AddToolBoxGroup(int page, const QString& caption, const ToolBoxEntry* table, int count,
                                ToolBoxButtonFactory factory) {
    auto toolBox = std::make_unique<CToolBoxPage>();
    toolBox->setWindowTitle(caption);
    if (!toolBox->AddButtons(table, count, factory))
        return false;
    const int height = toolBox->GetTotalHeight();
    // The tool box keeps the caption with its mnemonic mark as window title, while the group shows
    // it without: "&Blur and Sharpen" becomes "Blur and Sharpen".
    QWidget* group = AddTaskGroup(page, QString(caption).remove(QLatin1Char('&')));
    if (!group)
        return false;
    // The captions in the hot-link colour, as the pane's tasks are.
    if (auto* title = group->findChild<QLabel*>()) {
        QPalette colours = title->palette();
        colours.setColor(QPalette::WindowText, colours.color(QPalette::Link));
        title->setPalette(colours);
    }
    toolBox->SetOwner(this);
    // The list keeps a plain pointer that owns nothing. It has to be taken before release() below,
    // after which the unique_ptr is null.
    m_toolBoxPages.append(toolBox.get());
    HostWindow(group, toolBox.release(), height);
    return true;
}

// Expects the Photo Effects page to exist already, since its area is dereferenced at the end. The
// groups come first, then the flat list of their buttons, then the manager that works on that
// list. A group that cannot be made is left out and the rest still follow.
void CTaskPane::BuildToolBox() {
    const int page = PageOfPanel(TASK_PANEL_PHOTO_EFFECTS);
    for (const ToolBoxGroup& entry : kToolBoxGroups)
        AddToolBoxGroup(
            page, GetLangText(QLatin1String(entry.titleKey), m_strLangSection, QLatin1String(entry.title)),
            entry.table, entry.count);
    for (CToolBoxPage* toolBox : std::as_const(m_toolBoxPages))
        for (int i = 0; i < toolBox->GetButtonCount(); ++i)
            m_toolBoxButtons.append(toolBox->GetButton(i));
    // The manager gets the address of the member list, not a list of its own, so the list is
    // filled before this point.
    m_pEffectsManager = std::make_unique<CEffectsManager>(&m_toolBoxButtons);
    m_pSampleItem = std::make_unique<CItemFile>();
    m_pSampleItem->SetCurrentImage(
        new CxImage(ResourceManager::LoadBitmap(kSampleResource).convertToFormat(QImage::Format_RGB32)),
        true);
    // From here on the pane's eventFilter sees the events of the page's content widget, such as
    // its resizes.
    GetPageArea(page)->widget()->installEventFilter(this);
}

// Compares pointers in hosting order. An entry whose window has been destroyed reads as null but
// still takes up its index, so the groups after it keep their numbers.
int CTaskPane::FindGroupOfWindow(const QWidget* window) const {
    for (int group = 0; group < m_groupWindows.size(); ++group)
        if (m_groupWindows[group] == window)
            return group;
    return -1;
}

// The group is an index into m_groupWindows, as FindGroupOfWindow returns it, and not into
// m_toolBoxPages. With three windows hosted earlier, the first tool box is group 3 here but entry
// 0 there. A command of 0 posts nothing, yet the other groups are still cleared.
void CTaskPane::OnToolBoxCommand(int group, int /*button*/, UINT command) {
    // Without a main frame the command goes to the top-level window that contains the pane.
    QObject* frame = g_pMainFrame ? static_cast<QObject*>(g_pMainFrame) : window();
    if (command != 0)
        PostMessage(frame, WM_COMMAND, command);
    for (int other = 0; other < m_groupWindows.size(); ++other)
        if (auto* toolBox = qobject_cast<CToolBoxPage*>(m_groupWindows[other].data());
            toolBox && other != group)
            toolBox->ClearSelection();
}

void CTaskPane::AdjustLayout() {
    const int page = PageOfPanel(TASK_PANEL_PHOTO_EFFECTS);
    if (m_nActivePage != page || m_toolBoxPages.isEmpty())
        return;
    // The groups take the page's width within its margins, also while new ones are not laid out
    // yet; each tool box lays its buttons out again as it gets its new size.
    const QWidget* content = GetPageArea(page)->widget();
    const QMargins margins = content->layout()->contentsMargins();
    // A content widget 220 wide with margins of 10 on both sides leaves 200 for the tool boxes.
    const int width = content->width() - margins.left() - margins.right();
    for (CToolBoxPage* toolBox : std::as_const(m_toolBoxPages)) {
        toolBox->setFixedHeight(toolBox->TotalHeightFor(width));
        // Setting a fixed height equal to the present one causes no resize, so the layout is also
        // asked for directly.
        toolBox->AdjustLayout();
    }
}

// The layout is adjusted even when there is no view to preview from. The item stays null when
// image mode has no picture or the list has no selected one, and the sample then takes its place.
// In image mode the file list is not consulted.
void CTaskPane::ShowToolBoxPreviews() {
    AdjustLayout();
    CWorkView* view = g_pMainFrame ? g_pMainFrame->GetActiveWorkView() : nullptr;
    if (!view || !m_pEffectsManager)
        return;
    CItemFile* item = nullptr;
    if (view->GetMode() == 2) {
        if (CImageWnd* window = view->GetImageWnd(); window && window->HasImage())
            item = window->GetCurrentItem();
    } else if (CShellListCtrl* list = view->GetFileList()) {
        item = list->GetFirstSelectedImage();
    }
    m_pEffectsManager->RequestPreviews(item ? item : m_pSampleItem.get());
}
