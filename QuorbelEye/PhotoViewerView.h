#pragma once
// The viewer's one view: it owns the photo window over its whole client and carries the viewer's
// commands, from its keys (accelerator table 128), the photo window's context menu and clicks, and
// the command bar: navigation through the folder list, zoom, lossless rotation, delete to the trash,
// hand-over to the main program, the file manager, wallpaper, print, copy and paste of files and
// pictures, slide show, zoom lock and the wheel option. Every command works on the document's
// current item and keeps it equal to the photo window's.
//
// Commands reach it through the frame's chain (frame, view, document, application); a command the
// chain reports disabled does not run from a key or a menu. User-interface thread only.
#include <QStringList>
#include <QWidget>

#include <memory>

#include "platform/Commands.h"
#include "platform/Messages.h"

class QPrinter;

namespace QuorbelEye {

class CMainFrame;
class CPhotoViewerDoc;
class CPhotoWnd;
class PhotoFolder;
class PhotoItem;

// The view's commands.
inline constexpr UINT ID_VIEW_FULLSCREEN = 32771;
inline constexpr UINT ID_VIEW_FIRST = 32776;
inline constexpr UINT ID_VIEW_LAST = 32777;
inline constexpr UINT ID_VIEW_ZOOMIN = 32787;
inline constexpr UINT ID_VIEW_ZOOMOUT = 32788;
inline constexpr UINT ID_VIEW_ZOOM100 = 32795;
inline constexpr UINT ID_IMAGE_DELETE = 32789;
inline constexpr UINT ID_IMAGE_ROTATE_LEFT = 32790;
inline constexpr UINT ID_IMAGE_ROTATE_RIGHT = 32791;
inline constexpr UINT ID_IMAGE_BROWSE = 32794;
inline constexpr UINT ID_IMAGE_EDIT = 32813;
inline constexpr UINT ID_IMAGE_EXPLORER = 32805;
inline constexpr UINT ID_IMAGE_PROPERTIES = 32806;
inline constexpr UINT ID_VIEW_ZOOMLOCK = 32814;
inline constexpr UINT ID_WALLPAPER_CENTER = 32820;
inline constexpr UINT ID_WALLPAPER_RESTORE = 32823;
inline constexpr UINT ID_WHEEL_ZOOM = 32848;
inline constexpr UINT ID_WHEEL_NAVIGATE = 32849;
inline constexpr UINT ID_FILE_PRINT = 57607;
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_EDIT_PASTE = 57637;
inline constexpr UINT ID_NO_HANDLER = 32830;

class CPhotoViewerView : public QWidget, public CommandTarget, public MessageReceiver {
    Q_OBJECT
public:
    // The photo window is made at once, hosted by the frame, whose chain reaches this view.
    CPhotoViewerView(CMainFrame& frame, CPhotoViewerDoc& document, QWidget* parent = nullptr);
    ~CPhotoViewerView() override;

    CPhotoWnd* GetPhotoWnd() const { return m_photoWnd; }
    CommandActions* GetActions() const { return m_actions; }
    // The document's path opens in the photo window (without a repaint).
    void OnInitialUpdate();
    // Runs the command through the frame's chain unless the chain reports it disabled; false then.
    bool RunCommand(UINT id);
    // The paths that the last paste of files placed.
    const QStringList& GetPastedPaths() const { return m_pastedPaths; }

    // WM_COMMAND runs the command; UM_STRIP_SHOW_ITEM shows the strip's item; UM_IMAGE_MODE_CHANGED
    // puts an item of the list into the decoded-picture cache or takes it out.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

    // The commands.
    void OnNextImage();
    void OnPrevImage();
    void OnFirstImage();
    void OnLastImage();
    void OnRotate(UINT id);
    void OnDeleteImage();
    void OnStartMainProgram(UINT id);
    void OnWallpaper(UINT id);
    void OnPrint();
    void OnEditCopy();
    void OnEditPaste();
    void OnSlideShow();

    // Copies or moves one file into the folder; true with the new path when it was pasted.
    bool PasteFile(const QString& source, const QString& folder, bool move, QString* newPath);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    CommandTarget* NextCommandTarget() const override;

private:
    void MapCommands();
    void AddAccelerators();
    bool HasItem() const;
    bool CanPaste() const;
    // Shows the item (or nothing) and makes it current.
    void Show(PhotoItem* item);
    void ShowStripItem(LPARAM lParam);
    // First and Last: the item at position, unless it is current.
    void ShowPosition(int position);
    // Next and Previous: the neighbour, else the end notice, else the other end after it.
    void Step(int step);
    bool CanNavigate() const;
    bool RotateInMemory(PhotoItem* item, int code);
    void PastePicture(const QString& folder);
    void PasteFiles(const QString& folder);
    // The pasted or saved file of the folder found or added, shown, made current and given to the
    // film strip with the list again.
    void ShowPastedFile(const QString& path);
    // Stops the film strip's pass before the list changes, and gives it the list again after.
    void StopStrip();
    void RefreshStrip(PhotoFolder* folder, int position);

    CMainFrame& m_frame;
    CPhotoViewerDoc& m_document;
    CPhotoWnd* m_photoWnd;
    CommandActions* m_actions;
    QStringList m_pastedPaths;
    std::unique_ptr<QPrinter> m_printer; // made for the first print, kept for the next
};

} // namespace QuorbelEye
