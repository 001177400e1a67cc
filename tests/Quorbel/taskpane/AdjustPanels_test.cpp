// The colour adjustment panels on a browse tab whose work view records what it is asked to post.
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOptionSlider>
#include <QTest>
#include <functional>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/shell/TabFixture.h"
#include "Quorbel/taskpane/CDlgBC.h"
#include "Quorbel/taskpane/CDlgHSL.h"
#include "Quorbel/taskpane/CDlgRGB.h"
#include "Quorbel/taskpane/CTaskSliderCtrl.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "support/ScopedLanguage.h"

namespace {

// What the panels posted, one line per command.
inline QStringList g_posts;

QString Describe(const ImageCmd& command) {
    switch (command.code) {
    case IMAGE_CMD_BRIGHTNESS_CONTRAST: {
        const auto& bc = static_cast<const CmdBC&>(command);
        return QStringLiteral("BC %1 %2").arg(bc.brightness).arg(bc.contrast);
    }
    case IMAGE_CMD_RGB: {
        const auto& rgb = static_cast<const CmdRGB&>(command);
        return QStringLiteral("RGB %1 %2 %3").arg(rgb.red).arg(rgb.green).arg(rgb.blue);
    }
    case IMAGE_CMD_HSL: {
        const auto& hsl = static_cast<const CmdHSL&>(command);
        return QStringLiteral("HSL %1 %2 %3").arg(hsl.hue).arg(hsl.saturation).arg(hsl.lightness);
    }
    default:
        return QStringLiteral("code %1").arg(command.code);
    }
}

class RecordingWorkView : public CWorkView {
public:
    using CWorkView::CWorkView;
    bool PostAdjustCmd(std::unique_ptr<ImageCmd> command) override {
        g_posts << Describe(*command);
        return true;
    }
};

class AdjustPanelTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        g_posts.clear();
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new RecordingWorkView(mode, nullptr, parent); });
        MakeDir("p");
        MakePicture("p/a.jpg");
        MakePicture("p/b.jpg");
        ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
        list = frame->GetActiveWorkView()->GetFileList();
        ASSERT_EQ(list->GetItemCount(), 2);
        Select({0, 1});
        host.resize(260, 400);
        host.show();
    }
    void TearDown() override {
        g_posts.clear();
        TabFixture::TearDown();
    }
    void Select(const QList<int>& rows) {
        QItemSelectionModel* selection = list->GetSelectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(selection->model()->index(row, 0), QItemSelectionModel::Select);
    }
    CItemFile* Item(int row) const { return list->GetItemAt(row); }
    void Open(CAdjustPanelDlg& panel) {
        ASSERT_TRUE(panel.Create(panel.TemplateId(), &host));
        panel.show();
        panel.UpdateFromSelection();
    }
    static QList<int> Shown(CAdjustPanelDlg& panel) {
        QList<int> values;
        for (int row = 0; row < panel.RowCount(); ++row) {
            EXPECT_EQ(panel.Edit(row)->text(), QString::number(panel.Slider(row)->value()));
            values << panel.Slider(row)->value();
        }
        return values;
    }
    static void Type(CQBNumEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held,
                          Qt::MouseButton button = Qt::NoButton) {
        QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static QPoint Handle(QSlider* slider) {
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
    static void Deliver(QObject* panel) {
        QCoreApplication::sendPostedEvents(panel, MessageEvent::EventType());
    }

    CShellListCtrl* list = nullptr;
    QWidget host;
};

TEST_F(AdjustPanelTest, ADragPostsOnlyFinalPositions) {
    CDlgBC panel;
    Open(panel);
    Type(panel.Edit(1), "15");
    g_posts.clear();
    CTaskSliderCtrl* slider = panel.Slider(0);
    slider->SetFinalDelay(1);
    const QPoint start = Handle(slider);
    SendMouse(slider, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(slider, QEvent::MouseMove, start + QPoint(20, 0), Qt::LeftButton);
    Deliver(&panel);
    const int first = slider->value();
    ASSERT_GT(first, 0);
    EXPECT_EQ(panel.Edit(0)->text(), QString::number(first)) << "the number follows the drag";
    EXPECT_TRUE(g_posts.isEmpty()) << "nothing while dragging";
    ASSERT_TRUE(QTest::qWaitFor([&] {
        Deliver(&panel);
        return !g_posts.isEmpty();
    }));
    EXPECT_EQ(g_posts, QStringList{QStringLiteral("BC %1 15").arg(first)}) << "the pause posts once";
    g_posts.clear();
    SendMouse(slider, QEvent::MouseMove, start + QPoint(40, 0), Qt::LeftButton);
    Deliver(&panel);
    const int second = slider->value();
    ASSERT_GT(second, first);
    EXPECT_TRUE(g_posts.isEmpty());
    SendMouse(slider, QEvent::MouseButtonRelease, start + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    Deliver(&panel);
    ASSERT_FALSE(g_posts.isEmpty());
    EXPECT_EQ(g_posts.back(), QStringLiteral("BC %1 15").arg(second));
    EXPECT_EQ(g_posts.count(QStringLiteral("BC %1 15").arg(second)), g_posts.size());
}

TEST_F(AdjustPanelTest, TypedNumbers) {
    CDlgBC panel;
    Open(panel);
    Type(panel.Edit(1), "20");
    Type(panel.Edit(0), "30");
    g_posts.clear();
    struct Case {
        const char* typed;
        int slider;
        QStringList posts;
    };
    const Case cases[] = {
        {"-", 0, {}}, {"-5", -5, {"BC -5 20"}},       {"150", 100, {"BC 100 20"}},
        {"", 0, {}},  {"-100", -100, {"BC -100 20"}},
    };
    for (const Case& c : cases) {
        Type(panel.Edit(0), QString::fromLatin1(c.typed));
        // Typing "-5" passes through "-": only the whole number posts.
        EXPECT_EQ(g_posts.isEmpty() ? QStringList() : QStringList{g_posts.back()}, c.posts) << c.typed;
        EXPECT_EQ(panel.Slider(0)->value(), c.slider) << c.typed;
        g_posts.clear();
    }
}

TEST_F(AdjustPanelTest, ButtonsPostOneCommandEachAndARefreshNone) {
    CDlgBC panel;
    Open(panel);
    Type(panel.Edit(0), "40");
    Type(panel.Edit(1), "25");
    g_posts.clear();
    panel.RowResetButton(0)->click();
    EXPECT_EQ(g_posts, QStringList{"BC 0 25"});
    EXPECT_EQ(Shown(panel), (QList<int>{0, 25}));
    g_posts.clear();
    panel.Spin(1)->stepBy(1);
    EXPECT_EQ(g_posts, QStringList{"BC 0 26"}) << "a spin click posts once";
    g_posts.clear();
    panel.ResetButton()->click();
    EXPECT_EQ(g_posts, QStringList{"BC 0 0"});
    EXPECT_EQ(Shown(panel), (QList<int>{0, 0}));
    g_posts.clear();
    Item(0)->SetCommand(new CmdBC(10, 20));
    Item(1)->SetCommand(new CmdBC(10, 20));
    panel.UpdateFromSelection();
    EXPECT_EQ(Shown(panel), (QList<int>{10, 20}));
    EXPECT_TRUE(g_posts.isEmpty()) << "a refresh only shows";
}

TEST_F(AdjustPanelTest, ARefreshShowsWhatTheTargetsAgreeOn) {
    ScopedLanguage language("[TASKPANE]\nID_IMG_SELECTED=%d picture(s) selected\n");
    CDlgBC panel;
    Open(panel);
    struct Case {
        const char* name;
        std::function<ImageCmd*()> first, second;
        QList<int> rows;
        QList<int> shown;
    };
    const Case cases[] = {
        {"agreeing", [] { return new CmdBC(10, 20); }, [] { return new CmdBC(10, 20); }, {0, 1}, {10, 20}},
        {"differing", [] { return new CmdBC(10, 20); }, [] { return new CmdBC(10, 25); }, {0, 1}, {0, 0}},
        {"other kind",
         [] { return new CmdBC(10, 20); },
         [] { return new CmdRGB(10, 20, 0); },
         {0, 1},
         {0, 0}},
        {"none second", [] { return new CmdBC(10, 20); }, [] { return nullptr; }, {0, 1}, {0, 0}},
        {"one target", [] { return new CmdBC(-7, 3); }, [] { return new CmdBC(1, 1); }, {0}, {-7, 3}},
        {"no selection", [] { return new CmdBC(10, 20); }, [] { return new CmdBC(10, 20); }, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        Item(0)->SetCommand(c.first());
        Item(1)->SetCommand(c.second());
        Select(c.rows);
        panel.UpdateFromSelection();
        EXPECT_EQ(Shown(panel), c.shown) << c.name;
        EXPECT_EQ(panel.Caption()->text(), QStringLiteral("%1 picture(s) selected").arg(c.rows.size()))
            << c.name;
        const bool enabled = !c.rows.isEmpty();
        for (int row = 0; row < panel.RowCount(); ++row) {
            EXPECT_EQ(panel.Slider(row)->isEnabled(), enabled) << c.name;
            EXPECT_EQ(panel.Edit(row)->isEnabled(), enabled) << c.name;
            EXPECT_EQ(panel.Spin(row)->isEnabled(), enabled) << c.name;
            EXPECT_EQ(panel.RowResetButton(row)->isEnabled(), enabled) << c.name;
        }
        EXPECT_EQ(panel.ResetButton()->isEnabled(), enabled) << c.name;
    }
    EXPECT_TRUE(g_posts.isEmpty());
}

TEST_F(AdjustPanelTest, WithoutAWorkViewNothingIsSent) {
    CDlgBC panel;
    Open(panel);
    for (CChildFrame* tab : Tabs())
        frame->CloseTab(tab);
    ASSERT_EQ(frame->GetActiveWorkView(), nullptr);
    panel.ResetButton()->click();
    Type(panel.Edit(0), "12");
    EXPECT_TRUE(g_posts.isEmpty());
}

// The RGB and HSL panels: each row's range, its part of the command, and the agreement on their
// own kind only.
TEST_F(AdjustPanelTest, TheThreeRowPanels) {
    CDlgRGB rgb;
    CDlgHSL hsl;
    struct Case {
        CAdjustPanelDlg* panel;
        QList<int> mins, maxs;
        QStringList typed;
        QStringList posts;
        std::function<ImageCmd*()> own, other;
        QList<int> agreed;
    };
    const Case cases[] = {
        {&rgb,
         {-255, -255, -255},
         {255, 255, 255},
         {"300", "-12", "7"},
         {"RGB 255 0 0", "RGB 255 -12 0", "RGB 255 -12 7"},
         [] { return new CmdRGB(1, -2, 3); },
         [] { return new CmdHSL(1, -2, 3); },
         {1, -2, 3}},
        {&hsl,
         {-180, -100, -100},
         {180, 100, 100},
         {"-200", "50", "-101"},
         {"HSL -180 0 0", "HSL -180 50 0", "HSL -180 50 -100"},
         [] { return new CmdHSL(4, 5, -6); },
         [] { return new CmdRGB(4, 5, -6); },
         {4, 5, -6}},
    };
    for (const Case& c : cases) {
        Open(*c.panel);
        ASSERT_EQ(c.panel->RowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(c.panel->Slider(row)->minimum(), c.mins[row]);
            EXPECT_EQ(c.panel->Slider(row)->maximum(), c.maxs[row]);
            Type(c.panel->Edit(row), c.typed[row]);
            ASSERT_FALSE(g_posts.isEmpty());
            EXPECT_EQ(g_posts.back(), c.posts[row]);
        }
        g_posts.clear();
        Item(0)->SetCommand(c.own());
        Item(1)->SetCommand(c.own());
        c.panel->UpdateFromSelection();
        EXPECT_EQ(Shown(*c.panel), c.agreed);
        Item(1)->SetCommand(c.other());
        c.panel->UpdateFromSelection();
        EXPECT_EQ(Shown(*c.panel), (QList<int>{0, 0, 0}));
        c.panel->RowResetButton(2)->click();
        EXPECT_EQ(g_posts.size(), 1);
        g_posts.clear();
    }
}

} // namespace
