#include "Quorbel/catalogue/ItemOwner.h"

#include <QThread>

#include "platform/Messages.h"

namespace {

// Runs call on the owner's thread and waits for it; false when the owner went away first. A call
// to an owner that is destroyed before it runs is dropped and releases the waiting thread, so a
// worker cannot hang on a closed window.
template <typename Call> bool RunOnOwnerThread(const QPointer<QObject>& owner, Call call) {
    return CallOnThreadOf(owner.data(), call);
}

MessageReceiver* AsReceiver(const QPointer<QObject>& owner) {
    return dynamic_cast<MessageReceiver*>(owner.data());
}

} // namespace

ItemOwner* AsItemOwner(const QPointer<QObject>& owner) {
    return dynamic_cast<ItemOwner*>(owner.data());
}

LRESULT SendToOwner(const QPointer<QObject>& owner, UINT code, WPARAM wParam, LPARAM lParam,
                    bool* delivered) {
    LRESULT result = 0;
    bool ran = false;
    if (MessageReceiver* receiver = AsReceiver(owner))
        ran = RunOnOwnerThread(owner, [&] { result = receiver->OnMessage(code, wParam, lParam); });
    if (delivered)
        *delivered = ran;
    return result;
}

void SendNotifyToOwner(const QPointer<QObject>& owner, UINT code, WPARAM wParam, LPARAM lParam) {
    MessageReceiver* receiver = AsReceiver(owner);
    if (!receiver)
        return;
    if (owner->thread() == QThread::currentThread())
        receiver->OnMessage(code, wParam, lParam);
    else
        PostMessage(owner.data(), code, wParam, lParam);
}

bool PostToOwner(const QPointer<QObject>& owner, UINT code, WPARAM wParam, LPARAM lParam) {
    return PostMessage(owner.data(), code, wParam, lParam);
}

bool IsFocusedInOwner(const QPointer<QObject>& owner, int position) {
    ItemOwner* receiver = AsItemOwner(owner);
    bool focused = false;
    if (receiver)
        RunOnOwnerThread(owner, [&] { focused = receiver->IsItemFocused(position); });
    return focused;
}
