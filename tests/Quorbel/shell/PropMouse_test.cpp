// The Mouse Control page: building gestures from the links, binding, deleting and saving sets.
#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "OptionsSheetFixture.h"
#include "Quorbel/shell/CPropMouse.h"
#include "Quorbel/ui/CTaskButton.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"

namespace {

// Fixture for the page at sheet index 2. The picker and the message box hook are set through calls
// that outlive one test, so TearDown clears both before the base class takes the sheet down; the
// hook made by Answer() holds this fixture's pointer and must not stay behind.
class PropMouse : public OptionsSheetFixture {
protected:
    void TearDown() override {
        CPropMouse::SetCommandPicker({});
        SetMessageBoxHook({});
        OptionsSheetFixture::TearDown();
    }
    // The first call opens the sheet, later calls return the same page and only set its size
    // again. StartWith() therefore has to run before it, or the page would be built without the
    // test's settings text.
    CPropMouse& Page() {
        if (!m_sheet)
            Open(2);
        CPropMouse& page = PageAt<CPropMouse>(2);
        page.resize(400, 360);
        return page;
    }
    // The ASSERT leaves this helper only, not the calling test: a missing link is reported and the
    // test runs on.
    void Click(int id) {
        auto* link = qobject_cast<QAbstractButton*>(GetDlgItem(&Page(), id));
        ASSERT_TRUE(link);
        QTest::mouseClick(link, Qt::LeftButton);
    }
    bool Enabled(int id) { return GetDlgItem(&Page(), id)->isEnabled(); }
    // Writes a row as its moves, "=", and the command id kept in the item's user data. "U=32833"
    // is a bound gesture, "U=0" one without a command, and "=0" a new row with neither.
    QStringList Rows() {
        QStringList rows;
        for (int i = 0; i < Page().List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = Page().List()->topLevelItem(i);
            rows << row->text(0) + "=" + row->data(0, Qt::UserRole).toString();
        }
        return rows;
    }
    // Clears first, so the given indexes become the whole selection and not an addition to the
    // previous one.
    void Select(QList<int> rows) {
        QTreeWidget* list = Page().List();
        list->clearSelection();
        for (int row : rows)
            list->topLevelItem(row)->setSelected(true);
    }
    // Sets the reply for the message boxes that follow. The texts collect in questions across
    // calls, so a test can switch from no to yes and still count every question asked.
    int Answer(int answer) {
        SetMessageBoxHook([this, answer](const MessageBoxRequest& request) {
            questions << request.text;
            return answer;
        });
        return answer;
    }
    QStringList questions;
};

// Set B holds three gestures and an empty N3 as its end; set V holds one and an empty N1.
// RMouseGesture=0 belongs to V alone, so B takes its default for that key, which the saving tests
// rely on.
const QByteArray kThree = "[General]\n[MouseGestureB]\nN0=U\nC0=32833\nN1=DR\nC1=32866\nN2=L\nC2=57600\nN3=\n"
                          "[MouseGestureV]\nN0=R\nC0=33001\nN1=\nRMouseGesture=0\n";

TEST_F(PropMouse, UTwiceGivesOneU) {
    StartWith();
    Page();
    Click(CPropMouse::kNew);
    Click(CPropMouse::kUp);
    Click(CPropMouse::kUp);
    // The second click repeats the last move and is dropped, so the row reads U and not UU.
    EXPECT_EQ(Rows(), QStringList{"U=0"});
    EXPECT_EQ(Page().List()->topLevelItem(0)->text(1), "None");
}

TEST_F(PropMouse, FourMovesDisableTheMoveLinksUntilX) {
    StartWith();
    Page();
    Click(CPropMouse::kNew);
    // No two neighbouring moves are equal here, so none of the four clicks is dropped as a repeat
    // and the row reaches its limit.
    for (int id : {CPropMouse::kUp, CPropMouse::kRight, CPropMouse::kUp, CPropMouse::kLeft})
        Click(id);
    EXPECT_EQ(Rows(), QStringList{"URUL=0"});
    for (int id : {CPropMouse::kUp, CPropMouse::kLeft, CPropMouse::kDown, CPropMouse::kRight})
        EXPECT_FALSE(Enabled(id));
    EXPECT_TRUE(Enabled(CPropMouse::kBack));
    // Takes off the last move only: URUL becomes URU, and with three moves there is room for a
    // fourth again.
    Click(CPropMouse::kBack);
    EXPECT_EQ(Rows(), QStringList{"URU=0"});
    EXPECT_TRUE(Enabled(CPropMouse::kDown));
    // Without a selection the links keep their state.
    Click(CPropMouse::kLeft);
    // The click before this made the row four moves long again, which disabled the links; losing
    // the selection must not enable them.
    Page().List()->clearSelection();
    EXPECT_FALSE(Enabled(CPropMouse::kUp));
}

TEST_F(PropMouse, XOnAnEmptyRowLeavesItEmpty) {
    StartWith();
    Page();
    Click(CPropMouse::kNew);
    Click(CPropMouse::kBack);
    EXPECT_EQ(Rows(), QStringList{"=0"});
}

TEST_F(PropMouse, NewGoesAfterTheFirstSelectedRowOrAtTheEnd) {
    StartWith(kThree);
    Page();
    // With rows 0 and 2 selected the first one counts: the new row lands at index 1, between U and
    // DR, and becomes the sole selection.
    Select({0, 2});
    Click(CPropMouse::kNew);
    EXPECT_EQ(Rows(), (QStringList{"U=32833", "=0", "DR=32866", "L=57600"}));
    ASSERT_EQ(Page().List()->selectedItems().size(), 1);
    EXPECT_EQ(Page().List()->selectedItems()[0], Page().List()->topLevelItem(1));
    Page().List()->clearSelection();
    Click(CPropMouse::kNew);
    EXPECT_EQ(Rows().last(), "=0");
}

TEST_F(PropMouse, ActionBindsTheChosenCommandOfTheSetsMenu) {
    StartWith();
    int asked = 0;
    // Stands in for the menu the user would pick from. It notes which menu the page asked for and
    // hands back a command id and its text; returning true means a choice was made.
    CPropMouse::SetCommandPicker([&asked](QWidget*, int menuId, UINT& id, QString& text) {
        asked = menuId;
        id = 32833;
        text = "Refresh";
        return true;
    });
    Page();
    Click(CPropMouse::kNew);
    Click(CPropMouse::kAction);
    EXPECT_EQ(asked, 128);
    // A command can be bound before the row has any move, hence the empty text before "=".
    EXPECT_EQ(Rows(), QStringList{"=32833"});
    EXPECT_EQ(Page().List()->topLevelItem(0)->text(1), "Refresh");
    // The second set asks for another menu, 130 where the first asked for 128. The change of set
    // also empties the list, so a new row is needed before binding.
    Page().SetList()->setCurrentIndex(1);
    Click(CPropMouse::kNew);
    Click(CPropMouse::kAction);
    EXPECT_EQ(asked, 130);
}

TEST_F(PropMouse, DeleteAsksOnceAndRemovesTheSelectedRows) {
    StartWith("[General]\n[MouseGestureB]\nN0=U\nC0=1\nN1=D\nC1=2\nN2=L\nC2=3\nN3=R\nC3=4\nN4=UD\nC4=5\n");
    Page();
    Answer(IDNO);
    Select({1, 2, 3});
    Click(CPropMouse::kDelete);
    EXPECT_EQ(Rows().size(), 5);
    Answer(IDYES);
    // The refusal left rows 1 to 3 selected, so this click acts on the same three without
    // selecting them again.
    Click(CPropMouse::kDelete);
    EXPECT_EQ(Rows(), (QStringList{"U=1", "UD=5"}));
    // Two clicks gave two questions although three rows were selected: the page asks per click,
    // not per row.
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], "Are you sure you want to delete the selected item(s)?");
    // The row after the deleted block takes the selection: UD moves from index 4 to 1.
    ASSERT_EQ(Page().List()->selectedItems().size(), 1);
    EXPECT_EQ(Page().List()->selectedItems()[0]->text(0), "UD");
}

