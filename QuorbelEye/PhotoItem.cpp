/*
 * Gives a picture of the folder list its path, decoded picture, strip thumbnail and info line.
 * DecodeWhole sets the working picture, which MakeStripThumbnail shrinks and GetInfoText
 * describes. PutThumbnail passes a finished thumbnail to the owner, or keeps it in the item.
 */
#include "QuorbelEye/PhotoItem.h"

#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/image/ImageFiles.h"
#include "QuorbelEye/PhotoFolder.h"
#include "platform/image/CxImage.h"

namespace QuorbelEye {

namespace {

constexpr int kStripThumbSide = 50;

// Made with one allocation: a folder scan makes one for every item.
QString JoinedPath(QStringView folder, const QString& name) {
    // The root keeps its only slash: "/a//" and "b.jpg" give "/a/b.jpg", "/" gives "/b.jpg".
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    QString path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    return path.append(name);
}

} // namespace

PhotoItem::PhotoItem(PhotoFolder* folder, const QString& fileName, QObject* owner) : m_photoFolder(folder) {
    SetListedNames(JoinedPath(folder ? folder->GetFolderPath() : QString(), fileName), fileName);
    SetOwner(owner);
}

QString PhotoItem::GetFolderPath() const {
    return m_photoFolder ? m_photoFolder->GetFolderPath() : QString();
}

int PhotoItem::GetFormat() {
    return ImageTypeFromPath(GetFileName());
}

CxImage* PhotoItem::DecodeWhole() {
    std::unique_ptr<CxImage> picture = LoadImageFile(GetTargetPath());
    if (!picture)
        return nullptr;
    // The facts are taken while picture still holds the image; release() empties it on the next
    // step.
    SetImageInfoFromImage(picture.get());
    SetWorkImage(picture.release(), true);
    return GetWorkImage();
}

void PhotoItem::MakeStripThumbnail() {
    CxImage* picture = GetWorkImage();
    if (!GetOwner() || !picture)
        return;
    PutThumbnail(ShrinkImageToFit(picture, kStripThumbSide, kStripThumbSide).release(), true);
}

QString PhotoItem::GetInfoText() {
    // A text once built is returned until ClearInfo empties it. A 4000 x 3000 picture of 24 bits
    // without a camera gives " [ 4000 x 3000 x 24 ] a.jpg".
    if (m_infoText.isEmpty() && GetWorkImage()) {
        ReadExif();
        const QString camera = GetCameraText();
        m_infoText = QString::asprintf(" [ %d x %d x %d", int(GetWidth()), int(GetHeight()), int(GetBpp())) +
                     (camera.isEmpty() ? QString() : QLatin1Char(' ') + camera) + QStringLiteral(" ] ") +
                     GetFileName();
    }
    return m_infoText;
}

void PhotoItem::ClearInfo() {
    SetWidth(0);
    SetHeight(0);
    SetBpp(0);
    m_infoText.clear();
}

void PhotoItem::PutThumbnail(CxImage* picture, bool notify) {
    const QPointer<QObject> owner = GetOwner();
    bool delivered = false;
    if (owner)
        SendToOwner(owner, UM_SET_ITEM_THUMB, WPARAM(GetPosition()), LPARAM(picture), &delivered);
    // Once delivered, the picture belongs to the receiver and must not be used here; otherwise the
    // item takes it.
    if (!delivered)
        SetThumbnail(picture, true);
    // Without a stored thumbnail there is nothing new to paint, so no update is posted.
    if (notify && owner && GetThumbnailImage())
        PostToOwner(owner, UM_ITEM_UPDATED, WPARAM(GetPosition()));
}

} // namespace QuorbelEye
