#pragma once
// The capture dialog on X11: a frozen copy of the primary screen, shown over the whole screen for
// the Region and Object types, in which the user spans a region or points at a window while the
// helper panel follows the cursor.
//
// Types 0 (the screen), 1 (the foreground window with its frame) and 2 (its inside) end before
// the dialog would be shown. Type 3 (Region) anchors at a first click and accepts at a second;
// type 4 (Object) accepts the innermost window under the cursor at a click. Esc always cancels.
// Closing writes the settings, after OK and after cancel alike. Everything runs on the caller's
// thread, in the dialog's modal loop.
#include <QDialog>
#include <QImage>
#include <QTimer>

#include <memory>

#include "KestrinHelper/CDrawUtil.h"
#include "KestrinHelper/COptionsDlg.h"
#include "KestrinHelper/CWindowHelper.h"
#include "KestrinHelper/CaptureSettings.h"
#include "platform/Commands.h"
#include "platform/Rect.h"

class CWinCaptureHelper;
class QMenu;
class X11WindowSource;

class CWinCapture : public QDialog, public COptionsDlgOwner, public CommandTarget {
public:
    enum Type { Desktop = 0, Window = 1, ClientArea = 2, Region = 3, Object = 4 };
    enum Command {
        ID_REGION_MODE = 32700,
        ID_WINDOW_MODE = 32701,
        ID_OPTIONS = 32702,
        ID_DISMISS_MENU = 32703,
        ID_ACCEPT_POSITION = 32704,
        ID_ABORT = 32705,
        ID_DESKTOP_MODE = 32706,
        ID_TOGGLE_HELP = 32707,
        ID_RESET_REGION = 32708,
        ID_TOGGLE_CURSOR = 32709,
    };
    enum { IDR_POP_WINDOW = 1007, IDR_POP_REGION = 1009 };

    // Reads the settings. The type must be one of the five.
    explicit CWinCapture(int type);
    ~CWinCapture() override;

    // Runs the capture: IDOK when something was chosen, IDCANCEL when the user cancelled.
    int DoModal();
    // The picture of the selection, taken after the dialog has closed; null for an empty selection.
    // The caller owns it.
    QImage* CreateResultBitmap();

    void ShowOptions();
    void ToggleHelper() override;
    bool OnCommand(UINT id) { return RouteCommand(id); }

    int CaptureType() const { return m_nCaptureType; }
    bool PlaySound() const { return m_settings.playSound != 0; }
    const QBRect& Selection() const { return m_rcSelection; }
    QPoint LastCursor() const { return m_ptLast; }
    bool Anchored() const { return m_bAnchored; }
    CWinCaptureHelper* Helper() const { return m_pHelper; }
    // The menu the right button opens for the type (1007 Object, 1009 Region); null for others.
    QMenu* PopupMenu(int type);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void MapCommands();
    bool OnInitDialog();
    void OnMouseMove(QPoint point);
    void OnLButtonDown(QPoint point);
    void Accept();
    void OnClose();
    void MoveCursorBy(int dx, int dy);
    void StepZoom(int by);
    void StartBlink();
    void StopBlink();
    void OnBlink();
    void Invalidate();
    void UpdateCursor();
    void MakeTopmost();
    void TakeGrabs(bool on);
    const CaptureFrameSettings& Frame() const;
    CaptureFrameSettings& Frame();

    CaptureSettings m_settings;
    CDrawUtil m_drawUtil;
    CWinCaptureHelper* m_pHelper = nullptr; // a child, made for types 3 and 4
    int m_nCaptureType;
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    QImage m_frozen;
    QBRect m_rcSelection;
    QPoint m_ptAnchor;
    QPoint m_ptLast;
    std::unique_ptr<X11WindowSource> m_pWindows;
    CWindowHelper m_windowHelper;
    bool m_bAnchored = false;
    bool m_bAccepted = false;
    bool m_bShift = false;
    bool m_bOptionsOpen = false;
    bool m_bShowCursor = true;
    bool m_bClosed = false;
    bool m_bEnding = false;
    // Each tick of timer 2 draws the Object frame once more by inversion, so an odd count hides it.
    QTimer m_blinkTimer;
    bool m_bBlinkOdd = false;
    QMenu* m_pMenus[2] = {nullptr, nullptr};
};

// Runs the capture of the type and returns its picture, owned by the caller; null for a type
// outside 0 to 4 (nothing shown, read or written), when cancelled, for an empty selection, or
// where no screen can be captured. Plays the capture sound after a picture when it is on.
QImage* RunCaptureDialog(int type);