TEST_F(PropMouse, TheSetsComeFromTheLanguageFile) {
    // The file holds a backslash and an n, not a line break; the page splits the value there, so
    // index 1 is the second part.
    StartWith("[General]\n", "[QUORBEL]\n[DLG_MOUSEGESTURE]\n1004=Browsing\\nViewing\n");
    EXPECT_EQ(Page().SetList()->itemText(1), "Viewing");
}

TEST_F(PropMouse, WithoutLanguageTextsTheSetsAreBuiltIn) {
    StartWith();
    EXPECT_EQ(Page().SetList()->itemText(0), "Browse mode");
    EXPECT_EQ(Page().SetList()->itemText(1), "Image mode");
}

TEST_F(PropMouse, ThreeGesturesSaveAsNAndCKeysWithAnEmptyEnd) {
    StartWith(kThree);
    Page();
    EXPECT_EQ(Rows(), (QStringList{"U=32833", "DR=32866", "L=57600"}));
    Ok();
    EXPECT_EQ(Key("MouseGestureB", "N2"), "L");
    EXPECT_EQ(Key("MouseGestureB", "C2"), "57600");
    EXPECT_EQ(Key("MouseGestureB", "N3"), "");
    // Set B has neither of these keys in kThree; both come out as 1 because that is what the page
    // shows when they are absent.
    EXPECT_EQ(Key("MouseGestureB", "RMouseGesture"), "1");
    EXPECT_EQ(Key("MouseGestureB", "ShowTrail"), "1");
    EXPECT_EQ(apply.calls, QStringList{"ApplyViewColors"});
}

