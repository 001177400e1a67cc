// The status bar's elements: tooltips from the language file, the hold-to-compare buttons, the
// zoom slider's final changes, the picture pane and the bar's configuration menu.
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "QBUtils/LangHelper.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "platform/Messages.h"
#include "platform/image/CxImage.h"

namespace {

// A language file of its own for the test's run; the one before comes back after.
class LanguageFile {
public:
    // The current file and section names are stored by the initializers, before InitLanguage in
    // the body replaces them. Looked-up texts have to stand under [ID], the id section named here.
    explicit LanguageFile(const QByteArray& text)
        : m_file(g_oLangHelper.LanguageFile()), m_main(g_oLangHelper.MainSection()),
          m_ids(g_oLangHelper.IdSection()) {
        QFile file(m_dir.filePath("language.ini"));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        file.close();
        g_oLangHelper.InitLanguage(file.fileName(), QStringLiteral("QUORBEL"), QStringLiteral("ID"));
    }
    // Runs before the members go, so the former language is back by the time the temporary
    // directory is removed.
    ~LanguageFile() { g_oLangHelper.InitLanguage(m_file, m_main, m_ids); }

private:
    QTemporaryDir m_dir;
    QString m_file, m_main, m_ids;
};

TEST(UpdateTooltipInfo, SplitsTheLanguageTextIntoTooltipAndDescription) {
    // The doubled backslash puts a backslash and an n into the file, where they divide the text;
    // the single one ends the line of the file.
    const LanguageFile language("[ID]\n40001=Zoom\n40002=Zooms in\\n&Zoom\n40003=Save && Close\n"
                                "40004=Says more\\nSave &&&Close\n");
    // The part before the divider is the description and the part after it the tooltip; without a
    // divider the whole text is the tooltip. A single ampersand is dropped and a doubled one
    // becomes one: \"&&&Close\" gives \"&Close\".
    const struct {
        UINT id;
        const char* tooltip;
        const char* description;
    } cases[] = {{40001, "Zoom", ""},
                 {40002, "Zoom", "Zooms in"},
                 {40003, "Save & Close", ""},
                 {40004, "Save &Close", "Says more"},
                 {0, "", ""},
                 {UINT(-1), "", ""},
                 {40099, "", ""}};
    for (const auto& c : cases) {
        // Filled beforehand, so that the ids without a text show that both strings are emptied and
        // not just left alone.
        QString tooltip = QStringLiteral("old"), description = QStringLiteral("old");
        UpdateTooltipInfo(c.id, tooltip, description);
        EXPECT_EQ(tooltip, QString::fromUtf8(c.tooltip)) << c.id;
        EXPECT_EQ(description, QString::fromUtf8(c.description)) << c.id;
    }
}

TEST(CQBRibbonButton, FollowsItsCommandWithItsOwnTooltip) {
    const LanguageFile language("[ID]\n40002=Zooms in\\n&Zoom\n");
    QAction command(QStringLiteral("Zoom"));
    command.setCheckable(true);
    QSignalSpy triggered(&command, &QAction::triggered);
    CQBRibbonButton button(40002, &command);
    // The tooltip puts the name first and the description on the next line, the reverse of their
    // order in the language file.
    EXPECT_EQ(button.toolTip(), "Zoom\nZooms in");
    QAction unnamed(QStringLiteral("&Filmstrip"));
    EXPECT_EQ(CQBRibbonButton(40099, &unnamed).toolTip(), "Filmstrip")
        << "no language text: the command's name";
    // The button is never changed directly here: its enabled and checked states have to follow the
    // command's.
    command.setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    command.setEnabled(true);
    command.setChecked(true);
    EXPECT_TRUE(button.isChecked());
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(triggered.size(), 1);
}

// --- The compare buttons -----------------------------------------------------------------------

class CommandWindow : public QWidget, public MessageReceiver {
public:
    // Keeps only the command messages, in order of arrival. The tests read the list right after a
    // mouse event without delivering posted events, so the buttons have to send their commands at
    // once.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM) override {
        if (code == WM_COMMAND)
            commands.append(UINT(wParam));
        return 0;
    }
    QList<UINT> commands;
};

