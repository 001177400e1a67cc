/*
 * Builds three headed pairs of links from one table, kSections, and turns a click on a link into a
 * menu command for the active work view. The constructor creates the headers and links;
 * OnInitDialog walks the same table again to give the links their pictures, so both loops must
 * keep the same order. Each refresh sets the caption and enables the links only while something is
 * selected.
 */
#include "Quorbel/taskpane/CDlgExposure.h"

#include <QLabel>

#include "QBUtils/LangHelper.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/PanelColumn.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/CTaskButton.h"

namespace {

struct Section {
    UINT headerId;
    const char* header;
    CDlgExposure::Step steps[2];
};

constexpr Section kSections[] = {
    {1037, "Brightness", {{1107, "&Lighten", 33197}, {1108, "&Darken", 33198}}},
    {1038, "Contrast", {{1109, "More C&ontrast", 33293}, {1110, "Less Co&ntrast", 33294}}},
    {1039, "Saturation", {{1111, "More &Saturation", 33296}, {1112, "Less S&aturation", 33295}}},
};

} // namespace

CDlgExposure::CDlgExposure() : CTaskPanelDlg(374) {
    m_strLangSection = QStringLiteral("DLG_EXPOSURE");
    PanelColumn column(this);
    m_pCaption = column.AddCaption(kCaptionId);
    for (const Section& section : kSections) {
        m_headers << column.AddHeader(section.headerId, section.header);
        for (const Step& step : section.steps) {
            CTaskButton* link = column.AddLink(step.linkId, step.text);
            // The lambda runs long after this loop, so it keeps its own copy of the command
            // number.
            const UINT command = step.command;
            connect(link, &CTaskButton::clicked, this, [this, command] { OnStep(command); });
            m_links << link;
        }
    }
}

bool CDlgExposure::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    // A running index pairs the flat m_links with the nested table: "More Contrast", first step of
    // the second section, is link 2.
    int step = 0;
    for (const Section& section : kSections)
        for (const Step& entry : section.steps)
            GiveCommandPicture(m_links[step++], entry.command);
    return true;
}

void CDlgExposure::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
}

void CDlgExposure::UpdateFromSelection() {
    const int count = GetSelectedImageCount();
    m_pCaption->setText(SelectedImagesText(count));
    for (CTaskButton* link : std::as_const(m_links))
        link->setEnabled(count > 0);
}

void CDlgExposure::OnStep(UINT command) {
    // The tab of the last refresh may have closed since: the view is asked for at the click.
    m_pWorkView = g_pMainFrame ? g_pMainFrame->GetActiveWorkView() : nullptr;
    // With no main frame or no active view the click does nothing.
    if (m_pWorkView)
        m_pWorkView->RouteCommand(command);
}

void CDlgExposure::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    for (CQBSeparator* header : std::as_const(m_headers))
        StretchToRight(header, this);
}
