// The Preview pane's text and hex windows: decoding by mark, the fixed font, the cut at the limits,
// the selection commands and their menus.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include "PreviewFixture.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CPrevHexWnd.h"
#include "Quorbel/browser/CPrevRichEdit.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/image/PreviewTextFile.h"
#include "Quorbel/ui/CHexViewCtrl.h"

using namespace preview_fixture;

namespace {

// Settings go to a file of the test's own, since switching the kind stores a choice there.
class TextHexTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        theSettings.SetSettings(dir.filePath("settings.ini"), QString());
        theSettings.Load();
    }
    void TearDown() override { theSettings.SetSettings(QString(), QString()); }

    // The item is a local and gone when Show returns, so a window has to read the file within
    // ShowItem and may not use the pointer later.
    void Show(IPreview* window, const QString& path) {
        PathItem item(path);
        window->ShowItem(&item);
    }
    static bool Enabled(CommandTarget& target, UINT id) {
        CommandUI ui(id);
        target.RouteUpdate(ui);
        return ui.enabled;
    }

    QTemporaryDir dir;
};

// --- Text -------------------------------------------------------------------------------------

struct TextCase {
    const char* name;
    QByteArray bytes;
    QString shown;
};

class TextCaseTest : public TextHexTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextCaseTest, ShowsTheTextInTheListingFont) {
    CPrevRichEdit text;
    // A file before, so that what the case shows replaces it.
    Show(&text, WriteFile(dir, "before.txt", "before"));
    Show(&text, WriteFile(dir, "case.txt", GetParam().bytes));
    EXPECT_EQ(text.toPlainText(), GetParam().shown);
    // The document's default font is what plain text is laid out in; the TypeWriter hint asks for
    // another fixed-width font where Courier New is not installed.
    EXPECT_EQ(text.document()->defaultFont().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(text.document()->defaultFont().pointSize(), 10);
    EXPECT_EQ(text.font().styleHint(), QFont::TypeWriter);
}

// The UTF-16 cases give the length 6 because the bytes hold zeros, at which a plain string would
// end; the mark itself must not show. A lone EF before "v" is not valid UTF-8, so the file is read
// as Latin-1, where EF is the same letter that C3 AF gives in UTF-8.
const TextCase kTextCases[] = {
    {"Utf16LittleEndian", QByteArray("\xFF\xFEo\0k\0", 6), QStringLiteral("ok")},
    {"Utf16BigEndian", QByteArray("\xFE\xFF\0o\0k", 6), QStringLiteral("ok")},
    {"Utf8", QByteArray("na\xC3\xAFve"), QStringLiteral("na\u00EFve")},
    {"InvalidUtf8AsLatin1", QByteArray("na\xEFve"), QStringLiteral("na\u00EFve")},
    {"EmptyFileEmpty", QByteArray(), QString()},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextCaseTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextHexTest, AFileThatCannotBeOpenedKeepsTheTextAndNullClears) {
    CPrevRichEdit text;
    Show(&text, WriteFile(dir, "a.txt", "kept"));
    // Neither a missing file nor a folder replaces what is shown; a null item does clear it.
    Show(&text, dir.filePath("gone.txt"));
    EXPECT_EQ(text.toPlainText(), QStringLiteral("kept"));
    Show(&text, dir.path());
    EXPECT_EQ(text.toPlainText(), QStringLiteral("kept"));
    text.ShowItem(nullptr);
    EXPECT_TRUE(text.toPlainText().isEmpty());
}

TEST_F(TextHexTest, CopyOnlyWithASelectionSelectAllWithText) {
    CPrevRichEdit text;
    EXPECT_FALSE(Enabled(text, kPreviewSelectAllCommand));
    Show(&text, WriteFile(dir, "a.txt", "some text"));
    EXPECT_FALSE(Enabled(text, kPreviewCopyCommand));
    EXPECT_TRUE(Enabled(text, kPreviewSelectAllCommand));
    ASSERT_TRUE(text.RouteCommand(kPreviewSelectAllCommand));
    EXPECT_TRUE(Enabled(text, kPreviewCopyCommand));
    ASSERT_TRUE(text.RouteCommand(kPreviewCopyCommand));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("some text"));
}

TEST_F(TextHexTest, ALargeFileEndsWithTheLineOfWhatIsNotShown) {
    // Lines up to the limit, then a hole up to 100 MiB.
    QByteArray head;
    const QByteArray line(63, 'x');
    while (head.size() < kPreviewTextLimit)
        head += line + '\n';
    // The loop may overshoot by part of a line; cut, the head is exactly as long as the limit.
    head.truncate(kPreviewTextLimit);
    const qint64 size = qint64(100) << 20;
    CPrevRichEdit text;
    Show(&text, SparseFile(dir, "big.log", head, size));
    const QString shown = text.toPlainText();
    EXPECT_TRUE(shown.endsWith(QLatin1Char('\n') + NotShownLine(size - kPreviewTextLimit)));
    // One character per byte, as the head is plain ASCII, then one line break and the line itself.
    EXPECT_EQ(shown.size(), kPreviewTextLimit + 1 + NotShownLine(size - kPreviewTextLimit).size());
}

