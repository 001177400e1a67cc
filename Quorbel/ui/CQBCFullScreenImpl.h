#pragma once
// Full screen for a top-level window: Enter remembers the window's rectangle and maximised state
// and covers the screen that holds most of the window; Leave gives both back. The frames keep
// their own steps (bars hidden and shown) around the calls. User-interface thread only.
#include <QRect>

#include "platform/WinTypes.h"

class QScreen;
class QWidget;

class CQBCFullScreenImpl {
public:
    explicit CQBCFullScreenImpl(UINT command = 0) : m_nCommand(command) {}

    void Enter(QWidget* frame);
    void Leave(QWidget* frame);

    bool IsFullScreen() const { return m_bFullScreen; }
    // The rectangle the window covers in full screen (the screen's), empty before the first entry.
    QRect GetFullScreenRect() const { return m_rcFullScreen; }
    // The window's rectangle before full screen, given back on leaving.
    QRect GetRestoreRect() const { return m_rcRestore; }
    // The command that toggles full screen.
    void SetCommand(UINT command) { m_nCommand = command; }
    UINT GetCommand() const { return m_nCommand; }

    // The screen that holds most of the window's rectangle; the primary one when none does.
    static QScreen* ScreenOfMostOf(const QRect& window);

private:
    UINT m_nCommand;
    bool m_bFullScreen = false;
    bool m_bMaximized = false;
    QRect m_rcRestore;
    QRect m_rcFullScreen;
};
