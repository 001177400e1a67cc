// The Add Text panel: what it posts on a browse tab whose work view records it, and with the
// program's own work view and worker on real pictures.
#include <QApplication>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/picture/CDrawRect.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/taskpane/CDlgText.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/PanelPageFixture.h"
#include "platform/image/CxImage.h"

namespace {

// The tests follow the text from the Add Text panel's controls to the command it posts and to the
// finished picture. In the first fixture a work view catches each command and keeps a copy of its
// rectangle, text settings and number of targets in a shared list, so no picture is changed. The
// second fixture uses the real work view and worker, and therefore waits for results before it
// looks at pixels or at the preview. A separate test covers the cutting of text to a length.
struct PostedText {
    QBRect rect;
    TextInfo info;
    int targets = 0;
};
// Shared because the views are made by a factory out of the tests' reach; the fixture empties it
// before and after each test.
inline QList<PostedText> g_texts;

class TextRecordingView : public CWorkView {
public:
    using CWorkView::CWorkView;

protected:
    // Takes over both pointers and deletes them, so the copies must be made first. Commands other
    // than CmdAddText are dropped unrecorded, and the result is always success.
    bool PostToProcessWorker(UINT, QList<CItemFile*>* targets, ImageCmd* command) override {
        if (const auto* text = dynamic_cast<const CmdAddText*>(command))
            g_texts.append({text->rect, text->textInfo, int(targets->size())});
        delete targets;
        delete command;
        return true;
    }
};

// The face expected of a fresh panel: Arial where it is installed, otherwise the application's
// font, so that the tests do not depend on the installed fonts.
QString DefaultFamily() {
    return QFontDatabase::families().contains(QStringLiteral("Arial")) ? QStringLiteral("Arial")
                                                                       : QApplication::font().family();
}

// Lengths count UTF-16 units, and the emoji takes two. "ab" with the emoji has 4 units, so a cut
// at 3 would fall inside the pair and gives "ab"; a cut at 1 in a text that starts with the pair
// gives an empty text.
TEST(TextCut, NeverSplitsASurrogatePair) {
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const struct {
        QString text;
        int length;
        QString cut;
    } cases[] = {{"abc", 5, "abc"},      {"abcdef", 3, "abc"},
                 {"ab" + pair, 3, "ab"}, {"ab" + pair, 4, "ab" + pair},
                 {pair + "x", 1, ""},    {"", 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CutText(c.text, c.length), c.cut) << qPrintable(c.text) << " " << c.length;
}

class TextPanelTest : public PanelPageFixture {
protected:
    void SetUp() override {
        PanelPageFixture::SetUp();
        g_texts.clear();
        // Installed before the folder is browsed, so that the tab opened there gets the recording
        // view.
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new TextRecordingView(mode, nullptr, parent); });
        MakeDir("p");
        for (const char* name : {"p/a.png", "p/b.png"}) {
            QImage image(400, 300, QImage::Format_RGB32);
            image.fill(Qt::white);
            ASSERT_TRUE(image.save(Path(QLatin1String(name)), "PNG"));
        }
        BrowseAllSelected("p", 2);
        host.resize(260, 480);
        // The host is shown before the panel opens in it; a widget in a hidden parent would report
        // itself invisible whatever the panel had done.
        host.show();
        Open(panel);
    }
    void TearDown() override {
        g_texts.clear();
        PanelPageFixture::TearDown();
    }

    CDlgText panel;
};

// Nothing is set before Apply, so the recorded command holds the panel's defaults.
TEST_F(TextPanelTest, AFreshPanelWritesTextCentredInBlackAtSizeOneHundred) {
    EXPECT_EQ(panel.TextEdit()->toPlainText(), QStringLiteral("Text"));
    EXPECT_FALSE(panel.OpacitySlider()->isVisible());
    EXPECT_EQ(panel.SizeSlider()->minimum(), 1);
    EXPECT_EQ(panel.SizeSlider()->maximum(), 256);
    EXPECT_TRUE(panel.AlignButton(CDlgText::kCentre)->isChecked());
    EXPECT_FALSE(panel.StyleButton(CDlgText::kBold)->icon().isNull());
    panel.Apply();
    ASSERT_EQ(g_texts.size(), 1);
    const TextInfo& info = g_texts[0].info;
    EXPECT_EQ(info.text, QStringLiteral("Text"));
    EXPECT_EQ(info.font.family(), DefaultFamily());
    EXPECT_EQ(info.font.pixelSize(), 100);
    EXPECT_EQ(info.font.weight(), QFont::Normal);
    EXPECT_EQ(info.textColor, QColor(Qt::black));
    EXPECT_EQ(info.alignment, Qt::AlignHCenter);
    EXPECT_FALSE(info.opaque);
    // Browse mode: a first rectangle of 300 x 100 for every selected picture.
    EXPECT_EQ(g_texts[0].rect, QBRect(0, 0, 300, 100));
    // One command carries both selected pictures.
    EXPECT_EQ(g_texts[0].targets, 2);
}

