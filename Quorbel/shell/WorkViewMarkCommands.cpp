// The work view's catalogue mark commands (tagged, rating, colour label) on the selected files or
// the shown picture, and the entries of the picture window's information popup.
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/TaskPanelId.h"

namespace {

// The rating (33460..33465) and colour label (33478..33483) commands with their values.
struct MarkCommand {
    // The ids of both runs rise with the value from 1 to 5, and the sixth id of each, 33465 and
    // 33483, carries 0.
    UINT id;
    // Alone tells the two kinds apart: 33462 and 33480 both carry 3, one as a rating, the other as
    // a colour label.
    bool colour;
    int value;
};

constexpr MarkCommand kMarkCommands[] = {
    {33460, false, 1}, {33461, false, 2}, {33462, false, 3}, {33463, false, 4},
    {33464, false, 5}, {33465, false, 0}, {33478, true, 1},  {33479, true, 2},
    {33480, true, 3},  {33481, true, 4},  {33482, true, 5},  {33483, true, 0},
};

} // namespace

// Each handler looks up its target when the command runs, not when it is mapped, and asks for the
// list before the picture window, so a list target wins.
void CWorkView::MapMarkCommands() {
    auto hasFile = [this](CommandUI& ui) { EnableIfHasFile(ui); };
    MapCommand(
        33458,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->ToggleTagSelected();
            else if (CImageWnd* window = ImageTarget())
                window->ToggleTagged();
        },
        hasFile);
    for (const MarkCommand& entry : kMarkCommands) {
        // A pointer into kMarkCommands may be kept by the handler, since that table lives as long
        // as the program; capturing the loop's reference by reference would not be safe to copy in
        // this way.
        const MarkCommand* mark = &entry;
        MapCommand(
            entry.id,
            [this, mark](UINT) {
                if (CShellListCtrl* list = ListTarget()) {
                    if (mark->colour)
                        list->SetColorLabelSelected(mark->value);
                    else
                        list->SetRatingSelected(mark->value);
                } else if (CImageWnd* window = ImageTarget()) {
                    if (mark->colour)
                        window->SetColorLabel(mark->value);
                    else
                        window->SetRating(mark->value);
                }
            },
            hasFile);
    }

    // The information popup of the picture window; "Edited" (33721) is a label of the shared map.
    auto showsPicture = [this](CommandUI& ui) { EnableIfShowsPicture(ui); };
    // Wraps an action so that it runs only with a picture window at hand. The actions capture
    // nothing, which lets them convert to the plain function pointer kept here by value.
    auto onWindow = [this](void (*run)(CImageWnd*)) {
        return [this, run](UINT) {
            if (CImageWnd* window = ImageTarget())
                run(window);
        };
    };
    MapCommand(33715, onWindow([](CImageWnd* window) { window->ToggleTagged(); }), showsPicture);
    MapCommand(33716, onWindow([](CImageWnd* window) { window->ShowRatingPopup(); }), showsPicture);
    MapCommand(33717, onWindow([](CImageWnd* window) { window->ShowColorPopup(); }), showsPicture);
    MapCommand(33720, onWindow([](CImageWnd* window) { window->ConfirmRotateFile(); }), showsPicture);
    const struct {
        UINT id;
        int panel;
    } panels[] = {{33718, TASK_PANEL_ORGANIZE}, {33719, TASK_PANEL_ORGANIZE}, {33722, TASK_PANEL_PROPERTIES}};
    // This table is local and gone once mapping ends, so the handlers copy the panel number
    // instead of pointing at the entry.
    for (const auto& entry : panels) {
        const int panel = entry.panel;
        MapCommand(
            entry.id,
            [this, panel](UINT) {
                // The window is only tested here; the panel is toggled by the view.
                if (ImageTarget())
                    ToggleTaskPanel(panel);
            },
            showsPicture);
    }
}

void CWorkView::EnableIfShowsPicture(CommandUI& ui) const {
    ui.Enable(WindowHasImage());
}
