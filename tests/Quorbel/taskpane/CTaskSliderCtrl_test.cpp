/*
 * Drives a task slider with synthetic mouse, key and wheel events and checks which change reports
 * reach the panel around it. A report is a posted message, so nothing arrives until the posted
 * events are sent; the panel then stores the id, the final flag and the slider's position at that
 * moment. Moves during a drag give reports with flag 0; a release, a pause after a move, or a key
 * that moves the thumb gives flag 1. Positions set by the program give none.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <vector>

#include "Quorbel/taskpane/CTaskSliderCtrl.h"
#include "platform/Controls.h"
#include "platform/Messages.h"

namespace {

// A panel that records the slider's reports with the position it reads on arrival.
class RecordingPanel : public QWidget, public MessageReceiver {
public:
    struct Report {
        WPARAM id;
        LPARAM final;
        // Read on delivery, not on posting: two moves sent before a delivery would both show the
        // later position. The drag test therefore delivers between its two moves.
        int position;
        bool operator==(const Report&) const = default;
    };

    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QWidget::event(event); }
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        if (code == UM_SLIDER_CHANGED)
            reports.push_back({wParam, lParam, slider->value()});
        return 0;
    }

    CTaskSliderCtrl* slider = nullptr;
    std::vector<Report> reports;
};

void PrintTo(const RecordingPanel::Report& r, std::ostream* os) {
    *os << "{" << r.id << ", " << r.final << ", " << r.position << "}";
}

struct TaskSliderTest : ::testing::Test {
    QWidget window;
    RecordingPanel* panel = new RecordingPanel;
    CTaskSliderCtrl* slider;

    TaskSliderTest() {
        panel->setParent(&window);
        // Between the panel and the slider a plain widget, as a page's layout holder.
        auto* holder = new QWidget(panel);
        slider = new CTaskSliderCtrl(Qt::Horizontal, holder);
        panel->slider = slider;
        SetDlgCtrlID(slider, 1119);
        slider->setRange(0, 100);
        slider->setPageStep(10);
        slider->setGeometry(0, 0, 220, 24);
        holder->setGeometry(10, 10, 240, 30);
        panel->setGeometry(0, 0, 260, 60);
        window.resize(260, 60);
        window.show();
    }

    // Asks the style for the middle of the thumb at the current position, so it has to be called
    // again after setValue. The option is filled by hand because QSlider's own initStyleOption is
    // protected.
    QPoint Handle() const {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.subControls = QStyle::SC_All;
        return slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center();
    }
    // held is the state after the event, as Qt defines it: a press includes the left button, a
    // release no longer does, and a move names no button of its own.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::MouseButton button = Qt::NoButton) {
        QMouseEvent event(type, at, slider->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
    }
    void Press(QPoint at) { Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void Move(QPoint at) { Send(QEvent::MouseMove, at, Qt::LeftButton); }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::LeftButton); }
    // Delivers only this kind of message and only to the panel, then returns the whole record
    // since the test began, not just what is new.
    std::vector<RecordingPanel::Report> Delivered() {
        QCoreApplication::sendPostedEvents(panel, MessageEvent::EventType());
        return panel->reports;
    }
    int Finals() {
        int n = 0;
        for (const auto& r : Delivered())
            n += r.final == 1;
        return n;
    }
};

TEST_F(TaskSliderTest, ADragReportsEachChangeThenAFinalAfterThePause) {
    slider->SetFinalDelay(1);
    const QPoint start = Handle();
    Press(start);
    Move(start + QPoint(20, 0));
    const int first = slider->value();
    ASSERT_GT(first, 0);
    EXPECT_EQ(Delivered(), (std::vector<RecordingPanel::Report>{{1119, 0, first}}));
    Move(start + QPoint(40, 0));
    const int second = slider->value();
    ASSERT_GT(second, first);
    // A move that does not change the position reports nothing.
    Move(start + QPoint(40, 3));
    EXPECT_EQ(Delivered(), (std::vector<RecordingPanel::Report>{{1119, 0, first}, {1119, 0, second}}));
    // The pause ends with one final report while the button is still held.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Finals() == 1; }));
    EXPECT_EQ(Delivered().back(), (RecordingPanel::Report{1119, 1, second}));
    // The release adds its own final although the pause already gave one for the same position.
    Release(start + QPoint(40, 0));
    EXPECT_EQ(Finals(), 2);
}

TEST_F(TaskSliderTest, AReleaseRightAfterAMoveGivesTwoFinals) {
    const QPoint start = Handle();
    Press(start);
    Move(start + QPoint(30, 0));
    Release(start + QPoint(30, 0));
    EXPECT_EQ(Finals(), 1);
    // The pause had its default length until here, so it had not ended when the release gave the
    // first final. Shortening it now brings the second; with the one report of the move that makes
    // three.
    slider->SetFinalDelay(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Finals() == 2; }));
    EXPECT_EQ(Delivered().size(), 3u);
}

TEST_F(TaskSliderTest, AClickOnTheThumbGivesOneFinalAndNoIntermediate) {
    slider->setValue(50);
    const QPoint thumb = Handle();
    Press(thumb);
    Release(thumb);
    EXPECT_EQ(Delivered(), (std::vector<RecordingPanel::Report>{{1119, 1, 50}}));
}

TEST_F(TaskSliderTest, KeysReportFinalsOnlyWhenTheThumbMoves) {
    // From 99 one step right reaches the maximum of 100. The next Right and End change nothing,
    // and Page Down takes off the page step of 10, giving 90.
    slider->setValue(99);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(Delivered(), (std::vector<RecordingPanel::Report>{{1119, 1, 100}}));
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(Delivered().size(), 1u);
    QTest::keyClick(slider, Qt::Key_PageDown);
    EXPECT_EQ(Delivered().back(), (RecordingPanel::Report{1119, 1, 90}));
}

TEST_F(TaskSliderTest, AHiddenSliderReportsNothingOnRelease) {
    slider->setValue(50);
    const QPoint thumb = Handle();
    Press(thumb);
    // The slider disappears between press and release, so the release that gave a final in the
    // click test has to stay silent.
    slider->hide();
    Release(thumb);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(TaskSliderTest, TheProgramsPositionsPostNothing) {
    slider->setValue(70);
    slider->setSliderPosition(20);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(TaskSliderTest, TheWheelNeitherMovesTheThumbNorReportsAndGoesOnToThePage) {
    slider->setValue(50);
    const QPoint at = Handle();
    QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_TRUE(Delivered().empty());
    // Left unaccepted, a turn from the window system goes on to the parents (Qt does not pass a
    // made-up one on, so the test can only see it refused).
    EXPECT_FALSE(wheel.isAccepted());
}

TEST_F(TaskSliderTest, AnOwnerTakesTheReportsInsteadOfTheAncestor) {
    RecordingPanel owner;
    owner.slider = slider;
    slider->SetOwner(&owner);
    QTest::keyClick(slider, Qt::Key_Right);
    // Delivered sends the messages of the panel alone, so the owner's have to be sent separately.
    QCoreApplication::sendPostedEvents(&owner, MessageEvent::EventType());
    EXPECT_EQ(owner.reports.size(), 1u);
    EXPECT_TRUE(Delivered().empty());
}

} // namespace
