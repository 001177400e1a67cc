#pragma once
// The helper panel of the Region and Object captures: the magnifier, the zoom factor and the colour
// of the pixel under the cursor, in a corner of the screen that the cursor keeps away from.
//
// The panel is a child of the full-screen capture window, whose coordinates are the primary
// screen's: a window of its own could not be placed, nor kept above the capture window, on every
// platform. Everything it shows comes from the frozen picture, never from the live screen.
#include <QFrame>

class CCtrColor;
class CCtrZoom;
class QImage;
class QLabel;

class CWinCaptureHelper : public QFrame {
public:
    // Control numbers.
    enum { IDC_ZOOM = 1001, IDC_COLOR_TEXT = 1002, IDC_COLOR = 1003, IDC_ZOOM_LABEL = 1004 };

    explicit CWinCaptureHelper(QWidget* parent = nullptr);

    // The frozen screen (not owned) and the screen's size.
    void SetSource(const QImage* frozen, int screenWidth, int screenHeight);
    // Moves the panel to another corner when the cursor comes near (one move per call), hands the
    // point to the magnifier and, with a picture, shows the colour under the cursor. True when the
    // panel moved.
    bool FollowCursor(int x, int y, const QImage* frozen, bool label);
    void SetZoomLabel(int factor);
    void ShowPixelColor(const QImage& frozen, int x, int y);

    CCtrZoom& Zoom() const { return *m_pZoom; }

    // Where a panel with the rectangle goes for the cursor on a screen of the size: its own top
    // left corner when it stays.
    static QPoint NextPlace(const QRect& panel, QSize screen, QPoint cursor);

private:
    QLabel* m_pZoomLabel;
    CCtrZoom* m_pZoom;
    QLabel* m_pColorText;
    CCtrColor* m_pColor;
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
};
