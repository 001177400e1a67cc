// The thumbnail generators of the worker: a drawn folder with up to four pictures of its files,
// the first lines of a text file, a picture's cheapest fitting rendition (its EXIF thumbnail, a
// reduced decode, a whole decode: ImageThumbnails), else the desktop's thumbnail of the file.
//
// Every generator runs on the worker thread or its team, tests the stop between its steps and
// lists its long decodes and shrinks in the in-work list, so that a stop escapes them.
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/FileStatus.h"
#include "Quorbel/image/DesktopThumbnails.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/TextPreview.h"
#include "Quorbel/workers/CThumbWnd.h"
#include "platform/image/CxImage.h"
#include "platform/image/PictureFile.h"

namespace {

constexpr int kThumbnailerTimeLimitMs = 10000;
constexpr int kPictureSamples = 4;

const QColor kFolderFrame(197, 140, 0);
const QColor kTabTop(255, 255, 220);
const QColor kTabBottom(254, 218, 108);
const QColor kBodyBottom(255, 249, 155);
const QColor kTextGradientEnd(229, 229, 229);

// A picture of the drawn bitmap marked like the program's folder pictures: palette index 0, white
// shown transparent.
CxImage* FolderPicture(const QImage& pixels) {
    auto* picture = new CxImage(pixels, 24);
    picture->SetType(CXIMAGE_FORMAT_BMP);
    picture->SetTransIndex(0);
    picture->SetTransColor(qRgb(255, 255, 255));
    return picture;
}

QPolygon Polygon(std::initializer_list<QPoint> points) {
    return QPolygon(QList<QPoint>(points));
}

// Fills rect with the vertical gradient from one colour at its top to the other at its bottom.
void FillGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(rect, gradient);
}

QImage DrawFolderBackground(int w, int h) {
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    const QPolygon tab = Polygon({{0, 14},
                                  {0, 6},
                                  {6, 0},
                                  {int(w * 0.25), 0},
                                  {int(w * 0.25 + 4), 4},
                                  {w - 3, 5},
                                  {w, 8},
                                  {w, 14},
                                  {w - 5, 9},
                                  {5, 9}});
    QPainterPath tabPath;
    tabPath.addPolygon(tab);
    tabPath.closeSubpath();
    tabPath.setFillRule(Qt::OddEvenFill);
    painter.setClipPath(tabPath);
    FillGradient(painter, QRect(0, 0, w, 12), kTabTop, kTabBottom);
    painter.setClipping(false);
    painter.setPen(QPen(kFolderFrame, 1));
    painter.drawPolygon(tab);
    const QPolygon body = Polygon({{0, 14}, {5, 9}, {w - 5, 9}, {w, 14}, {w, h}, {0, h}});
    QPainterPath bodyPath;
    bodyPath.addPolygon(body);
    bodyPath.closeSubpath();
    bodyPath.setFillRule(Qt::OddEvenFill);
    painter.setClipPath(bodyPath);
    FillGradient(painter, QRect(0, 7, w, h - 7), kTabBottom, kBodyBottom);
    painter.setClipping(false);
    painter.drawPolyline(Polygon({{0, 14}, {0, h - 1}, {w - 1, h - 1}, {w - 1, 9}}));
    return canvas;
}

// The four cells of a folder picture of w x h: top left, bottom left, top right, bottom right.
QBRect FolderCell(int cell, int w, int h) {
    const int left[2] = {5, (w - 14) / 2 + 9}, right[2] = {(w - 14) / 2 + 5, w - 5};
    const int top[2] = {15, (h - 25) / 2 + 19}, bottom[2] = {(h - 25) / 2 + 15, h - 6};
    const int column = cell / 2, row = cell % 2;
    return QBRect(left[column], top[row], right[column], bottom[row]);
}

bool IsTextExtension(const QString& extension) {
    return !extension.isEmpty() && theSettings.m_strPreviewText.contains(extension);
}

QString UpperExtension(const QString& path) {
    return QFileInfo(path).suffix().toUpper();
}

} // namespace

CxImage* CThumbWnd::MakeThumbnail(CItemFile* item) {
    if (!item || Cancelled() || item->IsDrive())
        return nullptr;
    const QString path = item->GetTargetPath();
    FileStatus status;
    if (!ReadFileStatus(path, status) || Cancelled())
        return nullptr;
    const int w = m_thumbSize.width(), h = m_thumbSize.height();
    std::unique_ptr<CxImage> picture;
    if (status.IsDirectory())
        picture.reset(MakeFolderThumbnail(item));
    else if (IsTextExtension(UpperExtension(path)))
        picture.reset(MakeTextThumbnail(item->GetOwner(), path, w, h));
    else if (ImageTypeFromPath(path) != CXIMAGE_FORMAT_UNKNOWN)
        picture.reset(ImageThumbnails::MakeImageThumbnail(item, w, h, false, *this));
    else
        picture.reset(MakeShellThumbnail(item, w, h));
    if (!picture || Cancelled())
        return nullptr;
    ImageThumbnails::ShrinkThumbnail(picture.get(), w, h, *this);
    item->SetThumbnailDirty(1);
    return picture.release();
}

