// The options sheet: pages made on their first selection, OK saving only those, Cancel and Reset
// writing nothing, the tree texts and the Reset button's place.
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include "OptionsSheetFixture.h"
#include "Quorbel/shell/CPropGeneral.h"
#include "Quorbel/ui/ModalDialog.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"

namespace {

class OptionsSheet : public OptionsSheetFixture {};

// Finds a page's item by the index in its user role, or gives null. Categories are left out by the
// parent check: missing data turns into 0 with toInt, so a category could otherwise pass for page
// 0.
QTreeWidgetItem* TreeItemOfPage(QTreeWidget* tree, int index) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->parent() && (*it)->data(0, Qt::UserRole).toInt() == index)
            return *it;
    return nullptr;
}

TEST_F(OptionsSheet, OpensAtTheAskedPage) {
    StartWith();
    CQBPropertySheet& sheet = Open(12);
    EXPECT_EQ(sheet.ActivePage(), 12);
    EXPECT_TRUE(sheet.Page(12)->IsCreated());
    // The page object exists before its first selection; IsCreated tells whether it has been made
    // into a real page.
    EXPECT_FALSE(sheet.Page(0)->IsCreated());
    EXPECT_EQ(sheet.Tree()->currentItem(), TreeItemOfPage(sheet.Tree(), 12));
    EXPECT_EQ(sheet.Tree()->currentItem()->text(0), "GIF");
    EXPECT_EQ(sheet.windowTitle(), "Options");
}

TEST_F(OptionsSheet, TheTreeHoldsFourCategoriesAndFourteenPagesInOrder) {
    StartWith();
    CQBPropertySheet& sheet = Open(0);
    QTreeWidget* tree = sheet.Tree();
    EXPECT_EQ(tree->width(), 150);
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    QStringList categories;
    int pages = 0;
    for (int i = 0; i < 4; ++i) {
        categories << tree->topLevelItem(i)->text(0);
        EXPECT_TRUE(tree->topLevelItem(i)->isExpanded());
        // The count runs on across the categories, so the stored indexes must read 0 to 13 down
        // the whole tree, without a gap or a repeat.
        for (int c = 0; c < tree->topLevelItem(i)->childCount(); ++c)
            EXPECT_EQ(tree->topLevelItem(i)->child(c)->data(0, Qt::UserRole).toInt(), pages++);
    }
    EXPECT_EQ(categories, (QStringList{"General", "Browser", "Viewer", "Image Format"}));
    EXPECT_EQ(pages, 14);
    // Clicking a page in the tree shows it and makes it.
    tree->setCurrentItem(TreeItemOfPage(tree, 5));
    EXPECT_EQ(sheet.ActivePage(), 5);
    EXPECT_TRUE(sheet.Page(5)->IsCreated());
}

TEST_F(OptionsSheet, OkSavesTheVisitedPagesOnly) {
    StartWith();
    Open(0);
    m_sheet->SetActivePage(1);
    Ok();
    // ShowTray is not in the list because it is written only when it changed.
    EXPECT_EQ(Keys("General"),
              (QStringList{"OneInstance", "ConfirmExit", "AutoRotate", "MinimizeTray", "CloseTray"}));
    // New keys are appended in the order they are written, so TabStyle, missing from the file
    // here, comes last. Where the file already has it, it keeps its place at the front.
    EXPECT_EQ(Keys("TabsBar"), (QStringList{"OnTop", "ShowClose", "ShowMenu", "TabStyle"}));
}

TEST_F(OptionsSheet, AnUnvisitedPageWritesNothing) {
    StartWith();
    Open(0);
    Ok();
    EXPECT_FALSE(Keys("General").isEmpty());
    EXPECT_TRUE(Keys("TabsBar").isEmpty());
}

TEST_F(OptionsSheet, CancelWritesNothingEvenAfterReset) {
    StartWith("[General]\n[TabsBar]\nTabStyle=1\nOnTop=1\n");
    const QByteArray before = FileBytes();
    CQBPropertySheet& sheet = Open(1);
    m_sheet->SetActivePage(0);
    m_sheet->SetActivePage(1);
    QTest::mouseClick(sheet.ResetButton(), Qt::LeftButton);
    auto& tabs = dynamic_cast<CPropTab&>(*sheet.Page(1));
    // The file gave 1. Reset has changed the page's own value, while the file keeps its 1 until
    // OK.
    EXPECT_EQ(tabs.m_nTabStyle, 0);
    Cancel();
    // Comparing the bytes also catches a rewrite that stores equal values in another layout.
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(apply.calls.isEmpty());
}

TEST_F(OptionsSheet, ResetPutsBackTheDefaultsOfThePageOnShowOnly) {
    StartWith("[General]\nConfirmExit=0\n[TabsBar]\nTabStyle=1\n");
    CQBPropertySheet& sheet = Open(0);
    m_sheet->SetActivePage(1);
    QTest::mouseClick(sheet.ResetButton(), Qt::LeftButton);
    // Both pages were visited, so both are saved. Page 0 was not on show at the Reset and writes
    // back the 0 it had read.
    Ok();
    EXPECT_EQ(Key("TabsBar", "TabStyle"), "0");
    EXPECT_EQ(Key("General", "ConfirmExit"), "0");
}

