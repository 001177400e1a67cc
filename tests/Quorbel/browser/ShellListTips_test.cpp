// The file list's item tips, type-ahead, Ctrl and wheel, and drawing colours.
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "QBCommon/Formatting.h"
#include "QBCommon/SystemQueries.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/ui/CQBTooltipCtrl.h"
#include "ShellListFixture.h"
#include "platform/image/CxImage.h"

namespace {

// An item whose facts the test sets.
struct TipFacts {
    // The tests fill these fields by position, as in {"root", true, false, false, true, "/"}, so
    // their order matters. Fields left out keep the defaults given here.
    QString name;
    bool folder = false;
    bool link = false;
    bool picture = false;
    bool drive = false;
    QString path;
};

// Answers the questions behind a tip from the stored facts and with fixed texts, so the expected
// tips can be written out in full and don't depend on a disk or a locale.
class TipItem : public CItemFile {
public:
    explicit TipItem(const TipFacts& facts) : m_facts(facts) {
        SetFileName(facts.name);
        SetDisplayName(facts.name);
    }
    bool IsFolder() override { return m_facts.folder; }
    bool IsFile() override { return !m_facts.folder; }
    bool IsLink() override { return m_facts.link; }
    bool IsImage() override { return m_facts.picture; }
    bool IsFixedDrive() override { return m_facts.drive; }
    QString GetPath() override { return m_facts.path; }
    QString GetLinkTarget() override { return m_facts.link ? QStringLiteral("/target/of/link") : QString(); }
    QString GetSizeText() override { return QStringLiteral("12 KB"); }
    QString GetTypeName() override { return QStringLiteral("Some Type"); }
    QString GetModifiedText() override { return QStringLiteral("2024-01-02 10:00"); }
    QString GetDimensionText() override { return QStringLiteral("640 x 480"); }

private:
    TipFacts m_facts;
};

// Carries the items from ShowItems to the source. The list has its source made by the factory
// while browsing, so the test can't hand them over directly.
inline QList<CItemFile*> g_tipItems;

class TipSource : public CItemFolder {
public:
    TipSource(LPCITEMIDLIST list, QObject* owner) : CItemFolder(list, owner) {}
    QString GetFolderPath() override { return QStringLiteral("/tips"); }
    bool Load(quint32, const QString*) override {
        // The exchange empties the global list while taking the items. A second load therefore
        // adds nothing, and the same pointer can't end up in two sources.
        for (CItemFile* item : std::exchange(g_tipItems, {})) {
            item->SetOwner(m_owner);
            AddItem(item);
        }
        return true;
    }
};

// Answers the opening of a folder by ID list with a TipSource, and turns the other two ways down
// with 0, leaving the caller's source untouched.
class TipFactory : public ListSourceFactory {
public:
    int OpenFolderByPidl(LPCITEMIDLIST pidl, CItemFolder*& source, QObject* owner) override {
        // The new source is in place before the old one is deleted. On the first call the old
        // pointer may be null, which delete accepts.
        delete std::exchange(source, new TipSource(pidl, owner));
        return 1;
    }
    int OpenFolder(const ShellLocation*, CItemFolder*&, QObject*) override { return 0; }
    int OpenVirtualFolder(const QString&, CItemFolder*&, QObject*) override { return 0; }
};

// Fixes the ratio of height to width at 0.75, so the thumbnail heights expected in the wheel tests
// can be worked out from the widths.
class AspectList : public TestList {
public:
    float aspect = 0.75f;
    float GetAspectRatio() const override { return aspect; }
};

class ShellListTipsTest : public ShellListTest {
public:
    void SetUp() override {
        ShellListTest::SetUp();
        // Replaces the list that the base SetUp made, so the base has to run first. The size set
        // next gives the tests that point at empty space room beyond the items.
        list = std::make_unique<AspectList>();
        list->resize(1000, 700);
        tooltip = std::make_unique<CQBTooltipCtrl>();
        CQBTooltipCtrl::SetThreadTooltip(tooltip.get());
    }
    void TearDown() override {
        tooltip.reset();
        ShellListTest::TearDown();
    }
    // The factory and the items have to be in place before Browse, because the source is made and
    // loaded inside that call. The folder's path only serves to open something; the entries come
    // from the given items.
    void ShowItems(const QList<CItemFile*>& items) {
        ListSourceFactory::Install(&tipFactory);
        g_tipItems = items;
        ASSERT_TRUE(Browse(dir.path()));
        ASSERT_EQ(list->GetItemCount(), items.size());
    }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
        QWidget* viewport = list->GridView()->viewport();
        // An angle delta of 120 is one notch of a common wheel. The pixel delta stays empty, so
        // only the angle can drive the handler.
        QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        // The event goes to the viewport, where a scroll area receives its wheel events. sendEvent
        // delivers it before returning, so the caller can check the result at once.
        QApplication::sendEvent(viewport, &wheel);
    }