TEST_F(TextHexTest, AVeryLongLineContinuesOnTheNextLines) {
    // One line of 10000 characters, as a file of zeros is: laid out whole it would hold the window
    // for seconds.
    CPrevRichEdit text;
    Show(&text, WriteFile(dir, "long.txt", QByteArray(10000, 'z') + "\nend"));
    // Three pieces of the long line and one block for "end": 10000 characters in three pieces puts
    // the limit between 3334 and 4999.
    EXPECT_EQ(text.document()->blockCount(), 4);
    // length() counts the block's separator, hence the 1 taken off.
    EXPECT_EQ(text.document()->findBlockByNumber(0).length() - 1, kLongestPreviewLine);
    // With the breaks removed the text must be whole, so that splitting loses no character.
    EXPECT_EQ(text.toPlainText().remove(QLatin1Char('\n')),
              QString(10000, QLatin1Char('z')) + QStringLiteral("end"));
}

TEST_F(TextHexTest, TheTextMenuHasCopyGreyedWithoutASelection) {
    QWidget host;
    auto* text = new CPrevRichEdit(&host);
    host.setGeometry(100, 100, 300, 200);
    text->setGeometry(host.rect());
    host.show();
    Show(text, WriteFile(dir, "a.txt", "menu"));
    // The first function opens the menu and the second looks at it while it is open. A failed
    // ASSERT in there leaves just that function.
    WithOpenMenu(
        [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                    text->mapToGlobal(QPoint(10, 10)));
            // Mouse menu events reach a scroll area through its viewport, so the test sends this
            // one there.
            QApplication::sendEvent(text->viewport(), &event);
        },
        [](QMenu* menu) {
            ASSERT_NE(menu, nullptr);
            ASSERT_NE(FindCommand(menu, kPreviewCopyCommand), nullptr);
            EXPECT_FALSE(FindCommand(menu, kPreviewCopyCommand)->isEnabled());
            EXPECT_TRUE(FindCommand(menu, kPreviewSelectAllCommand)->isEnabled());
            EXPECT_NE(FindCommand(menu, 33312), nullptr); // "&Hex View"
        });
}

TEST_F(TextHexTest, KindCommandsGoToTheHost) {
    CPreviewWnd host;
    host.resize(300, 200);
    host.ShowItem(new PathItem(WriteFile(dir, "a.txt", "to hex")));
    auto* text = qobject_cast<CPrevRichEdit*>(host.KindWindowIfMade(kPreviewText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("to hex"));
    // The command passes from the text window up to the host, which makes the hex window, shows it
    // with the same file, and hides and clears the text window.
    ASSERT_TRUE(text->RouteCommand(33312));
    auto* hex = qobject_cast<CPrevHexWnd*>(host.KindWindowIfMade(kPreviewHex));
    ASSERT_NE(hex, nullptr);
    EXPECT_FALSE(hex->isHidden());
    EXPECT_TRUE(text->isHidden());
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_EQ(hex->GetHexCtrl()->GetData(), QByteArray("to hex"));
    // The choice is stored under the upper-case extension; -1 would mean that nothing was stored.
    EXPECT_EQ(int(theSettings.GetSetting(QStringLiteral("PreviewType"), QStringLiteral("TXT"), -1)),
              kPreviewHex);
    // Back by the hex window's own command.
    ASSERT_TRUE(hex->RouteCommand(33314));
    EXPECT_FALSE(text->isHidden());
    // Hidden, the hex window keeps its bytes.
    EXPECT_EQ(hex->GetHexCtrl()->GetData(), QByteArray("to hex"));
}

// --- Hex --------------------------------------------------------------------------------------

TEST_F(TextHexTest, AnEmptyFileHasNoRows) {
    CPrevHexWnd hex;
    Show(&hex, WriteFile(dir, "empty.bin", QByteArray()));
    EXPECT_EQ(hex.GetHexCtrl()->RowCount(), 0);
}

TEST_F(TextHexTest, ShowsTheBytesFromAddressZero) {
    QByteArray bytes;
    // The values wrap at 256, as 37 * 7 = 259 becomes 3, so the file also holds bytes of 0x80 and
    // above.
    for (int i = 0; i < 300; ++i)
        bytes += char(i * 7);
    CPrevHexWnd hex;
    Show(&hex, WriteFile(dir, "fixture.bin", bytes));
    CHexViewCtrl* view = hex.GetHexCtrl();
    ASSERT_EQ(view->RowCount(), 19); // 18 rows of 16 and one of 12
    EXPECT_EQ(view->AddressText(0), QStringLiteral("00000000"));
    // Row 18 starts at 18 * 16 = 288, which is 120 in hex.
    EXPECT_EQ(view->AddressText(18), QStringLiteral("00000120"));
    EXPECT_EQ(view->HexText(0), QStringLiteral("00 07 0E 15 1C 23 2A 31 38 3F 46 4D 54 5B 62 69"));
    // The five bytes below 0x20 show as dots; from 23 on the characters themselves appear.
    EXPECT_EQ(view->CharText(0), QStringLiteral(".....#*18?FMT[bi"));
    QString all;
    // Rows joined by single spaces must equal the dump of all bytes, so the short last row carries
    // no padding.
    for (int row = 0; row < view->RowCount(); ++row)
        all += (row ? QStringLiteral(" ") : QString()) + view->HexText(row);
    EXPECT_EQ(all, QString::fromLatin1(bytes.toHex(' ').toUpper()));

    // Copy puts two forms on the clipboard: the raw bytes and the same hex text as above.
    ASSERT_TRUE(hex.RouteCommand(kPreviewSelectAllCommand));
    ASSERT_TRUE(hex.RouteCommand(kPreviewCopyCommand));
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->data(QStringLiteral("application/octet-stream")), bytes);
    EXPECT_EQ(copied->text(), QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

TEST_F(TextHexTest, KeysAndMouseSelect) {
    CPrevHexWnd hex;
    hex.resize(600, 300);
    hex.show();
    Show(&hex, WriteFile(dir, "keys.bin", QByteArray(64, 'k')));
    CHexViewCtrl* view = hex.GetHexCtrl();
    // Shift and Right selects one byte, and Shift and Down moves 16 on: 17 in all from offset 0.
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->SelectionStart(), 0);
    EXPECT_EQ(view->SelectionLength(), 17);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_FALSE(view->HasSelection());
    // The caret may stand one past the last byte, which is at offset 63.
    EXPECT_EQ(view->CaretOffset(), 64);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->SelectionLength(), 64);
    // A press on the first byte of the second row, a drag to the third byte of that row.
    const QPoint second = view->viewport()->rect().topLeft() + QPoint(0, view->fontMetrics().height() + 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second + QPoint(view->width() / 3, 0));
    EXPECT_FALSE(view->HasSelection());
    // The column hit depends on the font, so the test accepts any offset in the second row, 16 to
    // 31.
    EXPECT_GE(view->CaretOffset(), 16);
    EXPECT_LT(view->CaretOffset(), 32);
}

