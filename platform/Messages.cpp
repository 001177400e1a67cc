#include "platform/Messages.h"

#include <QCoreApplication>
#include <QThread>

MessageEvent::MessageEvent(UINT code, WPARAM wParam, LPARAM lParam)
    : QEvent(EventType()), code(code), wParam(wParam), lParam(lParam) {}

QEvent::Type MessageEvent::EventType() {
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
    LRESULT result = 0;
    QMetaObject::invokeMethod(
        target, [&] { result = receiver->OnMessage(code, wParam, lParam); }, Qt::BlockingQueuedConnection);
    return result;
}

bool DispatchMessageEvent(QEvent* event, MessageReceiver* receiver) {
    if (event->type() != MessageEvent::EventType())
        return false;
    auto* message = static_cast<MessageEvent*>(event);
    receiver->OnMessage(message->code, message->wParam, message->lParam);
    return true;
}
