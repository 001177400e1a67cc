#pragma once
// The window that shows a file item and takes its notifications: the thumbnail list of a tab, the
// film strip or a picture window. The item talks to it by the UM_* messages below, and the window
// answers them on its own (user-interface) thread.
//
// How the item reaches its owner from any thread:
// - SendToOwner runs the owner's handler directly on the owner's thread and, from another thread,
//   as a blocking call (CallOnThreadOf) that returns once the owner's thread has run it. A blocking
//   call to one's own thread would deadlock, hence the direct call there. The user-interface
//   thread therefore never waits for a worker without answering these calls (ServeWaitingCalls).
// - SendNotifyToOwner is direct on the owner's thread and queued from others: a worker never
//   waits for a redraw.
// - PostToOwner is always queued.
// An owner that has been destroyed gets nothing (the item holds it in a QPointer), and a blocking
// call whose owner goes away before it ran reports that it was not delivered, so the item can
// still store what it meant to hand over. A thread never sends while it holds a lock that the
// user-interface thread may wait for (the item's own lock included): the owner's handler could
// then never run.
#include <QObject>
#include <QPointer>

#include "platform/Messages.h"

// Messages from an item to its owner (wParam, lParam as noted).
inline constexpr UINT UM_ITEM_UPDATED = 0x17EC;         // display position, 0: redraw the item
inline constexpr UINT UM_GET_THUMB_SIZE = 0x17EF;       // QSize*, preset 160 x 120: fill it in
inline constexpr UINT UM_SET_ITEM_THUMB = 0x17ED;       // display position, picture: its list picture
inline constexpr UINT UM_SET_ITEM_IMAGE = 0x17EE;       // display position, picture: SetImage
inline constexpr UINT UM_RELOAD_COLUMNS = 0x17F2;       // 0, 0: store the column set again
inline constexpr UINT UM_FOLDER_CHANGED = 0x17F3;       // 0, 0: refresh the folder in place
inline constexpr UINT UM_RESTART_FOLDER_WATCH = 0x17F4; // 0, 0: watch the current folder again
inline constexpr UINT UM_SET_ITEM_THUMB_PTR = 0x17F5;   // item, picture: store the drawn picture
inline constexpr UINT UM_SET_ITEM_IMAGE_PTR = 0x17F6;   // item, picture: SetImage
inline constexpr UINT UM_SET_ITEM_WORK_IMAGE = 0x17F7;  // item, picture: SetCurrentImage(p, 1)
inline constexpr UINT UM_SET_ITEM_THUMB_STATE = 0x17F8; // item, flag: SetThumbBitmap(flag)
inline constexpr UINT UM_GET_THUMB_SIZE_EX = 0x17F9;    // ThumbSizeRequest*: fill it
inline constexpr UINT UM_UPDATE_VIEWS = 0x17FA;         // mask, item: refresh the views of the mask
// To the task pane window, posted while it is visible; no arguments.
inline constexpr UINT UM_ITEMS_CHANGED = 0x18B6;

// Bits of the UM_UPDATE_VIEWS mask that the item sets.
enum UpdateViewsMask : UINT {
    UPDATE_VIEWS_TASK_PANE = 0x01,
    UPDATE_VIEWS_PREVIEW = 0x02,
    UPDATE_VIEWS_HISTOGRAM = 0x04,
    UPDATE_VIEWS_FOLDER_TREE = 0x08,
    UPDATE_VIEWS_STATUS = 0x10,
    UPDATE_VIEWS_THUMB_SIZE = 0x20, // a list: the thumbnail-size field
    UPDATE_VIEWS_ZOOM = 0x20,       // a picture window: the zoom field
    UPDATE_VIEWS_TITLE = 0x40,      // a list: the tab's title
    UPDATE_VIEWS_CAPTION = 0x40,    // a picture window: the tab's caption
    UPDATE_VIEWS_FILM_STRIP = 0x80,
};

// The record of UM_GET_THUMB_SIZE_EX: mode 0 asks for a size to fit into, mode 1 for a zoom.
struct ThumbSizeRequest {
    int mode = 0;
    int width = 0;
    int height = 0;
    double zoom = 0.0;
};

// Implemented by the QObject that owns items (beside MessageReceiver's OnMessage, which takes the
// UM_* messages above).
class ItemOwner : public MessageReceiver {
public:
    // LVM_GETITEMSTATE with LVIS_FOCUSED: whether the item at a display position has the focus.
    // Called on the owner's thread.
    virtual bool IsItemFocused(int position) = 0;
    // True for a thumbnail list, false for a picture window or film strip.
    virtual bool IsListControl() const = 0;
};

// The owner as an ItemOwner; null for none, one that is gone, or one that is no item owner.
ItemOwner* AsItemOwner(const QPointer<QObject>& owner);

// These three take any MessageReceiver (the film strip and the task pane too).
// The owner's answer, 0 when there is none. delivered (when given) says whether the handler ran.
LRESULT SendToOwner(const QPointer<QObject>& owner, UINT code, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool* delivered = nullptr);
void SendNotifyToOwner(const QPointer<QObject>& owner, UINT code, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostToOwner(const QPointer<QObject>& owner, UINT code, WPARAM wParam = 0, LPARAM lParam = 0);
// The focus query, run on the owner's thread; false without an owner.
bool IsFocusedInOwner(const QPointer<QObject>& owner, int position);
