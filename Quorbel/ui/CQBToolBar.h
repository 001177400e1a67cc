#pragma once
// Toolbars whose buttons speak the chosen language.
//
// A toolbar's actions are the menus' actions too, so a CQBToolBar changes only what toolbars show:
// as each action is added, its label (iconText) becomes the command's language text (the part
// after its first line feed) cut before the first "(", the text before it kept as it is ("Rotate
// &Left (Ctrl+L)" gives "Rotate &Left "), and its tooltip that text with the key in brackets
// ("New Tab (Ctrl+N)"). A command without a language text keeps its own label and tooltip; a
// drop-down (a QWidgetAction) keeps its label. User-interface thread only.
#include <QToolBar>

#include "platform/WinTypes.h"

class QAction;

class CQBToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CQBToolBar(QWidget* parent = nullptr);
    explicit CQBToolBar(const QString& title, QWidget* parent = nullptr);

    // Gives a command's action its toolbar label and tooltip; false when it has no language text
    // (or no command), leaving them as they are.
    static bool SetDefaultButtonText(QAction* action);

protected:
    void actionEvent(QActionEvent* event) override;
};

// The file-list toolbar of a tab: the buttons from "Quick Rotate Left" (33711) to the last sit
// against the far end of the bar, the last one 10 pixels before the edge (the bottom edge of a
// vertical bar); the buttons before them keep their places. An expanding spacer before 33711 and a
// gap after the last button do it, whatever is added or moved.
class CQBInnerToolBar : public CQBToolBar {
    Q_OBJECT
public:
    static constexpr UINT kFirstTailCommand = 33711;
    static constexpr int kEndMargin = 10;

    using CQBToolBar::CQBToolBar;

protected:
    void actionEvent(QActionEvent* event) override;

private:
    void PlaceTail();

    QAction* m_pSpacer = nullptr;
    QAction* m_pEndGap = nullptr;
    QWidget* m_pEndGapWidget = nullptr;
    bool m_bPlacing = false;
};
