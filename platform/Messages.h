#pragma once
// Window messages on Qt's event system.
//
// Windows and workers talk by numbered messages (the UM_* codes) carrying two integer arguments.
// A posted message becomes a MessageEvent queued to the target's thread; a sent message runs the
// target's handler at once when the target lives on the calling thread, and otherwise blocks the
// caller until the target's thread has run it. A target is any QObject that also implements
// MessageReceiver and forwards its events through DispatchMessageEvent.
//
// Ownership: pointers passed in WPARAM/LPARAM belong to whoever the message's own contract says;
// this layer never frees them. A posted message whose target is destroyed before delivery is
// dropped by Qt, so a message that hands over ownership must be sent, not posted, or the receiver
// must document how it avoids the leak.
#include <QEvent>
#include <QObject>

#include <functional>

#include "platform/WinTypes.h"

// The messages that windows of every layer and the workers share.
inline constexpr UINT WM_COMMAND = 0x0111;            // command id in the low word of wParam
inline constexpr UINT UM_IMAGE_MODE_CHANGED = 0x191E; // file item, 1: cache its picture, else drop it
// What the picture window asks of the tab it sits in (wParam a WorkViewOpen kind).
inline constexpr UINT UM_BACK_TO_BROWSER = 0x1919; // 0 item, 1 list of a file, 2 path text, 4 none
inline constexpr UINT UM_NAVIGATE_PATH = 0x191B;   // 1 list of a folder, 2 path text of a file

// The key-state bits of a mouse or drag message, and those of Qt's buttons and modifiers.
inline constexpr UINT MK_LBUTTON = 0x01;
inline constexpr UINT MK_RBUTTON = 0x02;
inline constexpr UINT MK_SHIFT = 0x04;
inline constexpr UINT MK_CONTROL = 0x08;
inline constexpr UINT MK_MBUTTON = 0x10;
inline constexpr UINT MK_ALT = 0x20;
UINT KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

namespace WorkViewOpen {
// Kinds of what the tab's picture openings and the return to the browser carry.
enum Kind { kItem = 0, kPidl = 1, kPath = 2, kPicture = 3, kNothing = 4 };
} // namespace WorkViewOpen

class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    // Handles one message; the result is what SendMessage returns.
    virtual LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) = 0;
};

class MessageEvent : public QEvent {
public:
    MessageEvent(UINT code, WPARAM wParam, LPARAM lParam);
    static QEvent::Type EventType();

    UINT code;
    WPARAM wParam;
    LPARAM lParam;
};

// Queues the message to the target's thread. FALSE when there is no target or it cannot
// receive messages.
bool PostMessage(QObject* target, UINT code, WPARAM wParam = 0, LPARAM lParam = 0);

// Runs the target's handler and returns its result; 0 when there is no target. From another
// thread the caller blocks until the target's thread has handled it, so a thread that the target's
// thread may wait on must not hold a lock the target needs.
LRESULT SendMessage(QObject* target, UINT code, WPARAM wParam = 0, LPARAM lParam = 0);

// Runs call on the thread of target and returns once it has run: directly on that thread, and from
// another as a call queued to target that the caller waits for. False, with call never run, when
// target is null or is destroyed before the call ran. Every blocking call of one thread to
// another goes through here (SendMessage too), so a thread that waits for a worker can answer the
// worker's calls with ServeWaitingCalls and nothing else.
bool CallOnThreadOf(QObject* target, const std::function<void()>& call);

// Runs, on the calling thread, the calls that other threads wait for in CallOnThreadOf, and no
// other event: a wait for a worker that the worker's calls must not hold up, and that must not run
// input, timers or sockets inside whatever is waiting.
void ServeWaitingCalls();

// For a receiver's event(): handles a MessageEvent and says whether the event was one.
bool DispatchMessageEvent(QEvent* event, MessageReceiver* receiver);