struct CompareButtons : ::testing::Test {
    // Declared before the buttons, because their initializers take its address as the parent.
    CommandWindow window;
    QAction previousCommand, savedCommand;
    // The flag tells the two kinds apart: true makes the button that reports IsHeldPrevious, false
    // the one that reports IsHeldSaved.
    CQBOriRibbonButton* previous = new CQBOriRibbonButton(33625, &previousCommand, true, &window);
    CQBOriRibbonButton* saved = new CQBOriRibbonButton(33714, &savedCommand, false, &window);

    CompareButtons() {
        window.resize(200, 40);
        previous->setGeometry(0, 0, 60, 24);
        saved->setGeometry(70, 0, 60, 24);
        window.show();
    }
};

TEST_F(CompareButtons, HoldingShowsTheOriginalUntilTheRelease) {
    QTest::mousePress(previous, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window.commands, QList<UINT>{33625});
    EXPECT_TRUE(previous->IsHeldPrevious());
    QTest::mouseRelease(previous, Qt::LeftButton, {}, QPoint(5, 5));
    // The press sends the button's own id and the release sends 33626, which ends the comparison.
    EXPECT_EQ(window.commands, (QList<UINT>{33625, 33626}));
    EXPECT_FALSE(previous->IsHeldPrevious());
}

TEST_F(CompareButtons, AReleaseOffTheButtonStillShowsTheCurrentPicture) {
    QTest::mousePress(previous, Qt::LeftButton, {}, QPoint(5, 5));
    // (150, 30) is outside the button's 60 x 24 pixels, where a button gives no click. The closing
    // command must therefore depend on the release and not on a click, or the original would stay
    // on show.
    QTest::mouseMove(previous, QPoint(150, 30));
    QTest::mouseRelease(previous, Qt::LeftButton, {}, QPoint(150, 30));
    EXPECT_EQ(window.commands, (QList<UINT>{33625, 33626}));
}

