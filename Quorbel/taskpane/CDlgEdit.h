#pragma once
// The edit functions panel (template 373): the task pane's menu of picture edits, a link for each
// function that switches the pane to the function's page. It does not follow the selection.
// User-interface thread only.
#include <QList>

#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CQBSeparator;
class CTaskButton;

class CDlgEdit : public CTaskPanelDlg {
    Q_OBJECT
public:
    // A link: its number, its text, the page it shows and the command whose picture it shows.
    struct Function {
        UINT linkId;
        const char* text;
        int page;
        UINT command;
    };
    static constexpr int kFunctionCount = 12;
    static const Function kFunctions[kFunctionCount];

    CDlgEdit();

    void LoadLangTexts() override;

    CTaskButton* FunctionLink(int function) const { return m_links.value(function); }

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnFunction(int page);

    QList<CQBSeparator*> m_headers;
    QList<CTaskButton*> m_links;
};
