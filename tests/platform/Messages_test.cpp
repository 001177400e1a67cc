/*
 * Tests the message layer, which carries a code and two arguments to a receiver on the thread that
 * owns it. Posting queues the message and returns, while sending from another thread blocks the
 * caller until the receiver's thread has answered, so the tests must keep that thread serving
 * calls while they wait for a worker. Further tests cover command routing along a chain and the
 * hook that answers message boxes.
 */
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

#include "platform/Commands.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"

namespace {

class Receiver : public QObject, public MessageReceiver {
public:
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        lastCode = code;
        lastW = wParam;
        lastL = lParam;
        handledOn = QThread::currentThread();
        // The sum lets a sender check that both arguments arrived and that the result came back.
        return static_cast<LRESULT>(wParam) + lParam;
    }
    // Queued messages arrive as Qt events, so they are offered to the dispatcher first; events it
    // does not take go on to QObject.
    bool event(QEvent* e) override { return DispatchMessageEvent(e, this) || QObject::event(e); }

    UINT lastCode = 0;
    WPARAM lastW = 0;
    LPARAM lastL = 0;
    QThread* handledOn = nullptr;
};

} // namespace

TEST(Messages, PostedMessageArrivesOnReceiversThreadWithItsArguments) {
    Receiver receiver;
    ASSERT_TRUE(PostMessage(&receiver, 0x17EC, 7, -3));
    // Still zero, because posting must not run the handler inside the call.
    EXPECT_EQ(receiver.lastCode, 0u);
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.lastCode, 0x17ECu);
    EXPECT_EQ(receiver.lastW, 7u);
    EXPECT_EQ(receiver.lastL, -3);
    EXPECT_FALSE(PostMessage(nullptr, 1));
    QObject plain;
    // A QObject that is no MessageReceiver is refused like a null target.
    EXPECT_FALSE(PostMessage(&plain, 1));
}

TEST(Messages, SentFromWorkerRunsOnReceiversThreadAndReturnsResult) {
    Receiver receiver;
    LRESULT result = 0;
    QThread* worker = QThread::create([&] { result = SendMessage(&receiver, 0x17F5, 40, 2); });
    worker->start();
    // The worker is blocked until this thread runs its call, so a plain wait() would deadlock.
    // Waiting one millisecond at a time leaves room to process events.
    while (!worker->wait(1))
        QCoreApplication::processEvents();
    delete worker;
    EXPECT_EQ(result, 42);
    EXPECT_EQ(receiver.handledOn, QThread::currentThread());
    // On the receiver's own thread the call has to run directly, since no event loop is turning
    // here to deliver it.
    EXPECT_EQ(SendMessage(&receiver, 5, 1, 1), 2);
}

// A thread that waits for a worker answers the worker's calls and nothing else: what else was
// posted to it waits for its event loop.
TEST(Messages, AWaitingThreadServesTheCallsWaitedForAndNoOtherEvent) {
    Receiver receiver;
    PostMessage(&receiver, 7, 1, 0);
    LRESULT result = 0;
    QThread* worker = QThread::create([&] { result = SendMessage(&receiver, 0x17F5, 40, 2); });
    worker->start();
    while (!worker->wait(1))
        ServeWaitingCalls();
    delete worker;
    EXPECT_EQ(result, 42);
    EXPECT_EQ(receiver.lastCode, 0x17F5u) << "the posted message ran inside the wait";
    QCoreApplication::sendPostedEvents(&receiver);
    // Reading 7 now proves the message was still queued. Had the wait run it ahead of the sent
    // call, nothing would set lastCode back to 7.
    EXPECT_EQ(receiver.lastCode, 7u);
}

TEST(Messages, ACallToATargetDestroyedBeforeItRanReleasesTheCaller) {
    auto* receiver = new Receiver;
    // Atomic because both threads use it while running; the two plain flags are read here only
    // after the worker has been joined.
    std::atomic<bool> calling{false};
    // Starts as true so that the false expected below must come from the call itself.
    bool ran = true;
    bool called = false;
    QThread* worker = QThread::create([&, target = receiver] {
        calling = true;
        ran = CallOnThreadOf(target, [&] { called = true; });
    });
    worker->start();
    while (!calling)
        QThread::msleep(1);
    // Destroyed before this thread has run anything queued to it.
    QThread::msleep(200);
    // The flag was raised just before the call, and the pause gives the worker time to queue it.
    // Since this thread processes no events, the call is still pending when its target goes.
    delete receiver;
    // No events are served here, so this returns only if the deletion released the caller.
    worker->wait();
    delete worker;
    EXPECT_FALSE(ran);
    EXPECT_FALSE(called);
    EXPECT_FALSE(CallOnThreadOf(nullptr, [] {}));
}

namespace {

class Chained : public CommandTarget {
public:
    explicit Chained(CommandTarget* next) : m_next(next) {}
    using CommandTarget::MapCommand;
    using CommandTarget::MapCommandRange;
    using CommandTarget::MapUpdate;

protected:
    CommandTarget* NextCommandTarget() const override { return m_next; }

private:
    CommandTarget* m_next;
};

} // namespace

TEST(Commands, RoutesDownTheChainAndAsksTheHandlersUpdate) {
    Chained frame(nullptr);
    Chained view(&frame);
    std::vector<UINT> ran;
    view.MapCommand(
        100, [&](UINT id) { ran.push_back(id); }, [](CommandUI& ui) { ui.SetCheck(); });
    frame.MapCommandRange(200, 210, [&](UINT id) { ran.push_back(id); });
    // The frame handles 205 but the view is asked first, so its update decides the state.
    view.MapUpdate(205, [](CommandUI& ui) { ui.Enable(false); });

    EXPECT_TRUE(view.RouteCommand(100));
    EXPECT_TRUE(view.RouteCommand(203));
    EXPECT_FALSE(view.RouteCommand(300));
    EXPECT_EQ(ran, (std::vector<UINT>{100, 203}));

    const struct {
        UINT id;
        bool handled, enabled, checked;
    } cases[] = {
        {100, true, true, true},    // own update
        {203, true, true, false},   // handler without update: enabled
        {205, true, false, false},  // update nearer than the handler wins
        {300, false, false, false}, // nobody: disabled
    };
    for (const auto& c : cases) {
        CommandUI ui(c.id);
        EXPECT_EQ(view.RouteUpdate(ui), c.handled) << c.id;
        EXPECT_EQ(ui.enabled, c.enabled) << c.id;
        EXPECT_EQ(ui.checked, c.checked) << c.id;
    }
}

TEST(MessageBox, HookAnswersAndRecordsEveryBox) {
    // The record of shown boxes is shared by the whole process, so earlier entries must go before
    // counting.
    ClearShownMessageBoxes();
    // The low four bits hold the button set; the mask drops the icon flag.
    SetMessageBoxHook([](const MessageBoxRequest& r) { return (r.type & 0x0F) == MB_YESNO ? IDNO : IDOK; });
    EXPECT_EQ(ShowMessageBox(nullptr, "Replace?", "Quorbel", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(ShowMessageBox(nullptr, "Done", "Quorbel", MB_OK), IDOK);
    SetMessageBoxHook({});
    // Removing the hook leaves the record in place.
    ASSERT_EQ(ShownMessageBoxes().size(), 2u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, "Replace?");
    EXPECT_EQ(ShownMessageBoxes()[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
}
