#pragma once
// The drop target of a file list: both views hand it their viewports' Qt drag events. While files
// are dragged over the list it chooses the effect (copy with Ctrl, else move; never a link) and
// has the list draw its feedback; on the drop it copies or moves the files into the folder shown
// or into a folder entry, stacks them onto a picture entry, or rearranges the list's own items.
//
// Effects keep their numbers (kDropEffectNone, kDropEffectCopy, kDropEffectMove) and key states
// are MK_ bits. Qt draws the drag picture, so nothing here follows the pointer with it.
// User-interface thread only; the events arrive inside whichever drag loop is running.
#include <QPoint>
#include <QStringList>

class CItemFile;
class CShellListCtrl;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QWidget;

class IShellListDropTarget {
public:
    explicit IShellListDropTarget(CShellListCtrl* list) : m_pList(list) {}

    // The events of a view's viewport: an enter whose data names local files is taken so that Qt
    // sends the moves, which decide the effect.
    void DragEnter(QDragEnterEvent* event, QWidget* viewport);
    void DragOver(QDragMoveEvent* event, QWidget* viewport);
    void DragLeave();
    void Drop(QDropEvent* event, QWidget* viewport);

    // The effect for the key state at a point in screen coordinates; a copy or a move is kept as
    // the last effect, none leaves that as it was.
    int GetDropEffect(quint32 keyState, const QPoint& screen);
    // Carries out the drop at a point in screen coordinates and answers the effect carried out:
    // the last effect chosen, or none when the data names no local file or the entry under the
    // point has no item.
    int Drop(const QMimeData* data, const QPoint& screen);
    int GetLastEffect() const { return m_nLastEffect; }

private:
    QPoint ToViewport(const QPoint& screen) const;
    void DropOnEntry(int index, CItemFile* target, const QStringList& files, bool move);
    void DropOnBackground(const QStringList& files, bool move);
    // The files copied or moved into the folder shown, their entries stacked onto the target.
    void PasteAndStack(CItemFile* target, const QStringList& files, bool move);

    CShellListCtrl* m_pList;
    int m_nLastEffect = 0;
    // Whether the data of the drag that entered last names a local file.
    bool m_bOffersFiles = false;
};
