#pragma once
// The parts the small task panels are built of: their controls placed one under another from the
// top at the panels' margin (the selection caption, section headers, command links), the links'
// command pictures, and the caption's text. User-interface thread only.
#include <QPoint>
#include <QString>

#include "platform/WinTypes.h"

class CQBSeparator;
class CTaskButton;
class QLabel;
class QWidget;

class PanelColumn {
public:
    static constexpr int kMargin = 7;

    explicit PanelColumn(QWidget* panel, int top = kMargin);

    // The selection caption, "Selected item(s)" until the first refresh.
    QLabel* AddCaption(UINT id);
    CQBSeparator* AddHeader(UINT id, const char* text);
    CTaskButton* AddLink(UINT id, const char* text);
    // The next control goes this far lower.
    void Skip(int pixels) { m_nTop += pixels; }
    int Top() const { return m_nTop; }

private:
    QWidget* m_pPanel;
    int m_nTop;
};

// The link shows the toolbar picture of the command and shrinks to its content.
void GiveCommandPicture(CTaskButton* link, UINT command);

// The selection caption's text for a number of pictures ("ID_IMG_SELECTED" of "TASKPANE").
QString SelectedImagesText(int count);