    TipFactory tipFactory;
    std::unique_ptr<CQBTooltipCtrl> tooltip;
};

// --- Tooltip texts ---

struct TipCase {
    const char* name;
    TipFacts facts;
    QString expected;
};

void PrintTo(const TipCase& tipCase, std::ostream* os) {
    *os << tipCase.name;
}

class TooltipTextTest : public ShellListTipsTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(TooltipTextTest, LinesFollowTheKindOfItem) {
    ShowItems({new TipItem(GetParam().facts)});
    EXPECT_EQ(list->BuildTooltipText(0), GetParam().expected);
}

// A link shows its target where a file shows its size, and a picture adds its dimensions as a last
// line. A folder shows only the time of its last change, without its name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TooltipTextTest,
    ::testing::Values(
        TipCase{"File", {"notes.txt"}, "notes.txt\n12 KB\nSome Type\n2024-01-02 10:00"},
        TipCase{"Link", {"link.txt", false, true}, "link.txt\n/target/of/link\nSome Type\n2024-01-02 10:00"},
        TipCase{
            "Picture", {"a.jpg", false, false, true}, "a.jpg\n12 KB\nSome Type\n2024-01-02 10:00\n640 x 480"},
        TipCase{"Folder", {"sub", true}, "2024-01-02 10:00"}),
    [](const ::testing::TestParamInfo<TipCase>& info) { return std::string(info.param.name); });

TEST_F(ShellListTipsTest, AMountPointAddsTotalFreeAndFileSystem) {
    ShowItems({new TipItem({"root", true, false, false, true, "/"})});
    const QStringList lines = list->BuildTooltipText(0).split('\n');
    QString label, fileSystem;
    quint64 total = 0;
    int type = 0;
    // Asks the system about the root directory and compares with its answers, since the size and
    // file system differ from one machine to the next.
    ASSERT_TRUE(GetDriveVolumeInfo("/", label, nullptr, &total, nullptr));
    ASSERT_TRUE(GetDriveTypeInfo("/", fileSystem, &type));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "2024-01-02 10:00");
    EXPECT_EQ(lines[1], FormatFileSizeEx(total));
    // Free space can change between two queries, so this line is only checked for having some
    // text.
    EXPECT_FALSE(lines[2].isEmpty());
    EXPECT_EQ(lines[3], fileSystem);
}

TEST_F(ShellListTipsTest, AStackEndsWithAnEmptyLineAndItsPage) {
    auto* first = new TipItem({"s1.jpg", false, false, true});
    auto* stack = new CItemFileStack(first);
    stack->AddMember(first);
    // Adds s2.jpg to s5.jpg to the first member, which makes five pages.
    for (int i = 2; i <= 5; ++i)
        stack->AddMember(new TipItem({QStringLiteral("s%1.jpg").arg(i), false, false, true}));
    // The index counts from 0 while the tip counts from 1, so index 1 shows s2.jpg and ends in
    // "2/5".
    stack->SetStackIndex(1);
    ShowItems({stack});
    const QString text = list->BuildTooltipText(0);
    EXPECT_TRUE(text.endsWith("\n\n2/5")) << text.toStdString();
    EXPECT_TRUE(text.startsWith("s2.jpg\n")) << text.toStdString();
    // The stack is a single entry at position 0, so both 1 and -1 lie outside the list and give an
    // empty text.
    EXPECT_EQ(list->BuildTooltipText(1), QString());
    EXPECT_EQ(list->BuildTooltipText(-1), QString());
}

