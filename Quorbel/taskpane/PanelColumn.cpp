/*
 * Stacks a panel's controls by means of one running position, m_nTop: each Add call places its
 * control there and then moves it down by the control's height and a gap, so the order of the
 * calls is the order on screen. The panel is the Qt parent of the controls and deletes them.
 */
#include "Quorbel/taskpane/PanelColumn.h"

#include <QLabel>

#include "QBUtils/LangHelper.h"
#include "Quorbel/shell/CommandIcons.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/CTaskButton.h"
#include "platform/Controls.h"

namespace {

constexpr int kWidth = 220;
constexpr int kLineHeight = 18;
constexpr int kLinkHeight = 22;
// Each section starts with some room above its header.
constexpr int kHeaderGap = 6;

} // namespace

PanelColumn::PanelColumn(QWidget* panel, int top) : m_pPanel(panel), m_nTop(top) {}

QLabel* PanelColumn::AddCaption(UINT id) {
    auto* caption = new QLabel(QStringLiteral("Selected item(s)"), m_pPanel);
    SetDlgCtrlID(caption, int(id));
    caption->setGeometry(kMargin, m_nTop, kWidth, kLineHeight);
    m_nTop += kLineHeight + 4;
    return caption;
}

CQBSeparator* PanelColumn::AddHeader(UINT id, const char* text) {
    // A header that starts the column gets no extra room. After a caption the position is 7 + 18 +
    // 4 = 29, so the header goes to 35.
    if (m_nTop > kMargin)
        m_nTop += kHeaderGap;
    auto* header = new CQBSeparator(QLatin1String(text), m_pPanel);
    SetDlgCtrlID(header, int(id));
    header->setGeometry(kMargin, m_nTop, kWidth, kLineHeight);
    m_nTop += kLineHeight + 4;
    return header;
}

CTaskButton* PanelColumn::AddLink(UINT id, const char* text) {
    auto* link = new CTaskButton(QLatin1String(text), m_pPanel);
    SetDlgCtrlID(link, int(id));
    // Indented by 4 and narrower by 4, so its right edge lines up with the headers'.
    link->setGeometry(kMargin + 4, m_nTop, kWidth - 4, kLinkHeight);
    m_nTop += kLinkHeight + 2;
    return link;
}

void GiveCommandPicture(CTaskButton* link, UINT command) {
    link->setIcon(CommandIcon(command));
    link->setIconSize(QSize(16, 16));
    // Comes last so that the icon and its size are already set when the link is measured.
    link->SizeToContent(false, false);
}

QString SelectedImagesText(int count) {
    // Plain replacement, not formatting: a translation without %d is shown without the number.
    return GetLangText(QStringLiteral("ID_IMG_SELECTED"), QStringLiteral("TASKPANE"))
        .replace(QLatin1String("%d"), QString::number(count));
}
