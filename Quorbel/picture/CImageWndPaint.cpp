// The picture window's paint step.
#include <QFileInfo>
#include <QPainter>
#include <QRegion>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/CMemDCEx.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/image/CxImage.h"

namespace {

// Paints the window in layers: the picture, the darkening around a crop, the selection with its
// handles, then either the loading badge or the failure text, and last the file name in full
// screen. Drawing is in content coordinates, so parts that must stay put in the window add the
// scroll position. OnDraw sets the painter's background first and the failure text takes its
// contrast from it. The helpers that change pen, clip or opacity restore the painter for the layer
// after them.
constexpr int kCropAlpha = 0xAA;
constexpr int kBadgeAlpha = 0xC0;
constexpr int kBadgeMargin = 16;
constexpr int kNameMargin = 10;

// A COLORREF holds red in its lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The top
// byte is dropped, so kNoColor has to be tested before the conversion.
QColor ColorOf(COLORREF color) {
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

} // namespace

void CImageWnd::OnDraw(QPainter* painter) {
    const bool fullScreen = GetImageWndHost()->IsFullScreen();
    COLORREF background = fullScreen ? theSettings.m_crFullScreenBackground : theSettings.m_crBackgroundView;
    const QBrush oldBackground = painter->background();
    painter->setBackground(background == kNoColor ? palette().window() : QBrush(ColorOf(background)));
    {
        // The braces end dc's life before the old background is put back and the full-screen name
        // is drawn.
        CMemDCEx dc(painter);
        if (m_pImage && m_pImage->IsValid())
            DrawPicture(painter);
        if (m_bCropOverlay || m_bEllipticSelection)
            DrawCropOverlay(painter);
        if (!m_selection.IsEmpty()) {
            m_selection.Draw(painter);
            if (m_bShowHandles && IsSelected(&m_selection))
                m_selection.DrawTracker(painter, CDrawObj::kSelected);
        }
        // Loading wins over an earlier failure, and the failure text appears only where no valid
        // picture would lie under it.
        if (m_bLoading)
            DrawLoadingBadge(painter);
        else if (m_bLoadFailed && !IsValidPicture(m_pImage))
            DrawLoadFailure(painter);
    }
    painter->setBackground(oldBackground);
    if (fullScreen && theSettings.m_nShowFileName && m_pItem)
        DrawFullScreenName(painter);
}

// The visible part is passed in content coordinates. The last argument is true just below full
// size; at a zoom of exactly 1.0 it is false.
void CImageWnd::DrawPicture(QPainter* painter) {
    m_scaled.Draw(painter, m_pImage, m_pImage->GetQImage(), GetContentSize(),
                  QRect(GetScrollPosition(), size()), m_dZoom < 1.0);
}

void CImageWnd::DrawCropOverlay(QPainter* painter) {
    const QSize content = GetContentSize();
    const QPoint scroll = GetScrollPosition();
    // Only the visible picture is darkened, never the background around a small one.
    const QRect area(QPoint(qMax(scroll.x(), 0), qMax(scroll.y(), 0)),
                     QSize(qMin(content.width(), width()), qMin(content.height(), height())));
    if (area.isEmpty())
        return;
    // Without a selection the whole area is darkened. With an elliptic one the corners of its
    // rectangle stay dark too.
    QRegion dark(area);
    if (!m_selection.IsEmpty()) {
        const QRect selection = m_selection.NormalizedRect().ToQRect();
        dark -= QRegion(selection, m_bEllipticSelection ? QRegion::Ellipse : QRegion::Rectangle);
    }
    // The clip must not outlive this step, or the selection drawn next would lose its part inside
    // the bright hole.
    painter->save();
    painter->setClipRegion(dark, Qt::IntersectClip);
    painter->fillRect(area, QColor(0, 0, 0, kCropAlpha));
    painter->restore();
}

void CImageWnd::DrawLoadingBadge(QPainter* painter) {
    const CxImage* badge = g_oResourceManager.GetLoadingImage();
    if (!badge || !badge->IsValid())
        return;
    const QPoint scroll = GetScrollPosition();
    const QImage& pixels = badge->GetQImage();
    // In an 800 by 600 window scrolled to (100, 50), a 64 by 32 badge goes to (468, 602), which is
    // (368, 552) in the window, 16 pixels above its lower edge.
    const QPoint topLeft((width() - pixels.width()) / 2 + scroll.x(),
                         height() + scroll.y() - pixels.height() - kBadgeMargin);
    painter->save();
    painter->setOpacity(kBadgeAlpha / 255.0);
    painter->drawImage(topLeft, pixels);
    painter->restore();
}

QString CImageWnd::LoadFailureText() const {
    const QString text =
        GetLangText(QStringLiteral("ID_LOAD_IMAGE_FAILED"), QStringLiteral("QUORBEL"),
                    QStringLiteral("This file cannot be shown: it is damaged or holds no picture."));
    return m_strLoadFailure.isEmpty() ? text : text + u'\n' + m_strLoadFailure;
}

void CImageWnd::DrawLoadFailure(QPainter* painter) {
    const QString text = LoadFailureText();
    const QColor back = painter->background().color();
    painter->save();
    // A lightness of 127 still gets white text, 128 gets black.
    painter->setPen(back.lightness() < 128 ? Qt::white : Qt::black);
    painter->drawText(QRect(GetScrollPosition(), size()), Qt::AlignCenter | Qt::TextWordWrap, text);
    painter->restore();
}

void CImageWnd::DrawFullScreenName(QPainter* painter) {
    const QString name = QFileInfo(m_pItem->GetTargetPath()).fileName();
    if (name.isEmpty())
        return;
    const QPoint scroll = GetScrollPosition();
    // QRect takes its second corner as inside the rectangle, hence the one pixel less. A name too
    // long for the box is cut, not wrapped.
    const QRect box(QPoint(kNameMargin, kNameMargin) + scroll,
                    QPoint(width(), height()) + scroll - QPoint(1, 1));
    painter->save();
    painter->setPen(ColorOf(theSettings.m_crFullScreenText));
    painter->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);
    painter->restore();
}