TEST_F(PropMouse, ResetThenOkSavesAnEmptySet) {
    StartWith(kThree);
    Page();
    QTest::mouseClick(m_sheet->ResetButton(), Qt::LeftButton);
    EXPECT_TRUE(Rows().isEmpty());
    Ok();
    // The empty first name marks a set without gestures, and the list in memory is emptied along
    // with it.
    EXPECT_EQ(Key("MouseGestureB", "N0"), "");
    EXPECT_EQ(theSettings.m_gestureList[0].GetCount(), 0);
}

TEST_F(PropMouse, ASetChangeDropsEditsAndOkSavesOnlyTheSetOnShow) {
    StartWith(kThree);
    Page();
    Click(CPropMouse::kNew);
    Click(CPropMouse::kUp);
    // The unsaved row U in the first set is dropped here, without a question.
    Page().SetList()->setCurrentIndex(1);
    EXPECT_EQ(Rows(), QStringList{"R=33001"});
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(GetDlgItem(&Page(), CPropMouse::kEnable))->isChecked());
    // Key names are enough for the comparison: B lacks RMouseGesture and ShowTrail, so saving it
    // by mistake would add them.
    const QString browseBefore = GetPrivateProfileKeys("MouseGestureB", File()).join(",");
    qobject_cast<QAbstractButton*>(GetDlgItem(&Page(), CPropMouse::kTrail))->setChecked(false);
    Ok();
    EXPECT_EQ(GetPrivateProfileKeys("MouseGestureB", File()).join(","), browseBefore);
    EXPECT_EQ(theSettings.m_gestureList[0].GetCount(), 3);
    EXPECT_EQ(Key("MouseGestureV", "ShowTrail"), "0");
    EXPECT_EQ(theSettings.m_nShowTrail[1], 0);
    EXPECT_EQ(theSettings.m_nRMouseGesture[1], 0);
    EXPECT_EQ(theSettings.m_nShowTrail[0], 1);
}

TEST_F(PropMouse, AnEmptyMiddleRowLeavesTheLaterGesturesLoadable) {
    StartWith(kThree);
    Page();
    Select({0});
    Click(CPropMouse::kNew);
    Ok();
    // A fresh list reads the file itself. Had the empty row at index 1 ended the set, fewer than
    // three gestures would come back.
    CGestureList reread;
    reread.SetSettingsFile(File());
    reread.SetSection("MouseGestureB", false);
    ASSERT_EQ(reread.GetCount(), 3);
    EXPECT_EQ(reread.GetAt(2)->m_strName, "L");
}

TEST_F(PropMouse, GesturesAreDrawnAsArrows) {
    StartWith("[General]\n[MouseGestureB]\nN0=URDL\nC0=32833\nN1=LX\nC1=32866\nN2=\n");
    CPropMouse& page = Page();
    m_sheet->show();
    // Rows get their final places once the window is shown, and the pixel checks depend on them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_sheet.get()));
    QTreeWidget* list = page.List();
    const QRect row = list->visualItemRect(list->topLevelItem(0));
    EXPECT_EQ(row.height(), 24);
    const QImage shot = list->viewport()->grab().toImage();
    // The four arrows fill four cells from the left; nothing after them.
    auto blueIn = [&shot](QRect cell) {
        // Counts pixels with strong blue and little red. White or grey has as much red as blue and
        // is left out, so the count tells arrow from background.
        int blue = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                blue += shot.pixelColor(x, y).blue() > 150 && shot.pixelColor(x, y).red() < 120;
        return blue;
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(blueIn(QRect(row.left() + 16 * i, row.top(), 16, 24)), 10) << i;
    // Four cells of 16 pixels end at 64; the next 40 pixels must hold no arrow colour.
    EXPECT_EQ(blueIn(QRect(row.left() + 64, row.top(), 40, 24)), 0);
    // "X" is no move: the second row has one arrow.
    const QRect second = list->visualItemRect(list->topLevelItem(1));
    EXPECT_GT(blueIn(QRect(second.left(), second.top(), 16, 24)), 10);
    EXPECT_EQ(blueIn(QRect(second.left() + 16, second.top(), 40, 24)), 0);
    EXPECT_TRUE(page.grab().save(GrabFile("options-mouse-gestures.png")));
}

} // namespace
