/*
 * Builds a column of headed links from two constant tables and lets a click on a link hand its
 * panel number to the task pane around this panel. The constructor walks the sections, which name
 * runs of the link table, and appends the buttons in table order, so one index serves both the
 * table and the button list. The pictures follow at initialisation, once the base class has set up
 * the panel.
 */
#include "Quorbel/taskpane/CDlgStart.h"

#include "QBUtils/LangHelper.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/PanelColumn.h"
#include "Quorbel/taskpane/TaskPanelId.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/CTaskButton.h"

namespace {

struct Section {
    UINT headerId;
    const char* header;
    int firstLink;
    int linkCount;
};

constexpr CDlgStart::Link kLinks[CDlgStart::kLinkCount] = {
    {1031, "Properties", 32806, TASK_PANEL_PROPERTIES},
    {1105, "Rename", 32808, TASK_PANEL_RENAME},
    {1036, "Copy to Folder", 32809, TASK_PANEL_COPY_TO_FOLDER},
    {1029, "Move to Folder", 32810, TASK_PANEL_MOVE_TO_FOLDER},
    {1039, "Edit Image", 32982, TASK_PANEL_EDIT_IMAGE},
    {1030, "Export Image", 33299, TASK_PANEL_EXPORT},
};

// The runs must cover kLinks in order, without a gap or overlap: 0 to 3, then 4 and 5.
// OnInitDialog relies on six buttons that match the table by index.
constexpr Section kSections[] = {
    {1037, "File tasks", 0, 4},
    {1038, "Image", 4, 2},
};

} // namespace

const CDlgStart::Link& CDlgStart::LinkAt(int link) {
    return kLinks[link];
}

CDlgStart::CDlgStart() : CTaskPanelDlg(372) {
    m_strLangSection = QStringLiteral("DLG_START");
    PanelColumn column(this);
    for (const Section& section : kSections) {
        m_headers << column.AddHeader(section.headerId, section.header);
        for (int index = section.firstLink; index < section.firstLink + section.linkCount; ++index) {
            CTaskButton* link = column.AddLink(kLinks[index].linkId, kLinks[index].text);
            const int panelId = kLinks[index].panelId;
            connect(link, &CTaskButton::clicked, this, [this, panelId] { OpenPanel(panelId); });
            m_links << link;
        }
    }
}

bool CDlgStart::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    // After the texts: each link is as wide as its translated text.
    for (int index = 0; index < kLinkCount; ++index)
        GiveCommandPicture(m_links[index], kLinks[index].command);
    return true;
}

void CDlgStart::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
}

void CDlgStart::OpenPanel(int panelId) {
    // Outside a task pane a click does nothing.
    if (CTaskPane* pane = TaskPaneOf(this))
        pane->ShowPanel(panelId, false);
}

void CDlgStart::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    for (CQBSeparator* header : std::as_const(m_headers))
        StretchToRight(header, this);
}