const CxImage* CThumbWnd::GetFolderBackground(QObject*, int w, int h) {
    CMutexScope scope(&m_lock);
    if (m_folderBackground && m_folderBackground->GetWidth() == w && m_folderBackground->GetHeight() == h)
        return m_folderBackground.get();
    if (Cancelled() || w <= 0 || h <= 0)
        return nullptr;
    m_folderBackground.reset(FolderPicture(DrawFolderBackground(w, h)));
    return m_folderBackground.get();
}

const CxImage* CThumbWnd::GetTextBackground(int w, int h, QObject*) {
    CMutexScope scope(&m_lock);
    if (m_textBackground && m_textBackground->GetWidth() == w && m_textBackground->GetHeight() == h)
        return m_textBackground.get();
    if (w <= 0 || h <= 0)
        return nullptr;
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(m_listBackground.isValid() ? m_listBackground : QColor(Qt::white));
    {
        QPainter painter(&canvas);
        FillGradient(painter, QRect(0, 0, w, h), Qt::white, kTextGradientEnd);
    }
    m_textBackground = std::make_unique<CxImage>(canvas, 24);
    m_textBackground->SetType(CXIMAGE_FORMAT_BMP);
    return m_textBackground.get();
}

bool CThumbWnd::CollectFolderSamples(const QString& path, std::vector<std::unique_ptr<CItemFile>>& samples) {
    return ForEachFolderSample(path, [&](std::unique_ptr<CItemFile> sample) {
        samples.push_back(std::move(sample));
        return true;
    });
}

bool CThumbWnd::ForEachFolderSample(const QString& path,
                                    const std::function<bool(std::unique_ptr<CItemFile>)>& take) {
    QDir folder(path);
    if (!folder.exists() || !folder.isReadable())
        return false;
    // Our listings are by name; hidden entries (dot names) and folders are left out.
    const QStringList names = folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    int pictures = 0;
    for (const QString& name : names) {
        if (Cancelled())
            break;
        const bool picture = ImageTypeFromPath(name) != CXIMAGE_FORMAT_UNKNOWN;
        if (!take(std::unique_ptr<CItemFile>(CItemFileFromFolderAndName(folder.path(), name))))
            break;
        if (picture && ++pictures == kPictureSamples)
            break;
    }
    return true;
}

CxImage* CThumbWnd::MakeFolderSample(CItemFile* folder, CItemFile* sample, int w, int h) {
    const QString path = sample->GetTargetPath();
    if (IsTextExtension(UpperExtension(path)))
        return MakeTextThumbnail(folder->GetOwner(), path, w, h);
    if (sample->GetImageType() != CXIMAGE_FORMAT_UNKNOWN)
        return ImageThumbnails::MakeImageThumbnail(sample, w, h, true, *this);
    return MakeShellThumbnail(sample, w, h);
}

CxImage* CThumbWnd::MakeFolderThumbnail(CItemFile* folder) {
    const int w = m_thumbSize.width(), h = m_thumbSize.height();
    const CxImage* background = GetFolderBackground(folder->GetOwner(), w, h);
    if (!background || Cancelled())
        return nullptr;
    QImage canvas;
    {
        CMutexScope scope(&m_lock);
        canvas = background->GetQImage().copy();
    }
    int filled = 0;
    {
        QPainter painter(&canvas);
        // The samples are made as they are listed, so a folder of many other files is never
        // listed into items beyond its fourth picture or its fourth filled cell.
        ForEachFolderSample(folder->GetTargetPath(), [&](std::unique_ptr<CItemFile> sample) {
            const QBRect cell = FolderCell(filled, w, h);
            std::unique_ptr<CxImage> picture(
                MakeFolderSample(folder, sample.get(), cell.Width(), cell.Height()));
            if (picture && picture->IsValid()) {
                DrawImageFitted(&painter, picture.get(), cell);
                ++filled;
            }
            return filled < 4 && !Cancelled();
        });
    }
    if (Cancelled())
        return nullptr;
    return FolderPicture(canvas);
}

CxImage* CThumbWnd::MakeTextThumbnail(QObject* window, const QString& path, int w, int h) {
    if (Cancelled())
        return nullptr;
    const CxImage* background = GetTextBackground(w, h, window);
    if (!background || Cancelled())
        return nullptr;
    QImage canvas;
    {
        CMutexScope scope(&m_lock);
        canvas = background->GetQImage().copy();
    }
    {
        QPainter painter(&canvas);
        painter.setFont(m_textFont);
        const int lineLimit = h / qMax(1, painter.fontMetrics().lineSpacing()) + 1;
        QString text;
        if (ReadTextPreview(text, path, this, lineLimit)) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(4, 2, w - 4, h - 2),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs, text);
        }
    }
    if (Cancelled())
        return nullptr;
    auto* picture = new CxImage(canvas, 24);
    picture->SetType(CXIMAGE_FORMAT_BMP);
    return picture;
}

CxImage* CThumbWnd::MakeShellThumbnail(CItemFile* item, int w, int h) {
    const QString path = item->GetTargetPath();
    const int side = qMax(w, h);
    QImage image = ReadDesktopThumbnail(path, side);
    if (image.isNull() && !Cancelled())
        image = RunDesktopThumbnailer(
            path, side, [this] { return Cancelled(); }, kThumbnailerTimeLimitMs);
    if (image.isNull() || Cancelled())
        return nullptr;
    // The desktop's thumbnails have alpha; ours show white where they are transparent.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    return FolderPicture(opaque);
}