TEST_F(OptionsSheet, TreeTextsComeFromThePagesCaptionsOrStayBuiltIn) {
    StartWith("[General]\n", "[QUORBEL]\n[OPTIONS]\nID_BROWSER=Browsing\n[DLG_TABSBAR]\nCAPTION=Tab Strip\n"
                             "[DLG_PROPGENERAL]\n1204=Just one window\n");
    CQBPropertySheet& sheet = Open(0);
    // Its section holds a control text but no CAPTION, so the built-in name stays. Page 1 has a
    // CAPTION and takes it.
    EXPECT_EQ(TreeItemOfPage(sheet.Tree(), 0)->text(0), "General Operations");
    EXPECT_EQ(TreeItemOfPage(sheet.Tree(), 1)->text(0), "Tab Strip");
    EXPECT_EQ(TreeItemOfPage(sheet.Tree(), 3)->text(0), "General");
    EXPECT_EQ(sheet.Tree()->topLevelItem(1)->text(0), "Browsing");
    auto* check = qobject_cast<QAbstractButton*>(GetDlgItem(sheet.Page(0), 1204));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), "Just one window");
    // Control 1147 has no entry in the language file, though its neighbour 1204 does: texts fall
    // back one by one, not by section.
    EXPECT_EQ(qobject_cast<QAbstractButton*>(GetDlgItem(sheet.Page(0), 1147))->text(),
              "Enable confirm when exit");
}

TEST_F(OptionsSheet, ResetSitsAtTheLeftWithTheSizeOfOk) {
    StartWith();
    CQBPropertySheet& sheet = Open(0);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QPushButton* ok = sheet.OkButton();
    QPushButton* reset = sheet.ResetButton();
    EXPECT_EQ(reset->text(), "Reset");
    EXPECT_EQ(GetDlgCtrlID(reset), 325);
    // Reset is held at x = 5 in the row of OK. The same check follows a resize, because OK moves
    // with the window and Reset has to follow it.
    EXPECT_EQ(reset->geometry(), QRect(QPoint(5, ok->y()), ok->size()));
    EXPECT_LT(reset->geometry().right(), ok->x());
    EXPECT_LT(ok->x(), sheet.CancelButton()->x());
    sheet.resize(700, 500);
    // Lets the new layout take effect before the buttons are measured again.
    QCoreApplication::processEvents();
    EXPECT_EQ(reset->geometry(), QRect(QPoint(5, ok->y()), ok->size()));
    EXPECT_TRUE(sheet.grab().save(GrabFile("options-sheet.png")));
}

TEST_F(OptionsSheet, AFailedWriteGivesOneErrorBoxAndTheSheetCloses) {
    StartWith();
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxHook([&boxes](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
    // Makes each write to a settings file fail. Two pages are saved below, so several writes fail,
    // yet only one box may appear.
    SetProfileWriteHook([](const QString&) { return false; });
    CQBPropertySheet& sheet = Open(0);
    m_sheet->SetActivePage(1);
    sheet.show();
    Ok();
    // Both hooks are cleared before the assertions. ASSERT_EQ returns at once on failure and would
    // leave a hook behind that refers to the local boxes.
    SetProfileWriteHook({});
    SetMessageBoxHook({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(File()));
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // What the pages gave theSettings stays.
    EXPECT_EQ(theSettings.m_nTabStyle, 0);
}

TEST_F(OptionsSheet, ShowOptionsRunsTheSheetUnderTheFrameAtThePage) {
    StartWith();
    int shown = -1;
    // Answers the modal dialog in the user's place, so that ShowOptions returns. If no options
    // sheet turns up, shown keeps its -1 and the test fails.
    SetDialogAnswerer([&shown](QDialog* dialog) {
        if (auto* sheet = qobject_cast<CQBPropertySheet*>(dialog))
            shown = sheet->ActivePage();
        return int(QDialog::Rejected);
    });
    theApp.ShowOptions(9);
    SetDialogAnswerer({});
    EXPECT_EQ(shown, 9);
}

// --- GetSettingString ---

TEST_F(OptionsSheet, GetSettingStringReadsTheUserFile) {
    StartWith("[General]\n[Sample]\nHome=abc\nLong=" + QByteArray(600, 'x') + "\n");
    EXPECT_EQ(theApp.GetSettingString("Sample", "Home", "d"), "abc");
    EXPECT_EQ(theApp.GetSettingString("Sample", "Missing", "d"), "d");
    const QString none = theApp.GetSettingString("Sample", "Missing");
    // Checked apart from the comparison below, because Qt treats a null and an empty string as
    // equal there.
    EXPECT_FALSE(none.isNull());
    EXPECT_EQ(none, "");
    // Values are cut at 520 characters: of the 600 in the file the last 80 are dropped without an
    // error.
    EXPECT_EQ(theApp.GetSettingString("Sample", "Long"), QString(520, 'x'));
}

} // namespace