TEST_F(TextHexTest, TheKeyboardMenuOpensInsideTheCornerWithCopyGreyed) {
    QWidget top;
    auto* hex = new CPrevHexWnd(&top);
    top.setGeometry(120, 80, 400, 300);
    hex->setGeometry(top.rect());
    top.show();
    Show(hex, WriteFile(dir, "menu.bin", QByteArray(40, 'm')));
    CHexViewCtrl* view = hex->GetHexCtrl();
    // A menu opened by key has no mouse position, so the event carries (-1, -1) and the view
    // places the menu itself, 5 pixels inside its corner.
    const QPoint corner = view->mapToGlobal(QPoint(5, 5));
    const auto open = [view] {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint(-1, -1));
        QApplication::sendEvent(view, &event);
    };
    WithOpenMenu(open, [&](QMenu* menu) {
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->pos(), corner);
        EXPECT_FALSE(FindCommand(menu, kPreviewCopyCommand)->isEnabled());
    });
    // With bytes selected the same menu offers Copy, so its state has to follow the selection from
    // one opening to the next.
    view->SetSelection(2, 6);
    WithOpenMenu(open, [&](QMenu* menu) {
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(FindCommand(menu, kPreviewCopyCommand)->isEnabled());
    });
}

TEST_F(TextHexTest, ALargeFileShowsTheLimitAndSaysSo) {
    const qint64 size = qint64(100) << 20;
    CPrevHexWnd hex;
    Show(&hex, SparseFile(dir, "big.bin", "head", size));
    CHexViewCtrl* view = hex.GetHexCtrl();
    EXPECT_EQ(view->GetData().size(), kPreviewHexLimit);
    // One row more than the bytes need: the last row holds the line about what is not shown.
    EXPECT_EQ(view->RowCount(), kPreviewHexLimit / CHexViewCtrl::kBytesPerRow + 1);
    EXPECT_EQ(view->NotShownText(), NotShownLine(size - kPreviewHexLimit));
    // Hence the last row of bytes is RowCount - 2. Address 03FFFFF0 plus 16 is 04000000, a limit
    // of 64 MiB out of the file's 100.
    EXPECT_EQ(view->AddressText(view->RowCount() - 2), QStringLiteral("03FFFFF0"));
}

TEST_F(TextHexTest, AFileThatCannotBeOpenedLeavesTheViewEmpty) {
    CPrevHexWnd hex;
    Show(&hex, WriteFile(dir, "a.bin", "abc"));
    // Unlike the text window, which keeps its text, the hex window drops the earlier bytes when a
    // file cannot be opened.
    Show(&hex, dir.filePath("gone.bin"));
    EXPECT_EQ(hex.GetHexCtrl()->RowCount(), 0);
}

} // namespace
