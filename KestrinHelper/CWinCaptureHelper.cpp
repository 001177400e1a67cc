#include "KestrinHelper/CWinCaptureHelper.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>

#include "KestrinHelper/CCtrColor.h"
#include "KestrinHelper/CCtrZoom.h"
#include "KestrinHelper/DialogUnits.h"
#include "platform/Controls.h"
#include "platform/Rect.h"

namespace {

// How near the cursor may come to the panel's column before the panel changes sides.
constexpr int kSideMargin = 10;

} // namespace

CWinCaptureHelper::CWinCaptureHelper(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    // The template, in dialog units inside the panel's frame.
    const DialogUnits units(font());
    const QPoint inside(frameWidth(), frameWidth());
    auto place = [&](QWidget* control, int x, int y, int width, int height) {
        control->setGeometry(units.Rect(x, y, width, height).translated(inside));
    };
    place(new QGroupBox(this), 3, 1, 92, 116);
    m_pZoomLabel = new QLabel(QStringLiteral("100%"), this);
    m_pZoomLabel->setAlignment(Qt::AlignCenter);
    SetDlgCtrlID(m_pZoomLabel, IDC_ZOOM_LABEL);
    place(m_pZoomLabel, 9, 83, 80, 9);
    m_pZoom = new CCtrZoom(this);
    SetDlgCtrlID(m_pZoom, IDC_ZOOM);
    place(m_pZoom, 9, 10, 80, 70);
    m_pColorText = new QLabel(QStringLiteral("RGB: 255-255-255"), this);
    SetDlgCtrlID(m_pColorText, IDC_COLOR_TEXT);
    place(m_pColorText, 8, 98, 64, 9);
    m_pColor = new CCtrColor(this);
    SetDlgCtrlID(m_pColor, IDC_COLOR);
    place(m_pColor, 73, 96, 17, 12);
    resize(units.Size(98, 120) + 2 * QSize(frameWidth(), frameWidth()));
    SetZoomLabel(m_pZoom->Factor());
}

void CWinCaptureHelper::SetSource(const QImage* frozen, int screenWidth, int screenHeight) {
    m_nScreenWidth = screenWidth;
    m_nScreenHeight = screenHeight;
    m_pZoom->SetSource(frozen, screenWidth, screenHeight);
}

QPoint CWinCaptureHelper::NextPlace(const QRect& panel, QSize screen, QPoint cursor) {
    const QBRect r = QBRect::FromQRect(panel);
    const int half = (r.bottom - r.top) / 2;
    const int x = cursor.x();
    const int y = cursor.y();
    const int w = screen.width();
    const int h = screen.height();
    const bool left = r.left == 0;
    const bool top = r.top == 0;
    // Sideways when the cursor comes near the panel's column, else vertically when it enters the
    // half of the panel next to the screen's edge.
    if (left && x < r.right + kSideMargin)
        return {w - r.right, r.top};
    if (!left && x > r.left - kSideMargin)
        return {0, r.top};
    if (top && y < r.bottom - half)
        return {r.left, h - r.bottom};
    if (!top && y > r.top + half)
        return {r.left, 0};
    return {r.left, r.top};
}

bool CWinCaptureHelper::FollowCursor(int x, int y, const QImage* frozen, bool label) {
    const QPoint place = NextPlace(geometry(), QSize(m_nScreenWidth, m_nScreenHeight), QPoint(x, y));
    const bool moved = place != pos();
    if (moved)
        move(place);
    m_pZoom->SetPoint(x, y, label);
    m_pZoom->update();
    if (frozen)
        ShowPixelColor(*frozen, x, y);
    return moved;
}

void CWinCaptureHelper::SetZoomLabel(int factor) {
    m_pZoomLabel->setText(QString::asprintf("1:%d", factor));
}

void CWinCaptureHelper::ShowPixelColor(const QImage& frozen, int x, int y) {
    // Arrow keys may take the cursor off the picture, where there is no pixel to show.
    if (!frozen.valid(x, y))
        return;
    const QRgb pixel = frozen.pixel(x, y);
    m_pColorText->setText(QString::asprintf("RGB: %d-%d-%d", qRed(pixel), qGreen(pixel), qBlue(pixel)));
    m_pColor->SetColor(RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)));
}
