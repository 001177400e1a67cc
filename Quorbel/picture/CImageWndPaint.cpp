// The picture window's paint step.
#include <QFileInfo>
#include <QPainter>
#include <QRegion>

#include <cmath>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/CMemDCEx.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/image/CxImage.h"

namespace {

constexpr int kCropAlpha = 0xAA;
constexpr int kBadgeAlpha = 0xC0;
constexpr int kBadgeMargin = 16;
constexpr int kNameMargin = 10;

QColor ColorOf(COLORREF color) {
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

// The pixels of area as an image over the picture's own memory (no copy) where the format allows.
QImage PartOf(const QImage& picture, const QRect& area) {
    if (picture.depth() != 32)
        return picture.copy(area);
    const uchar* bits = picture.constBits() + qsizetype(area.y()) * picture.bytesPerLine() + area.x() * 4;
    return QImage(bits, area.width(), area.height(), picture.bytesPerLine(), picture.format());
}

// The format QPainter blits without converting.
QImage Drawable(QImage image) {
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

} // namespace

void CImageWnd::OnDraw(QPainter* painter) {
    const bool fullScreen = GetImageWndHost()->IsFullScreen();
    COLORREF background = fullScreen ? theSettings.m_crFullScreenBackground : theSettings.m_crBackgroundView;
    const QBrush oldBackground = painter->background();
    painter->setBackground(background == kNoColor ? palette().window() : QBrush(ColorOf(background)));
    {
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
        if (m_bLoading)
            DrawLoadingBadge(painter);
        else if (m_bLoadFailed && !IsValidPicture(m_pImage))
            DrawLoadFailure(painter);
    }
    painter->setBackground(oldBackground);
    if (fullScreen && theSettings.m_nShowFileName && m_pItem)
        DrawFullScreenName(painter);
}

void CImageWnd::DrawPicture(QPainter* painter) {
    const QImage& pixels = m_pImage->GetQImage();
    const QSize content = GetContentSize();
    if (content.isEmpty())
        return;
    if (content == pixels.size()) {
        painter->drawImage(0, 0, pixels);
        return;
    }
    const QRect visible = QRect(GetScrollPosition(), size()) & QRect(QPoint(), content);
    if (visible.isEmpty())
        return;
    // Picture pixels per content pixel on each axis.
    const double sx = double(pixels.width()) / content.width();
    const double sy = double(pixels.height()) / content.height();
    const int x0 = int(std::floor(visible.left() * sx)), y0 = int(std::floor(visible.top() * sy));
    const int x1 = qMin(pixels.width(), int(std::ceil((visible.left() + visible.width()) * sx)));
    const int y1 = qMin(pixels.height(), int(std::ceil((visible.top() + visible.height()) * sy)));
    const QRect source(x0, y0, qMax(x1 - x0, 1), qMax(y1 - y0, 1));
    if (sx <= 1.0 && sy <= 1.0) {
        // Enlarged: at a zoom above 1 each picture pixel is a block; a reduced stand-in shown
        // below 1 (the thumbnail while loading) is smoothed instead.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, m_dZoom < 1.0);
        painter->drawImage(
            QRectF(visible), pixels,
            QRectF(visible.left() * sx, visible.top() * sy, visible.width() * sx, visible.height() * sy));
        return;
    }
    // Reduced: averaging a large picture down on every paint would be far too slow, so the
    // visible part is reduced once and kept while picture, scale and scroll stay.
    const qint64 key = pixels.cacheKey();
    if (m_scaled.source != m_pImage || m_scaled.sourceKey != key || m_scaled.contentSize != content ||
        m_scaled.area != visible) {
        m_scaled.image = Drawable(
            PartOf(pixels, source).scaled(visible.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.source = m_pImage;
        m_scaled.sourceKey = key;
        m_scaled.contentSize = content;
        m_scaled.area = visible;
    }
    painter->drawImage(visible.topLeft(), m_scaled.image);
}

void CImageWnd::DrawCropOverlay(QPainter* painter) {
    const QSize content = GetContentSize();
    const QPoint scroll = GetScrollPosition();
    // Only the visible picture is darkened, never the background around a small one.
    const QRect area(QPoint(qMax(scroll.x(), 0), qMax(scroll.y(), 0)),
                     QSize(qMin(content.width(), width()), qMin(content.height(), height())));
    if (area.isEmpty())
        return;
    QRegion dark(area);
    if (!m_selection.IsEmpty()) {
        const QRect selection = m_selection.NormalizedRect().ToQRect();
        dark -= QRegion(selection, m_bEllipticSelection ? QRegion::Ellipse : QRegion::Rectangle);
    }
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
    const QPoint topLeft((width() - pixels.width()) / 2 + scroll.x(),
                         height() + scroll.y() - pixels.height() - kBadgeMargin);
    painter->save();
    painter->setOpacity(kBadgeAlpha / 255.0);
    painter->drawImage(topLeft, pixels);
    painter->restore();
}

void CImageWnd::DrawLoadFailure(QPainter* painter) {
    const QString text =
        GetLangText(QStringLiteral("ID_LOAD_IMAGE_FAILED"), QStringLiteral("QUORBEL"),
                    QStringLiteral("This file cannot be shown: it is damaged or holds no picture."));
    const QColor back = painter->background().color();
    painter->save();
    painter->setPen(back.lightness() < 128 ? Qt::white : Qt::black);
    painter->drawText(QRect(GetScrollPosition(), size()), Qt::AlignCenter | Qt::TextWordWrap, text);
    painter->restore();
}

void CImageWnd::DrawFullScreenName(QPainter* painter) {
    const QString name = QFileInfo(m_pItem->GetTargetPath()).fileName();
    if (name.isEmpty())
        return;
    const QPoint scroll = GetScrollPosition();
    const QRect box(QPoint(kNameMargin, kNameMargin) + scroll,
                    QPoint(width(), height()) + scroll - QPoint(1, 1));
    painter->save();
    painter->setPen(ColorOf(theSettings.m_crFullScreenText));
    painter->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);
    painter->restore();
}