TEST_F(CompareButtons, ShowSavedSendsItsOwnCommand) {
    QTest::mousePress(saved, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(saved->IsHeldSaved());
    EXPECT_FALSE(saved->IsHeldPrevious());
    QTest::mouseRelease(saved, Qt::LeftButton, {}, QPoint(5, 5));
    // The two buttons differ in the command of the press but share the one of the release.
    EXPECT_EQ(window.commands, (QList<UINT>{33714, 33626}));
}

TEST_F(CompareButtons, HidingWhileHeldShowsTheCurrentPictureOnce) {
    QTest::mousePress(previous, Qt::LeftButton, {}, QPoint(5, 5));
    // A hidden button may never see the release, so hiding has to end the hold itself. The late
    // release and the second hide then find nothing held and send nothing more.
    previous->hide();
    EXPECT_EQ(window.commands, (QList<UINT>{33625, 33626}));
    QTest::mouseRelease(previous, Qt::LeftButton, {}, QPoint(5, 5));
    previous->show();
    previous->hide();
    EXPECT_EQ(window.commands, (QList<UINT>{33625, 33626}));
}

TEST_F(CompareButtons, ADisabledCommandSendsNothing) {
    // Disabling the command must stop both messages: a lone 33626 would be wrong too.
    previousCommand.setEnabled(false);
    QTest::mouseClick(previous, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(window.commands.isEmpty());
}

// --- The zoom slider ---------------------------------------------------------------------------

struct ZoomSlider : ::testing::Test {
    QWidget window;
    CQBMFCRibbonSlider* slider = new CQBMFCRibbonSlider(&window);
    // Whether each change was final, in order.
    QList<bool> changes;

    ZoomSlider() {
        slider->SetRange(16, 500);
        slider->SetPageSize(10);
        slider->SetPos(128);
        // Connected after the start position is set, so the list begins empty. IsChangeFinal is
        // asked inside the slot, while the change is being reported.
        QObject::connect(slider, &CQBMFCRibbonSlider::changed,
                         [this] { changes.append(slider->IsChangeFinal()); });
        window.resize(300, 40);
        slider->move(10, 5);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Finds the middle of the slider's handle by asking the style, which needs the range, position
    // and orientation copied into the option first. The point is in the coordinates of the inner
    // QSlider, so mouse events have to go to that one and not to the outer control.
    QPoint Thumb() const {
        QSlider* inner = slider->Slider();
        QStyleOptionSlider option;
        option.initFrom(inner);
        option.orientation = inner->orientation();
        option.minimum = inner->minimum();
        option.maximum = inner->maximum();
        option.sliderPosition = inner->sliderPosition();
        option.sliderValue = inner->value();
        return inner->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, inner)
            .center();
    }
};

TEST_F(ZoomSlider, ADragGivesIntermediateChangesAndOneFinal) {
    QSlider* inner = slider->Slider();
    const QPoint start = Thumb();
    // Pressing on the handle starts a drag; a press beside it would be a click on the track.
    QTest::mousePress(inner, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(inner, start + QPoint(5 * step, 0));
    // Without this check, a drag that reported nothing would pass the next one.
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_FALSE(changes.contains(true));
    QTest::mouseRelease(inner, Qt::LeftButton, {}, start + QPoint(20, 0));
    // The release alone gives the final change, so an owner can do quick work during the drag and
    // the full work once.
    EXPECT_EQ(changes.count(true), 1);
    EXPECT_TRUE(changes.last());
    EXPECT_FALSE(slider->IsReleasedOffThumb());
}

TEST_F(ZoomSlider, ATrackClickEndsInAFinalChange) {
    QSlider* inner = slider->Slider();
    // Near the right end, well away from the handle: 128 is less than a quarter of the way from 16
    // to 500.
    const QPoint track(inner->width() - 3, inner->height() / 2);
    QTest::mouseClick(inner, Qt::LeftButton, {}, track);
    EXPECT_NE(slider->GetPos(), 128);
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_TRUE(changes.last());
    EXPECT_TRUE(slider->IsReleasedOffThumb());
}

TEST_F(ZoomSlider, AZoomButtonClickIsOneFinalPage) {
    QTest::mouseClick(slider->ZoomButton(true), Qt::LeftButton);
    // One click moves by the page size, 128 + 10 = 138, and counts as final at once, since no
    // release of a drag will follow it.
    EXPECT_EQ(slider->GetPos(), 138);
    EXPECT_EQ(changes, QList<bool>{true});
    QTest::mouseClick(slider->ZoomButton(false), Qt::LeftButton);
    EXPECT_EQ(slider->GetPos(), 128);
    EXPECT_EQ(changes, (QList<bool>{true, true}));
}

TEST_F(ZoomSlider, SettingThePositionTellsNothing) {
    // Setting from code is silent, so an owner that mirrors its zoom here doesn't get it back as a
    // change.
    slider->SetPos(200);
    EXPECT_EQ(slider->GetPos(), 200);
    EXPECT_TRUE(changes.isEmpty());
}

// --- The picture pane --------------------------------------------------------------------------

TEST(CQBMFCRibbonStatusBarPane, DrawsItsPictureInPlaceOfItsIcon) {
    // The pane gets both an icon and a picture, in clearly different colours, so that one pixel
    // tells which of them was drawn.
    CQBMFCRibbonStatusBarPane pane(QStringLiteral("3 items"));
    QPixmap icon(16, 16);
    icon.fill(Qt::blue);
    pane.SetIcon(icon);
    pane.resize(120, 20);
    QImage red(32, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    pane.SetImage(new CxImage(red));
    const QImage withPicture = pane.grab().toImage();
    // 32 x 16 fitted into 16 x 16: 16 x 8, centred at the icon's place.
    EXPECT_EQ(withPicture.pixelColor(9, 10), QColor(Qt::red));
    // This point is in the strip above the 8-pixel-high picture. Blue here would mean that the
    // icon is still drawn behind it.
    EXPECT_NE(withPicture.pixelColor(9, 3), QColor(Qt::blue));
    // Taking the picture away brings the icon back at the same place, so the icon has to be kept
    // while a picture is shown.
    pane.ClearImage();
    EXPECT_EQ(pane.GetImage(), nullptr);
    EXPECT_EQ(pane.grab().toImage().pixelColor(9, 10), QColor(Qt::blue));
}

// --- The configuration menu --------------------------------------------------------------------

struct ConfigurationMenu : ::testing::Test {
    CQBRibbonStatusBar bar;
    QLabel* folder = new QLabel;
    QLabel* selection = new QLabel;
    QLabel* zoom = new QLabel(QStringLiteral("100%"));

    // Two ordinary elements, one extended and one dynamic. The dynamic one gets no row in the
    // menu, which is why \"busy\" is missing from the expected list.
    ConfigurationMenu() {
        bar.AddElement(1, folder, QStringLiteral("Folder Information"));
        bar.AddElement(2, selection, QStringLiteral("Selected Item(s)"));
        bar.AddExtendedElement(3, zoom, QStringLiteral("Zoom"));
        bar.AddDynamicElement(4, new QLabel(QStringLiteral("busy")));
        bar.resize(600, 24);
        bar.show();
    }
    // Writes a bare separator as \"-\", while a separator with a text counts as a row with that
    // text.
    QStringList Rows(QMenu* menu) const {
        QStringList rows;
        for (QAction* action : menu->actions())
            rows.append(action->isSeparator() && action->text().isEmpty() ? QStringLiteral("-")
                                                                          : action->text());
        return rows;
    }
};

TEST_F(ConfigurationMenu, ListsTheElementsInOrderWithTheirTexts) {
    folder->setText(QString(60, QLatin1Char('f')));
    selection->setText(QString(50, QLatin1Char('s')));
    QMenu* menu = bar.PrepareConfigurationMenu();
    // The 60 characters of the first label are cut to 49, while the 50 of the second stay whole. A
    // tab divides name and text, and a separator stands before the extended element.
    EXPECT_EQ(Rows(menu), (QStringList{"Status Bar Configuration", "Folder Information\t" + QString(49, 'f'),
                                       "Selected Item(s)\t" + QString(50, 's'), "-", "Zoom\t100%"}));
    folder->setText(QStringLiteral("12 items"));
    // The same menu object is used again and its texts are refreshed, so the bar must be asked to
    // prepare it before each showing.
    EXPECT_EQ(bar.PrepareConfigurationMenu(), menu);
    EXPECT_EQ(Rows(menu)[1], "Folder Information\t12 items");
}

TEST_F(ConfigurationMenu, UncheckingARowHidesItsElement) {
    QMenu* menu = bar.PrepareConfigurationMenu();
    // Row 0 is the title and row 1 the folder, so row 2 belongs to the selection label.
    QAction* row = menu->actions()[2];
    EXPECT_TRUE(row->isChecked());
    row->trigger();
    EXPECT_TRUE(selection->isHidden());
    // The check mark is read after a fresh preparation. The row's pointer is used again
    // afterwards, so preparing may not replace the actions.
    bar.PrepareConfigurationMenu();
    EXPECT_FALSE(row->isChecked());
    row->trigger();
    EXPECT_FALSE(selection->isHidden());
}

TEST_F(ConfigurationMenu, ARightClickOpensItButNotWhileTheLeftButtonIsHeld) {
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(300, 10));
    QContextMenuEvent held(QContextMenuEvent::Mouse, QPoint(300, 10), bar.mapToGlobal(QPoint(300, 10)));
    QApplication::sendEvent(&bar, &held);
    // No menu may even have been made while the left button is down; the pointer is still null.
    EXPECT_EQ(bar.ConfigurationMenu(), nullptr);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(300, 10));
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(300, 10), bar.mapToGlobal(QPoint(300, 10)));
    QApplication::sendEvent(&bar, &click);
    // The menu is made and open when sendEvent returns, so it is shown without blocking the
    // caller.
    ASSERT_NE(bar.ConfigurationMenu(), nullptr);
    EXPECT_TRUE(bar.ConfigurationMenu()->isVisible());
    // Closed here so that no open popup is left when the bar goes.
    bar.ConfigurationMenu()->hide();
}

} // namespace
