/*
 * Builds the panel as one column from a table: the constructor adds a link for each table entry,
 * with a header before the first entry and another before the resize group. A click passes the
 * page number of the entry to OnFunction, which climbs the parent widgets to the hosting pane and
 * asks it to show that page. The pictures come later, in OnInitDialog, and are matched to the
 * links by table index.
 */
#include "Quorbel/taskpane/CDlgEdit.h"

#include "QBUtils/LangHelper.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/PanelColumn.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/CTaskButton.h"

namespace {

// The links from the first under the second header on.
constexpr int kFirstResizeFunction = 10;

} // namespace

// The order here is the order on the panel and the index into m_links. An entry put in before
// Resize moves the second group, so kFirstResizeFunction has to move with it.
const CDlgEdit::Function CDlgEdit::kFunctions[kFunctionCount] = {
    {1112, "Exposure", TASK_PANEL_EXPOSURE, 33713},
    {1108, "RGB", TASK_PANEL_RGB, 33196},
    {1109, "HSL", TASK_PANEL_HSL, 33289},
    {1107, "Brightness / Contrast", TASK_PANEL_BRIGHTNESS_CONTRAST, 33290},
    {1036, "Gamma", TASK_PANEL_GAMMA, 33291},
    {1106, "Rotate and Flip", TASK_PANEL_ROTATE_FLIP, 33187},
    {1110, "Crop", TASK_PANEL_CROP, 33133},
    {1117, "Add Text", TASK_PANEL_ADD_TEXT, 33135},
    {1111, "Red Eye Reduction", TASK_PANEL_RED_EYE, 33226},
    {1116, "Photo Effects", TASK_PANEL_PHOTO_EFFECTS, 326},
    {1114, "Resize", TASK_PANEL_RESIZE, 32876},
    {1115, "Canvas Size", TASK_PANEL_CANVAS_SIZE, 33132},
};

CDlgEdit::CDlgEdit() : CTaskPanelDlg(373) {
    m_strLangSection = QStringLiteral("DLG_EDIT");
    PanelColumn column(this);
    m_headers << column.AddHeader(1037, "Functions");
    for (int function = 0; function < kFunctionCount; ++function) {
        if (function == kFirstResizeFunction)
            m_headers << column.AddHeader(1038, "Resize");
        const Function& entry = kFunctions[function];
        CTaskButton* link = column.AddLink(entry.linkId, entry.text);
        // Copied so that the click handler holds the number itself, since it runs long after this
        // loop has ended.
        const int page = entry.page;
        connect(link, &CTaskButton::clicked, this, [this, page] { OnFunction(page); });
        m_links << link;
    }
}

bool CDlgEdit::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    for (int function = 0; function < kFunctionCount; ++function)
        GiveCommandPicture(m_links[function], kFunctions[function].command);
    return true;
}

void CDlgEdit::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
}

void CDlgEdit::OnFunction(int page) {
    // The pane that hosts the panel; on the page already shown nothing changes.
    for (QWidget* above = parentWidget(); above; above = above->parentWidget())
        if (auto* pane = qobject_cast<CTaskPane*>(above)) {
            pane->ShowPanel(page, false);
            return;
        }
}

void CDlgEdit::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    // as_const keeps the loop from detaching the shared list.
    for (CQBSeparator* header : std::as_const(m_headers))
        StretchToRight(header, this);
}
