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

#include "platform/WinTypes.h"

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

// For a receiver's event(): handles a MessageEvent and says whether the event was one.
bool DispatchMessageEvent(QEvent* event, MessageReceiver* receiver);