TEST_F(TextPanelTest, EachControlChangesItsPartOfTheText) {
    panel.SizeSlider()->setValue(256);
    panel.StyleButton(CDlgText::kBold)->click();
    panel.StyleButton(CDlgText::kUnderline)->click();
    panel.AlignButton(CDlgText::kRight)->click();
    EXPECT_FALSE(panel.AlignButton(CDlgText::kCentre)->isChecked());
    panel.TextEdit()->setPlainText(QStringLiteral("Hello"));
    const QString serif = QStringLiteral("DejaVu Serif");
    // The face is changed and checked only where this font is installed; the other controls are
    // tested everywhere.
    if (QFontDatabase::families().contains(serif)) {
        panel.FontCombo()->setCurrentFont(QFont(serif));
        // Setting the font from code does not emit activated, which Qt keeps for a choice by the
        // user, so the test emits it.
        emit panel.FontCombo()->activated(panel.FontCombo()->currentIndex());
    }
    panel.Apply();
    ASSERT_EQ(g_texts.size(), 1);
    const TextInfo& info = g_texts[0].info;
    EXPECT_EQ(info.text, QStringLiteral("Hello"));
    EXPECT_EQ(info.font.pixelSize(), 256);
    EXPECT_EQ(info.font.weight(), QFont::Bold);
    EXPECT_FALSE(info.font.italic());
    EXPECT_TRUE(info.font.underline());
    EXPECT_EQ(info.alignment, Qt::AlignRight);
    if (QFontDatabase::families().contains(serif))
        EXPECT_EQ(info.font.family(), serif);
    TextPanelSettings settings;
    panel.FillPanelSettings(settings);
    // The same right alignment appears as Qt::AlignRight in the text info and as format 0x02 in
    // the panel settings.
    EXPECT_EQ(settings.format, 0x02u);
    EXPECT_EQ(settings.font.pixelSize(), 256);
}

// Choosing a symbol font must not change the face used for the text, so the default family is
// still reported.
TEST_F(TextPanelTest, ASymbolFontLeavesTheFace) {
    QString symbol;
    for (const QString& family : QFontDatabase::families(QFontDatabase::Symbol))
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
            symbol = family;
    // The check needs a real symbol font, so the test is skipped on systems without one.
    if (symbol.isEmpty())
        GTEST_SKIP() << "no symbol font installed";
    panel.FontCombo()->setCurrentFont(QFont(symbol));
    emit panel.FontCombo()->activated(panel.FontCombo()->currentIndex());
    EXPECT_EQ(panel.GetTextInfo().font.family(), DefaultFamily());
}

TEST_F(TextPanelTest, ALongPasteKeepsItsFirst4095Characters) {
    panel.TextEdit()->setFocus();
    panel.TextEdit()->selectAll();
    // The insertion replaces the selected starting text, so the editor would hold exactly 5000
    // characters; the limit cuts both the editor and the text info to 4095.
    panel.TextEdit()->insertPlainText(QString(5000, QLatin1Char('x')));
    EXPECT_EQ(panel.GetTextInfo().text.size(), 4095);
    EXPECT_EQ(panel.TextEdit()->toPlainText().size(), 4095);
}

TEST_F(TextPanelTest, NothingSelectedDisablesTheControls) {
    Select({});
    // Called directly, so the controls are brought up to date with the empty selection before they
    // are checked.
    panel.UpdateFromSelection();
    for (QWidget* control :
         {static_cast<QWidget*>(panel.TextEdit()), static_cast<QWidget*>(panel.FontCombo()),
          static_cast<QWidget*>(panel.SizeSlider()), static_cast<QWidget*>(panel.OkButton())})
        EXPECT_FALSE(control->isEnabled());
}

// --- With the program's own work view and worker ---

class TextWorkerTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // Set before a test opens a folder or picture, so that its tab posts to the real worker.
        UseRealWorkViews();
        pane = frame->GetTaskPane();
        frame->show();
        pane->show();
    }
    void TearDown() override {
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // Shows the page and handles the waiting events, so that work queued by the page change is
    // done before the caller uses the panel. The result is null if the page holds another type,
    // which the callers check.
    CDlgText* ShowText() {
        pane->ShowPanel(TASK_PANEL_ADD_TEXT, true);
        QCoreApplication::processEvents();
        return qobject_cast<CDlgText*>(pane->GetPanel(TASK_PANEL_ADD_TEXT));
    }

    CTaskPane* pane = nullptr;
};

TEST_F(TextWorkerTest, BrowseModeWritesIntoTheRectangleOfEverySelectedPicture) {
    MakeDir("p");
    QImage white(400, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    for (const char* name : {"p/a.png", "p/b.png"})
        ASSERT_TRUE(white.save(Path(QLatin1String(name)), "PNG"));
    ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
    CShellListCtrl* list = frame->GetActiveWorkView()->GetFileList();
    // The list may fill after the folder is opened, and rows 0 and 1 can be selected only once
    // both exist.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->GetItemCount() == 2; }));
    QItemSelectionModel* selection = list->GetSelectionModel();
    for (int row = 0; row < 2; ++row)
        selection->select(selection->model()->index(row, 0), QItemSelectionModel::Select);
    CDlgText* text = ShowText();
    ASSERT_NE(text, nullptr);
    text->TextEdit()->setPlainText(QStringLiteral("WWW"));
    text->Apply();
    for (int row = 0; row < 2; ++row) {
        CItemFile* item = list->GetItemAt(row);
        // The worker writes the text in the background: history position 1 marks the one edit, and
        // the work image must be there before its pixels are read.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return item->GetHistoryPosition() == 1 && item->GetWorkImage(); }, 20000))
            << row;
        // Converted to one known format, so that an untouched pixel equals opaque white exactly.
        const QImage work = item->GetWorkImage()->GetQImage().convertToFormat(QImage::Format_RGB32);
        int inside = 0, outside = 0;
        for (int y = 0; y < work.height(); ++y)
            for (int x = 0; x < work.width(); ++x)
                if (work.pixel(x, y) != qRgb(255, 255, 255))
                    ++(x < 300 && y < 100 ? inside : outside);
        EXPECT_GT(inside, 100) << row;
        EXPECT_EQ(outside, 0) << row;
    }
}

// Asking an item without a list for its owner has a side effect for the add text command: the
// panel is returned and its text emptied. The crop query comes first to show that other commands
// leave the text alone.
TEST_F(TextWorkerTest, AnItemNoListOwnsEmptiesTheText) {
    MakeDir("p");
    CDlgText* text = ShowText();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->IsInitialized());
    text->TextEdit()->setPlainText(QStringLiteral("Kept until written"));
    CItemFile loose;
    EXPECT_EQ(loose.GetOwnerList(IMAGE_CMD_CROP), nullptr);
    EXPECT_EQ(text->GetTextInfo().text, QStringLiteral("Kept until written"));
    EXPECT_EQ(loose.GetOwnerList(IMAGE_CMD_ADD_TEXT), text);
    EXPECT_TRUE(text->TextEdit()->toPlainText().isEmpty());
    EXPECT_TRUE(text->GetTextInfo().text.isEmpty());
}

TEST_F(TextWorkerTest, ImageModePreviewsTheTextInTheSelection) {
    MakeDir("p");
    QImage white(400, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(Path("p/a.png"), "PNG"));
    ASSERT_TRUE(frame->ViewPictureFile(Path("p/a.png"), true));
    CImageWnd* window = frame->GetActiveWorkView()->GetImageWnd();
    // The picture is decoded in the background, and the page needs it to place its selection.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->GetShownImage() && window->GetShownImage()->IsValid(); }));
    CDlgText* text = ShowText();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(window->IsTextOverlay());
    const QBRect selected = CDrawObj::Normalized(window->SelectionRect().m_rcImage);
    // On a 400 x 300 picture the first selection has the same 300 x 100 size as the rectangle used
    // in browse mode.
    EXPECT_EQ(QSize(selected.Width(), selected.Height()), QSize(300, 100));
    TextPanelSettings settings;
    ASSERT_TRUE(window->GetTextPanelSettings(settings));
    EXPECT_EQ(settings.text, QStringLiteral("Text"));
    text->SizeSlider()->setValue(40);
    // The preview font follows the zoom, rounded and at least 1 pixel: at zoom 0.5 size 40 gives
    // 20, while at 0.01 the rounding gives 0 and the limit makes it 1.
    EXPECT_EQ(window->GetTextFont().pixelSize(), qMax(1, int(40 * window->GetZoom() + 0.5)));
}

} // namespace
