#include "Quorbel/workers/CThumbWnd.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPoint>

#include <cmath>
#include <memory>

#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "platform/image/CxImage.h"
#include "platform/image/CxImageJPG.h"

namespace {

// Counts red, green, blue and grey levels; the largest count of the four tables.
quint32 CountHistogram(const CxImage& picture, quint32 (&counts)[4][256]) {
    for (auto& table : counts)
        std::fill(std::begin(table), std::end(table), 0u);
    if (!picture.IsValid())
        return 0;
    const QImage pixels = picture.GetQImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            ++counts[0][r];
            ++counts[1][g];
            ++counts[2][b];
            ++counts[3][(r * 306 + g * 601 + b * 117) >> 10];
        }
    }
    quint32 maximum = 0;
    for (const auto& table : counts)
        maximum = std::max(maximum, *std::max_element(std::begin(table), std::end(table)));
    return maximum;
}

} // namespace

CThumbWnd::CThumbWnd(CThumbManager* manager, CThumbThread* thread)
    : m_manager(manager), m_thread(thread), m_textFont(QStringLiteral("Arial")) {
    // 7 points at the picture's resolution.
    m_textFont.setPointSize(7);
}

CThumbWnd::~CThumbWnd() = default;

bool CThumbWnd::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QObject::event(event);
}

bool CThumbWnd::Cancelled() const {
    return m_thread->Generation() != m_jobGeneration;
}

LRESULT CThumbWnd::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<CItemFile*>(wParam);
    m_jobGeneration = m_thread->JobGeneration();
    switch (code) {
    case UM_THUMB_LOAD:
        if (!m_idle)
            return 0;
        if (!Cancelled())
            ThumbnailPass();
        break;
    case UM_THUMB_STORE:
        if (item && !Cancelled())
            StoreItemJob(item);
        break;
    case UM_THUMB_RESAMPLE_RECT:
    case UM_THUMB_RESAMPLE_ZOOM:
        if (item && !Cancelled())
            RunResample(item, code, lParam);
        break;
    case UM_THUMB_REFRESH_ITEM:
        if (item && !Cancelled())
            RunRefresh(item);
        break;
    case UM_HISTOGRAM_COMPUTE:
        if (lParam && !Cancelled())
            RunHistogram(item, reinterpret_cast<HistogramData*>(lParam));
        break;
    default:
        return 0;
    }
    EndJob();
    return 0;
}

void CThumbWnd::EndJob() {
    m_idle = 1;
    m_sizeChanged = 0;
    {
        CMutexScope scope(&m_lock);
        m_workImages.clear();
    }
    m_thread->Done().Set();
    // Whoever waited is free by now; a stopped decode's buffer goes only after that.
    CxImageJPG::ReleaseStoppedBuffer();
}

void CThumbWnd::AddWorkImage(CxImage* picture) {
    CMutexScope scope(&m_lock);
    m_workImages.append(picture);
}

void CThumbWnd::RemoveWorkImage(CxImage* picture) {
    CMutexScope scope(&m_lock);
    m_workImages.removeOne(picture);
}

void CThumbWnd::EscapeWorkImages() {
    CMutexScope scope(&m_lock);
    for (CxImage* picture : std::as_const(m_workImages))
        picture->SetEscape(1);
}

void CThumbWnd::RunResample(CItemFile* item, UINT code, LPARAM lParam) {
    auto* decoder = new CxImage(item->GetImageType());
    AddWorkImage(decoder);
    // A stop that came after the generation test but before the listing escapes nothing: test
    // again now that the decoder is listed.
    if (Cancelled())
        decoder->SetEscape(1);
    // A decoder that failed leaves the list before it is deleted, so a stop never escapes it after;
    // its reason goes to the item for the window that waits for the picture.
    QString failure;
    const DecoderRelease release = [this, &failure](CxImage* failed) {
        RemoveWorkImage(failed);
        if (failed)
            failure = failed->GetLastError();
        delete failed;
    };
    CxImage* result = nullptr;
    if (code == UM_THUMB_RESAMPLE_RECT) {
        const auto* fit = reinterpret_cast<const FitRequest*>(lParam);
        result = ResampleItemImageToRect(decoder, item, fit->size, fit->mode, fit->shrink, release);
    } else {
        const auto* zoom = reinterpret_cast<const ZoomRequest*>(lParam);
        result = ResampleItemImageByZoom(decoder, item, zoom ? zoom->shrink : true, zoom ? zoom->zoom : 1.0,
                                         release);
    }
    // The result is the decoder (or nothing): it leaves the list before it is handed on.
    RemoveWorkImage(result);
    if (Cancelled()) {
        delete result;
        return;
    }
    if (result && item->HasEditHistory())
        result = item->RebaseEditHistory(result, 1);
    item->SetDecodeFailure(result ? QString() : failure);
    item->PutCurrentImage(result, true);
}

void CThumbWnd::RunRefresh(CItemFile* item) {
    item->RefreshStatus();
    item->FreePictures(true, true);
    item->SetImageInfoFromImage(item->GetFullImage());
    item->NotifyImageChanged();
    // A redraw request: posted, so the worker never waits for the user-interface thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { GetAppServices()->RefreshActiveWorkView(); },
        Qt::QueuedConnection);
}

void CThumbWnd::RunHistogram(CItemFile* item, HistogramData* data) {
    const CxImage* picture = data->picture;
    if (!picture) {
        if (!item)
            return;
        picture = item->GetListImage();
        if (!picture) {
            GenerateThumbnail(item, false);
            picture = item->GetListImage();
        }
        if (Cancelled() || !picture)
            return;
    }
    if (data->maximum == 0)
        data->maximum = CountHistogram(*picture, data->counts);
    if (Cancelled() || data->maximum == 0)
        return;
    const QBRect& area = data->area;
    const float height = float(area.bottom - area.top - 20);
    const int base = area.bottom - 10;
    const int x0 = 0;
    const float sx = float(area.right - area.left) * 0.00390625f;
    const bool logarithmic = data->logarithmic == 1;
    const float sy =
        logarithmic ? height / std::log10(float(data->maximum) + 1.0f) : height / float(data->maximum);
    // One channel per team member; each point from the second on checks for a stop.
#pragma omp parallel for schedule(static, 1) num_threads(4)
    for (int channel = 0; channel < 4; ++channel) {
        QPoint* points = data->polygons[channel];
        const quint32* counts = data->counts[channel];
        points[0] = QPoint(x0, base);
        for (int k = 1; k <= 256; ++k) {
            if (k >= 2 && Cancelled())
                break;
            const float value = logarithmic ? std::log10(float(counts[k - 1]) + 1.0f) : float(counts[k - 1]);
            points[k] = QPoint(int(float(x0) + float(k - 1) * sx), int(float(base) - value * sy));
        }
        points[257] = QPoint(points[256].x(), base);
    }
    if (Cancelled())
        return;
    data->ready = 1;
    PostMessage(item ? item->GetOwner() : data->notifyWindow, UM_HISTOGRAM_READY, 0, 0);
}