TEST_F(ShellListTipsTest, OnlyTheApplicationTooltipWithAnIdGetsText) {
    ShowItems({new TipItem({"notes.txt"})});
    QString text;
    CQBTooltipCtrl other;
    // A tooltip other than the one registered in SetUp is refused even with a valid id.
    EXPECT_FALSE(list->OnTooltipText(&other, 1, text));
    EXPECT_FALSE(list->OnTooltipText(tooltip.get(), 0, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(list->OnTooltipText(tooltip.get(), 1, text));
    EXPECT_TRUE(text.startsWith("notes.txt"));
    QRect bounds;
    list->SetViewMode(CShellListCtrl::kThumbnails);
    const QPoint centre = list->ItemRect(0).center();
    // The hit test returns the position plus one: item 0 has id 1, the id that fetched its text
    // above. That leaves 0 free to mean no item, while a miss returns -1.
    EXPECT_EQ(list->OnToolHitTest(centre, &bounds), 1);
    EXPECT_EQ(bounds, list->ItemRect(0));
    EXPECT_EQ(list->OnToolHitTest(QPoint(990, 690), &bounds), -1);
}

TEST_F(ShellListTipsTest, TheTipShowsThePictureInDetailsButNotInThumbnails) {
    auto* picture = new TipItem({"a.jpg", false, false, true});
    QImage pixels(64, 48, QImage::Format_RGB32);
    pixels.fill(QColor(200, 30, 30));
    picture->SetThumbnail(new CxImage(pixels, 24), true);
    ShowItems({picture, new TipItem({"b.txt"})});
    // Sends the event that Qt sends once the mouse has rested on a widget, so the test needs
    // neither a real pointer nor the delay. It needs both the local and the global position.
    auto hover = [&](QAbstractItemView* view, const QPoint& at) {
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
    };
    list->SetViewMode(CShellListCtrl::kThumbnails);
    hover(list->GridView(), list->ItemRect(0).center());
    ASSERT_TRUE(tooltip->isVisible());
    // The grid already draws the picture, so there the tip has text only, with no item and no
    // picture.
    EXPECT_EQ(tooltip->GetItem(), nullptr);
    EXPECT_TRUE(tooltip->Picture().isNull());
    EXPECT_TRUE(tooltip->Text().startsWith("a.jpg\n"));

    list->SetViewMode(CShellListCtrl::kDetails);
    hover(list->ReportView(), list->ReportView()->RowBounds(0).center());
    ASSERT_TRUE(tooltip->isVisible());
    EXPECT_EQ(tooltip->GetItem(), list->GetItemAt(0));
    EXPECT_EQ(tooltip->GetIconSize(), QSize(list->GetThumbnailWidth(), list->GetThumbnailHeight()));
    ASSERT_FALSE(tooltip->Picture().isNull());
    const QImage shown = tooltip->grab().toImage();
    shown.save(dir.filePath("details-tip.png"));
    const QImage tipPicture = tooltip->Picture().toImage();
    // The thumbnail is filled with a single colour, so its centre keeps that colour whatever the
    // scaling, and stays clear of any border.
    EXPECT_EQ(tipPicture.pixelColor(tipPicture.width() / 2, tipPicture.height() / 2), QColor(200, 30, 30));
    // Off the items the tip goes.
    hover(list->ReportView(), QPoint(500, 650));
    EXPECT_FALSE(tooltip->isVisible());
}

// --- Type-ahead ---

TEST_F(ShellListTipsTest, TypingFindsTheNameFromTheFocusedRowWrappingAndMovesNothingWithoutAMatch) {
    // Makes x0.jpg to x8.jpg with Abc.jpg in place of number 5, so only one name can match "ab".
    QStringList names;
    for (int i = 0; i < 9; ++i)
        names << QStringLiteral("x%1.jpg").arg(i);
    names[5] = QStringLiteral("Abc.jpg");
    ASSERT_TRUE(Browse(Folder("typed", names)));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    // Starts behind the match: from position 7 the search has to pass 8 and wrap round to 0 before
    // it reaches 5.
    list->SelectItem(7, false);
    QTest::keyClicks(list->GridView(), "ab");
    EXPECT_EQ(list->GetFocusedPosition(), 5);
    EXPECT_EQ(list->GetSelectedPositions(), QList<int>{5});

    list->OnKeyboardSearch(QString()); // a new search
    QTest::keyClicks(list->GridView(), "q");
    EXPECT_EQ(list->GetFocusedPosition(), 5);
    EXPECT_EQ(list->GetSelectedPositions(), QList<int>{5});

    CShellListCtrl::FindInfo find;
    find.text = QStringLiteral("X");
    // A start beyond the nine items isn't an error, and the search then finds the first match from
    // the top.
    find.start = 100;
    EXPECT_EQ(list->OnFindItem(find), 0);
    // The start itself is part of the search: x8.jpg at position 8 matches at once.
    find.start = 8;
    EXPECT_EQ(list->OnFindItem(find), 8);
    // Part of a name is enough if the name begins with it, and case is ignored. From 8 this wraps
    // round to Abc.jpg at 5.
    find.text = QStringLiteral("aBC.J");
    EXPECT_EQ(list->OnFindItem(find), 5);
    // With this flag off the text isn't searched, so even the text that matched just now gives -1.
    find.string = false;
    EXPECT_EQ(list->OnFindItem(find), -1);
    find.string = true;
    find.text = QStringLiteral("nothing");
    EXPECT_EQ(list->OnFindItem(find), -1);
}

TEST_F(ShellListTipsTest, TheSameLetterAgainStepsToTheNextName) {
    ASSERT_TRUE(Browse(Folder("letters", {"b1", "b2", "b3", "c1"})));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    list->SelectItem(0, false);
    // No name begins with "bb", so the repeated letter steps on instead of narrowing the search.
    // Two presses from b1 end at b2, and a third moves to b3.
    QTest::keyClicks(list->GridView(), "bb");
    EXPECT_EQ(list->GetFocusedPosition(), 1);
    QTest::keyClicks(list->GridView(), "b");
    EXPECT_EQ(list->GetFocusedPosition(), 2);
}

// --- Ctrl and wheel ---

TEST_F(ShellListTipsTest, CtrlAndTheWheelStepTheWidthWithinItsBounds) {
    // A notch changes the width by 10, but not beyond 500: 495 goes to 500 and not to 505. The
    // height follows as 500 * 0.75 = 375, and another notch changes nothing.
    list->SetThumbnailSize(495, 371);
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(list->GetThumbnailWidth(), 500);
    EXPECT_EQ(list->GetThumbnailHeight(), 375);
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(list->GetThumbnailWidth(), 500);

    // The lower bound works the same way: 20 less 10 would be 10, so the width stops at 16, and
    // the height becomes 16 * 0.75 = 12.
    list->SetThumbnailSize(20, 15);
    Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(list->GetThumbnailWidth(), 16);
    Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(list->GetThumbnailWidth(), 16);
    EXPECT_EQ(list->GetThumbnailHeight(), 12);

    list->SetThumbnailSize(160, 120);
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(list->GetThumbnailWidth(), 170);
    // 170 * 0.75 is 127.5, and the fraction is cut off.
    EXPECT_EQ(list->GetThumbnailHeight(), 127);
}

TEST_F(ShellListTipsTest, APlainWheelScrolls) {
    QStringList names;
    for (int i = 0; i < 400; ++i)
        names << QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    ASSERT_TRUE(Browse(Folder("many", names)));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    QScrollBar* bar = list->GridView()->verticalScrollBar();
    // Without anything to scroll the check below couldn't pass, so the test stops here if the 400
    // items fit the view.
    ASSERT_GT(bar->maximum(), 0);
    const QSize size(list->GetThumbnailWidth(), list->GetThumbnailHeight());
    Wheel(-120, Qt::NoModifier);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(QSize(list->GetThumbnailWidth(), list->GetThumbnailHeight()), size);
}

// --- Colours ---

TEST_F(ShellListTipsTest, TheCellsDrawWithTheColoursOfTheLastScheme) {
    ASSERT_TRUE(Browse(Folder("colours", {"a.txt", "b.txt"})));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    list->SelectItem(0, false);
    // Grabs the grid afresh on each call and reads the pixel in the middle of the cell's top edge,
    // where the selected item's outer frame is drawn. The item has to be selected for that frame
    // to show.
    auto frameColour = [&] {
        const QImage shot = list->GridView()->viewport()->grab().toImage();
        QBRect cell;
        list->GetItemAt(0)->GetPartRect(0, cell);
        const QRect frame = cell.ToQRect();
        return shot.pixelColor(frame.center().x(), frame.top());
    };
    theSettings.m_crHiliOuterBound = 0x0000FF; // red, as COLORREF is BGR
    list->ApplyColorScheme();
    EXPECT_EQ(frameColour(), QColor(255, 0, 0));
    theSettings.m_crHiliOuterBound = 0xFF0000; // blue
    // Not drawn with the settings' colour until the scheme is applied.
    EXPECT_EQ(frameColour(), QColor(255, 0, 0));
    list->ApplyColorScheme();
    EXPECT_EQ(frameColour(), QColor(0, 0, 255));
    // The pen itself carries the new colour too, so the drawn result and the stored drawing
    // objects agree.
    EXPECT_EQ(list->GetDrawObjects().hiliOuterBoundPen.color(), QColor(0, 0, 255));
    EXPECT_EQ(list->GetDrawObjects().markPen2.width(), 2);
}

} // namespace
