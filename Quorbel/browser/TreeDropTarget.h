#pragma once
// The drop target of the folder, favourites and category trees: it only forwards. Each of the
// tree's Qt drag events becomes one TreeDropRequest handed to the owning tree, which decides the
// drop effect and carries out the drop. A target without an owner, or not yet registered, answers
// by the keys alone.
//
// User-interface thread only; the events arrive inside whichever drag loop is running.
#include <QPointer>
#include <QStringList>

#include "platform/Messages.h"
#include "platform/WinTypes.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QWidget;

// Drop effects.
inline constexpr int kDropEffectNone = 0;
inline constexpr int kDropEffectCopy = 1;
inline constexpr int kDropEffectMove = 2;
inline constexpr int kDropEffectLink = 4;

// One drag event for the tree.
struct TreeDropRequest {
    enum Kind : int { kEnter = 100, kOver = 101, kLeave = 102, kDrop = 103 };
    int kind = kEnter;
    quint32 keyState = 0;
    const QMimeData* data = nullptr;
    // The files the data offers; null for enter and leave, and when it offers none.
    const QStringList* dropList = nullptr;
    // The cursor in screen coordinates (0, 0 for a leave).
    int x = 0;
    int y = 0;
};

class ITreeDropTarget {
public:
    ITreeDropTarget() = default;
    // The owner asks from now on (the tree's window is made and takes drops).
    void Register(QWidget* owner);

    void DragEnter(QDragEnterEvent* event);
    void DragOver(QDragMoveEvent* event);
    void DragLeave();
    void Drop(QDropEvent* event);

    // Ctrl and Shift: link; Ctrl: copy; anything else: move. Alt plays no part.
    static int KeyRule(quint32 keyState);

private:
    // The owner's effect for the request, then for a drop its drop; -1 for an owner that decides
    // nothing.
    int Dispatch(const TreeDropRequest& request, bool drop);

    const QMimeData* m_pData = nullptr;
    QPointer<QWidget> m_pOwner;
    bool m_bEnabled = false;
};
