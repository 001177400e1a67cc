/*
 * Paints an enlarged piece of a picture it only points to, and keeps the step in the profile
 * between uses. SetSource and resizeEvent work out the inner size, and paintEvent passes it with
 * the stored point, label flag and factor to CDrawUtil::DrawZoom. SetPoint and SetStep ask for no
 * repaint, so their caller must call update().
 */
#include "KestrinHelper/CCtrZoom.h"

#include <QPainter>

#include <algorithm>

#include "KestrinHelper/CaptureSettings.h"

namespace {

// The sunken edge takes the 2 pixels around the enlarged area.
constexpr int kEdge = 2;

const QString kZoomFactorKey = QStringLiteral("ZoomFactor");

int ClampStep(int step) {
    return std::clamp(step, 0, CCtrZoom::kStepCount - 1);
}

} // namespace

CCtrZoom::CCtrZoom(QWidget* parent)
    : QFrame(parent), m_nStep(ClampStep(GetCaptureProfileInt(kZoomFactorKey, 0))) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kEdge);
}

CCtrZoom::~CCtrZoom() {
    WriteCaptureProfileInt(kZoomFactorKey, m_nStep);
}

int CCtrZoom::FactorOfStep(int step) {
    // Step 7 gives 10; step 12 is first taken to 9 and gives 14.
    return m_factors[ClampStep(step)];
}

void CCtrZoom::SetSource(const QImage* source, int screenWidth, int screenHeight) {
    m_pSource = source;
    m_nScreenWidth = screenWidth;
    m_nScreenHeight = screenHeight;
    TakeInnerSize();
    update();
}

void CCtrZoom::SetPoint(int x, int y, bool label) {
    m_nX = x;
    m_nY = y;
    m_bLabel = label;
}

bool CCtrZoom::SetStep(int step) {
    const int clamped = ClampStep(step);
    // Compared after clamping, so a step past either end reports no change.
    if (clamped == m_nStep)
        return false;
    m_nStep = clamped;
    return true;
}

void CCtrZoom::TakeInnerSize() {
    // A control 3 pixels wide would give -1; with 0 the image in paintEvent is null and nothing is
    // enlarged.
    m_nInnerWidth = std::max(0, width() - 2 * kEdge);
    m_nInnerHeight = std::max(0, height() - 2 * kEdge);
}

void CCtrZoom::resizeEvent(QResizeEvent* event) {
    TakeInnerSize();
    QFrame::resizeEvent(event);
}

void CCtrZoom::paintEvent(QPaintEvent* event) {
    // The inversions need an opaque picture to work on, which a widget's backing store need not be.
    QImage enlarged(m_nInnerWidth, m_nInnerHeight, QImage::Format_RGB32);
    if (!enlarged.isNull()) {
        enlarged.fill(Qt::black);
        if (m_pSource && !m_pSource->isNull()) {
            QPainter painter(&enlarged);
            painter.setFont(font());
            m_drawUtil.DrawZoom(painter, *m_pSource, Factor(), m_bLabel, m_nInnerWidth, m_nInnerHeight,
                                m_nScreenWidth, m_nScreenHeight, m_nX, m_nY);
        }
        QPainter(this).drawImage(kEdge, kEdge, enlarged);
    }
    QFrame::paintEvent(event);
}
