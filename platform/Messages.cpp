/*
 * Carries numbered messages and plain function calls between threads on top of Qt's event queue. A
 * posted message travels as a MessageEvent and its result is discarded. A sent one runs directly
 * on the target's own thread, or goes through CallOnThreadOf, which lists the call, queues it to
 * the target and sleeps until it is done or dropped. The target's thread picks it up from its
 * event loop or earlier in ServeWaitingCalls. One mutex guards the list and the state of each call
 * in it.
 */
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// One call a thread waits for. Its state moves once from waiting to running (taken by the
// target's thread, from the queued call or from ServeWaitingCalls, whichever comes first) or to
// dropped (the target went before it ran), and from running to done.
struct WaitingCall {
    enum State { Waiting, Running, Done, Dropped };
    QThread* thread = nullptr;
    QPointer<QObject> target;
    // Borrowed from the waiting caller, not copied: it stays valid because CallOnThreadOf does not
    // return before the state is Done or Dropped.
    const std::function<void()>* call = nullptr;
    State state = Waiting;
};

struct WaitingCalls {
    std::mutex mutex;
    // Shared by the waiters of every call, so a change must use notify_all; each waiter then
    // checks the state of its own call.
    std::condition_variable changed;
    std::vector<std::shared_ptr<WaitingCall>> calls;
};

WaitingCalls& Calls() {
    static WaitingCalls calls;
    return calls;
}

void Finish(WaitingCalls& all, const std::shared_ptr<WaitingCall>& call, WaitingCall::State state) {
    std::lock_guard<std::mutex> lock(all.mutex);
    call->state = state;
    all.calls.erase(std::remove(all.calls.begin(), all.calls.end(), call), all.calls.end());
    all.changed.notify_all();
}

// On the target's thread: runs the call unless it has been taken or dropped already.
void RunWaitingCall(const std::shared_ptr<WaitingCall>& call) {
    WaitingCalls& all = Calls();
    {
        std::lock_guard<std::mutex> lock(all.mutex);
        if (call->state != WaitingCall::Waiting)
            return;
        // Claimed under the lock but run after it is released, so the call may itself use
        // CallOnThreadOf or ServeWaitingCalls without deadlocking on this mutex.
        call->state = WaitingCall::Running;
    }
    if (call->target.isNull()) {
        Finish(all, call, WaitingCall::Dropped);
        return;
    }
    (*call->call)();
    Finish(all, call, WaitingCall::Done);
}

// Held by the queued call: when Qt drops it unrun (its target destroyed), the waiter is let go.
class DropWhenUnrun {
public:
    explicit DropWhenUnrun(std::shared_ptr<WaitingCall> call) : m_call(std::move(call)) {}
    DropWhenUnrun(const DropWhenUnrun&) = delete;
    DropWhenUnrun& operator=(const DropWhenUnrun&) = delete;
    ~DropWhenUnrun() {
        WaitingCalls& all = Calls();
        std::lock_guard<std::mutex> lock(all.mutex);
        // After a normal run the state is already Done, and there is nothing left to do here.
        if (m_call->state != WaitingCall::Waiting)
            return;
        m_call->state = WaitingCall::Dropped;
        all.calls.erase(std::remove(all.calls.begin(), all.calls.end(), m_call), all.calls.end());
        all.changed.notify_all();
    }

private:
    std::shared_ptr<WaitingCall> m_call;
};

} // namespace

MessageEvent::MessageEvent(UINT code, WPARAM wParam, LPARAM lParam)
    : QEvent(EventType()), code(code), wParam(wParam), lParam(lParam) {}

QEvent::Type MessageEvent::EventType() {
    // Registered once, on first use, so that all events of this class share one type number within
    // the process.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostMessage(QObject* target, UINT code, WPARAM wParam, LPARAM lParam) {
    if (!target || !dynamic_cast<MessageReceiver*>(target))
        return false;
    QCoreApplication::postEvent(target, new MessageEvent(code, wParam, lParam));
    return true;
}

LRESULT SendMessage(QObject* target, UINT code, WPARAM wParam, LPARAM lParam) {
    auto* receiver = dynamic_cast<MessageReceiver*>(target);
    if (!receiver)
        return 0;
    if (target->thread() == QThread::currentThread())
        return receiver->OnMessage(code, wParam, lParam);
    // Stays 0 if the target is destroyed before the handler runs, which the caller cannot tell
    // from a handler that returned 0.
    LRESULT result = 0;
    CallOnThreadOf(target, [&] { result = receiver->OnMessage(code, wParam, lParam); });
    return result;
}

bool CallOnThreadOf(QObject* target, const std::function<void()>& call) {
    if (!target)
        return false;
    if (target->thread() == QThread::currentThread()) {
        call();
        return true;
    }
    auto waiting = std::make_shared<WaitingCall>();
    waiting->thread = target->thread();
    waiting->target = target;
    waiting->call = &call;
    WaitingCalls& all = Calls();
    {
        std::lock_guard<std::mutex> lock(all.mutex);
        // Listed before it is queued: were it queued first, the target could finish it before it
        // was listed, and a finished entry would stay in the list.
        all.calls.push_back(waiting);
    }
    auto dropper = std::make_shared<DropWhenUnrun>(waiting);
    QMetaObject::invokeMethod(
        target, [waiting, dropper] { RunWaitingCall(waiting); }, Qt::QueuedConnection);
    // The queued call must hold the last reference, or destroying it unrun would not mark the call
    // dropped and the wait below would never end. This also comes before the lock, since the
    // destructor takes the same mutex.
    dropper.reset();
    std::unique_lock<std::mutex> lock(all.mutex);
    all.changed.wait(
        lock, [&] { return waiting->state == WaitingCall::Done || waiting->state == WaitingCall::Dropped; });
    return waiting->state == WaitingCall::Done;
}

void ServeWaitingCalls() {
    WaitingCalls& all = Calls();
    std::vector<std::shared_ptr<WaitingCall>> mine;
    {
        std::lock_guard<std::mutex> lock(all.mutex);
        for (const auto& call : all.calls) {
            if (call->thread == QThread::currentThread() && call->state == WaitingCall::Waiting)
                mine.push_back(call);
        }
    }
    // Run from a copy with the mutex released, because RunWaitingCall locks it and Finish erases
    // from the shared list. The queued event of a call served here still arrives later and finds
    // it no longer Waiting.
    for (const auto& call : mine)
        RunWaitingCall(call);
}

bool DispatchMessageEvent(QEvent* event, MessageReceiver* receiver) {
    if (event->type() != MessageEvent::EventType())
        return false;
    auto* message = static_cast<MessageEvent*>(event);
    receiver->OnMessage(message->code, message->wParam, message->lParam);
    return true;
}

// The bits add up: the left button with Ctrl held gives 0x01 | 0x08 = 0x09.
UINT KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    if (buttons & Qt::MiddleButton)
        state |= MK_MBUTTON;
    if (modifiers & Qt::AltModifier)
        state |= MK_ALT;
    return state;
}
