#pragma once
// The viewer's document: the path of the shown file, the folder picture list of its folder and
// the current picture of that list, and Save As. Opening only records the path; the view shows
// the picture and calls UpdateFolder for it.
//
// User-interface thread only.
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "platform/Commands.h"

class QObject;
class QWidget;

namespace QuorbelEye {

class CPhotoViewerApp;
class PhotoFolder;
class PhotoItem;

class CPhotoViewerDoc : public CommandTarget {
public:
    explicit CPhotoViewerDoc(CPhotoViewerApp& app);
    ~CPhotoViewerDoc() override;

    // Records the path; true.
    bool OnOpenDocument(const QString& path);
    // Stops the film strip's thumbnail worker, then forgets the picture and the path.
    void OnCloseDocument();
    const QString& GetPathName() const { return m_strPath; }
    // The file name of the path, or the application's new-document title without one.
    QString GetTitle() const { return m_strTitle; }

    // The folder step for the path shown: a list of another folder (or none yet) is replaced,
    // the worker stopped and the cache emptied first; then the path's file is found or added as
    // the current picture and handed to the film strip. False for an empty path.
    bool UpdateFolder(const QString& path);
    PhotoFolder* GetFolder() const { return m_folder.get(); }
    // Takes the item out of the list and frees it (the later ones move down a position), and
    // forgets it in the decoded-picture cache. The film strip's thumbnail pass stops first and
    // runs again after over the list left. When it was the current picture, the one now at its
    // position, or the one before when it was the last, becomes current (none in an empty list).
    // Whoever shows the item lets go of it first. False for null or an item of no list of this
    // document.
    bool RemoveItem(PhotoItem* item);
    PhotoItem* GetCurrentItem() const { return m_current; }
    void SetCurrentItem(PhotoItem* item) { m_current = item; }

    // The film strip: the owner of the list's items, and the stop of its thumbnail worker (waits
    // until it has stopped) and the hand-over of a new list (list, current position). Until the
    // strip exists there is none.
    void SetFilmStrip(QObject* strip, std::function<void()> stopWorker,
                      std::function<void(PhotoFolder*, int)> showList);

    // Save As (57604): the save dialog on the last save folder and format, then the save.
    bool OnFileSaveAs();
    // The save dialog over the writable formats, on the format (BMP for 0) with the name; true
    // when confirmed, name and format then the chosen ones.
    static bool DoSavePictureDialog(QString& name, int* format, QWidget* parent = nullptr);
    // Writes the current picture to the path in its extension's format: the decoded picture when it
    // is the whole one, else the file decoded whole. A failure leaves whatever the path held.
    bool SaveToPath(const QString& path);

protected:
    // The application takes what the document does not.
    CommandTarget* NextCommandTarget() const override;

private:
    void StopThumbWorker();

    CPhotoViewerApp& m_app;
    QString m_strPath;
    QString m_strTitle;
    std::unique_ptr<PhotoFolder> m_folder;
    PhotoItem* m_current = nullptr;
    QPointer<QObject> m_strip;
    std::function<void()> m_stopWorker;
    std::function<void(PhotoFolder*, int)> m_showList;
};

} // namespace QuorbelEye
