// The save-changes prompt: each answer, "Never ask again", and a Cancel that writes nothing.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Quorbel/shell/CDlgSaveCtl.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/ModalDialog.h"
#include "platform/Controls.h"
#include "platform/ProfileFile.h"

namespace {

class SavePromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedPaths = {theApp.ProgramFolder(), theApp.LocalDataRoot(), theApp.Owner(), theApp.Name(),
                      theApp.Version()};
        theApp.SetUpPaths(dir.path(), dir.path(), "Halvenor", "Quorbel", "1.0");
    }
    void TearDown() override {
        SetDialogAnswerer({});
        theApp.SetUpPaths(savedPaths[0], savedPaths[1], savedPaths[2], savedPaths[3], savedPaths[4]);
    }
    // Plays the user: ticks "Never ask again" when asked, then presses the button.
    void Answer(int buttonId, bool neverAsk) {
        SetDialogAnswerer([this, buttonId, neverAsk](QDialog* dialog) {
            // Counted so that a test can tell a question answered silently from one that was
            // shown.
            ++prompts;
            qobject_cast<QCheckBox*>(GetDlgItem(dialog, CDlgSaveCtl::kNeverAskId))->setChecked(neverAsk);
            qobject_cast<QAbstractButton*>(GetDlgItem(dialog, buttonId))->click();
            // The code that the button's handler left in the dialog, not one chosen by the test.
            return dialog->result();
        });
    }
    // -1 marks a missing key, as no stored value expected here is negative.
    int Stored(const char* key) const { return GetPrivateProfileInt("Save", key, -1, theApp.SavingFile()); }

    QTemporaryDir dir;
    QStringList savedPaths;
    int prompts = 0;
};

TEST_F(SavePromptTest, EachButtonGivesItsAnswerAndStoresIt) {
    const struct {
        const char* name;
        int buttonId;
        int answer;
    } cases[] = {{"Save", 1, CDlgSaveCtl::kSave},
                 {"Save As", 1036, CDlgSaveCtl::kSaveAs},
                 {"Discard", 1029, CDlgSaveCtl::kDiscard}};
    for (const auto& c : cases) {
        Answer(c.buttonId, false);
        EXPECT_EQ(CDlgSaveCtl::Ask(nullptr), c.answer) << c.name;
        EXPECT_EQ(Stored("Show"), 1) << c.name;
        EXPECT_EQ(Stored("Opt"), c.answer) << c.name;
    }
}

TEST_F(SavePromptTest, NeverAskAgainAnswersLaterQuestionsSilently) {
    Answer(1029, true);
    EXPECT_EQ(CDlgSaveCtl::Ask(nullptr), CDlgSaveCtl::kDiscard);
    EXPECT_EQ(Stored("Show"), 0);
    // With "Show" at 0 the answer comes from the stored choice, so the count of prompts stays at
    // 1.
    EXPECT_EQ(CDlgSaveCtl::Ask(nullptr), CDlgSaveCtl::kDiscard);
    EXPECT_EQ(prompts, 1);
}

TEST_F(SavePromptTest, CancelWritesNothing) {
    // The box is ticked as well, so this also shows that Cancel drops the tick.
    Answer(2, true);
    EXPECT_EQ(CDlgSaveCtl::Ask(nullptr), CDlgSaveCtl::kCancel);
    EXPECT_FALSE(QFile::exists(theApp.SavingFile()));
}

} // namespace
