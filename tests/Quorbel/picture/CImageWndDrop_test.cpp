// Drops onto the picture window.
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "ImageWndFixture.h"
#include "Quorbel/picture/IImageWndDropTarget.h"
#include "support/ImageFixtures.h"

using namespace imagewnd;

namespace {

// Sends Qt drag and drop events to the picture window and checks what the host is asked to open. A
// temporary folder supplies the files, the dropped addresses travel as MIME data through enter,
// move and drop in that order, and the fixture's host records the opened paths. Web addresses,
// folders, other file types and missing files must be passed over without spoiling the rest of the
// drop.
class ImageWndDropTest : public ImageWndTest {
protected:
    QString Make(const QString& name, const QByteArray& data) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(fixtures::WriteFile(path, data));
        return path;
    }
    QString Folder(const QString& name) {
        EXPECT_TRUE(QDir(dir.path()).mkdir(name));
        return dir.filePath(name);
    }
    QTemporaryDir dir;
};

TEST_F(ImageWndDropTest, PicturesOpenInNewTabsInDropOrderWithTheCopyAction) {
    const QByteArray jpeg = fixtures::EncodeJpeg(fixtures::Gradient(32, 24));
    // Only b.jpg and a.jpg are picture files. The folder x.jpg shows that the name alone does not
    // decide, and b before a shows that the drop order is kept and not sorted.
    const QStringList dropped = {Folder("holiday"), Make("b.jpg", jpeg), Make("notes.txt", "text"),
                                 Folder("x.jpg"),   Make("a.jpg", jpeg), "/"};
    QList<QUrl> urls;
    for (const QString& path : dropped)
        urls.append(QUrl::fromLocalFile(path));
    urls.append(QUrl("https://example.com/c.jpg"));
    QMimeData data;
    data.setUrls(urls);

    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // Modifier keys usually switch a drag to move or link. The window must answer copy whatever is
    // held, so that the source does not remove its files.
    for (Qt::KeyboardModifiers keys :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::ControlModifier | Qt::ShiftModifier}) {
        QDragEnterEvent enter(QPoint(10, 10), offered, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(wnd, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDragMoveEvent over(QPoint(20, 20), offered, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(wnd, &over);
        EXPECT_EQ(over.dropAction(), Qt::CopyAction);
    }
    EXPECT_TRUE(wnd->GetDropTarget()->CanDrop());
    QDropEvent drop(QPointF(20, 20), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(wnd, &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(host.opened, (QStringList{dir.filePath("b.jpg"), dir.filePath("a.jpg")}));
}

TEST_F(ImageWndDropTest, ADropWithoutFilesOpensNothing) {
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    EXPECT_FALSE(wnd->OpenDroppedFiles({}));
    QMimeData text;
    // Plain text that looks like a path is not a list of files.
    text.setText("/tmp/a.jpg");
    EXPECT_TRUE(IImageWndDropTarget::DroppedFiles(&text).isEmpty());
    // The result only says that the drop carried files: an empty list gives false, a missing file
    // gives true, and neither opens anything.
    EXPECT_TRUE(wnd->OpenDroppedFiles({dir.filePath("missing.jpg")})) << "a drop of a file that is gone";
    EXPECT_TRUE(host.opened.isEmpty());
}

} // namespace
