#pragma once
// One picture of the viewer's folder list: a file item with no catalogue, owned by its
// PhotoFolder and shown by the photo window. Its decoded picture is the item's working picture,
// its film-strip thumbnail the item's thumbnail, and its full size, bits per pixel and EXIF
// record the item's picture facts; the decoded-picture cache counts it as any item.
//
// Threads: made by the first thread that asks the list for its position (the user-interface
// thread or the thumbnail worker), changed and freed on the user-interface thread; the worker
// reads the names and hands thumbnails over through PutThumbnail, which sends them to the owner's
// thread.
#include <QString>

#include "Quorbel/catalogue/CItemFile.h"

class CxImage;
class QObject;

namespace QuorbelEye {

class PhotoFolder;

class PhotoItem : public CItemFile {
public:
    // A picture named fileName in the folder list; its owner window is the list's.
    PhotoItem(PhotoFolder* folder, const QString& fileName, QObject* owner);

    PhotoFolder* GetPhotoFolder() const { return m_photoFolder; }
    // The list's folder, "" without a list.
    QString GetFolderPath() const;
    // The format id of the file name's extension.
    int GetFormat();

    // Decodes the whole file as the working picture (the old one freed) and records its facts;
    // null when the file cannot be decoded, the old picture then kept.
    CxImage* DecodeWhole();
    // Hands a copy of the working picture, shrunk to fit 50 x 50, to the owner as the film-strip
    // thumbnail; nothing without an owner or a working picture.
    void MakeStripThumbnail();
    // " [ width x height x bpp<camera> ] <file name>", made once a picture is decoded; "" before.
    QString GetInfoText();
    // Forgets the size, depth and info text, to be taken again from the next decode.
    void ClearInfo();

    // The thumbnail goes to the owner window as UM_SET_ITEM_THUMB (position, picture), which
    // stores it in the item on its own thread; without an owner the item keeps it itself. Then
    // the owner is told UM_ITEM_UPDATED with the position (when notify is set).
    void PutThumbnail(CxImage* picture, bool notify) override;

private:
    PhotoFolder* m_photoFolder;
    QString m_infoText;
};

} // namespace QuorbelEye
