#pragma once
// The Start panel (template 372): links to the file and picture panels of the task pane, each with
// the toolbar picture of its menu command. A link switches the pane to its panel as the frame's
// commands do (CTaskPane::ShowPanel): the copy/move panel in the link's mode, Properties on its
// file tab. The panel keeps no state. User-interface thread only.
#include <QList>

#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CQBSeparator;
class CTaskButton;

class CDlgStart : public CTaskPanelDlg {
    Q_OBJECT
public:
    // A link: its number, its text, the command whose picture it shows and the panel it opens.
    struct Link {
        UINT linkId;
        const char* text;
        UINT command;
        int panelId;
    };
    static constexpr int kLinkCount = 6;

    CDlgStart();

    void LoadLangTexts() override;

    CTaskButton* PanelLink(int link) const { return m_links.value(link); }
    static const Link& LinkAt(int link);

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OpenPanel(int panelId);

    QList<CQBSeparator*> m_headers;
    QList<CTaskButton*> m_links;
};
