/*
 * Checks a link-like push button through real Qt events and rendered pixels. The fixture builds a
 * fresh window and button for each test; the tests then drive the button with synthetic hover,
 * mouse and key events and compare its reported font and colour, its click signal, its focus and
 * grabbed images with the state before. Images serve as baselines, so they have to be grabbed
 * before the event whose effect is measured.
 */
#include <QEnterEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "Quorbel/ui/BarFont.h"
#include "Quorbel/ui/CTaskButton.h"

namespace {

// Sends the event straight to the widget, so the real cursor stays where it is. Delivery is
// synchronous, and the new state can be checked on the next line.
void Hover(QWidget* widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &enter);
}

void Leave(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// The longest horizontal run of pixels of the colour: an underline is one across the text.
int LongestRun(const QImage& image, const QColor& color) {
    int longest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0, run = 0; x < image.width(); ++x) {
            // A pixel of another colour resets the run: match, match, other, match counts 1, 2, 0,
            // 1 and leaves longest at 2. Comparing rgb() values ignores how each QColor stores its
            // components.
            run = image.pixelColor(x, y).rgb() == color.rgb() ? run + 1 : 0;
            longest = qMax(longest, run);
        }
    return longest;
}

struct TaskButtonTest : ::testing::Test {
    // Declared before the button because its address is the button's parent. As the parent it also
    // deletes the button.
    QWidget window;
    CTaskButton* button = new CTaskButton(QStringLiteral("Resize"), &window);

    TaskButtonTest() {
        window.resize(300, 100);
        button->setGeometry(20, 30, 150, 40);
        window.show();
    }
    QImage Picture() { return button->grab().toImage(); }
};

TEST_F(TaskButtonTest, HoverUnderlinesInTheHoverColourAndLeaveRestores) {
    const QColor link = QApplication::palette().color(QPalette::Active, QPalette::Link);
    EXPECT_FALSE(button->DrawFont().underline());
    EXPECT_EQ(button->DrawTextColor(), link);
    const QImage plain = Picture();
    const int plainRun = LongestRun(plain, link);

    Hover(button);
    EXPECT_TRUE(button->IsHovered());
    EXPECT_TRUE(button->DrawFont().underline());
    const QColor hover = button->DrawTextColor();
    EXPECT_NE(hover, link);
    const QImage hovered = Picture();
    // Without the underline the longest run is only part of a glyph, so a line across the text
    // must be more than twice as long.
    EXPECT_GT(LongestRun(hovered, hover), 2 * plainRun);

    Leave(button);
    EXPECT_FALSE(button->DrawFont().underline());
    EXPECT_EQ(Picture(), plain);
}

TEST_F(TaskButtonTest, AClickRemovesTheUnderlineBeforeItReachesTheOwner) {
    Hover(button);
    // Starts as true so that only the handler, reading the state during the signal, can make the
    // last check pass.
    bool hoveredAtClick = true;
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
        hoveredAtClick = button->IsHovered();
        ++clicks;
    });
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(hoveredAtClick);
}

TEST_F(TaskButtonTest, ADisabledLinkIsGreyAndDoesNotClick) {
    // A panel's palette with the scheme's text colour in every group leaves the grey as it is.
    QPalette panel = window.palette();
    // Without a colour group, setColor changes the active, inactive and disabled groups alike, so
    // white could reach the disabled text too.
    panel.setColor(QPalette::WindowText, Qt::white);
    window.setPalette(panel);
    button->setEnabled(false);
    QSignalSpy clicks(button, &QPushButton::clicked);
    EXPECT_EQ(button->DrawTextColor(),
              QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    EXPECT_NE(button->DrawTextColor(), QColor(Qt::white));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(TaskButtonTest, SpaceAndEnterDoNotClick) {
    // Keyboard focus is only held in an active window, so activation has to be awaited first.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    QSignalSpy clicks(button, &QPushButton::clicked);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(button, key);
    EXPECT_EQ(clicks.count(), 0);
    // A key press that was accepted without a click would leave the button down.
    EXPECT_FALSE(button->isDown());
}

TEST_F(TaskButtonTest, TabShowsAFocusRectangleRoundTheWholeButton) {
    // Created after the button, so it comes last in the tab order and Tab wraps round from it to
    // the button.
    auto* before = new QLineEdit(&window);
    before->setGeometry(20, 75, 100, 20);
    before->show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    const QImage unfocused = Picture();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = Picture();
    // The rectangle runs along the edges: the first row changes, the middle of the text does not
    // move.
    bool edgeChanged = false;
    for (int x = 0; x < focused.width(); ++x)
        edgeChanged = edgeChanged || focused.pixel(x, 0) != unfocused.pixel(x, 0) ||
                      focused.pixel(x, focused.height() - 1) != unfocused.pixel(x, unfocused.height() - 1);
    EXPECT_TRUE(edgeChanged);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    // A click does not take the focus from another control.
    before->setFocus();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(before->hasFocus());
}

TEST_F(TaskButtonTest, SizeToContentFitsTheTextInTheUnderlinedFont) {
    QFont underlined = BarFont(true);
    underlined.setUnderline(true);
    const QSize text =
        QFontMetrics(underlined).size(Qt::TextSingleLine | Qt::TextShowMnemonic, QStringLiteral("Resize"));
    EXPECT_EQ(button->SizeToContent(false, false), text + QSize(6, 6));
    EXPECT_EQ(button->geometry(), QRect(QPoint(20, 30), text + QSize(6, 6)));

    // The call above shrank the button, so the starting rectangle is set again.
    button->setGeometry(20, 30, 150, 40);
    const QSize size = button->SizeToContent(true, true);
    const QPoint shift = button->geometry().center() - QRect(20, 30, 150, 40).center();
    // Centres are whole pixels: this rectangle's is (94, 49). The limit allows for rounding by one
    // pixel on each axis.
    EXPECT_LE(shift.manhattanLength(), 2);
    EXPECT_EQ(button->size(), size);
}

} // namespace
