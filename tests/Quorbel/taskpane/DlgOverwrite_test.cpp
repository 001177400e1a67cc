// The export's overwrite question driven by mouse and keys on Qt's offscreen platform, and the
// folder choice through the picker's hook.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "Quorbel/taskpane/CDlgOverwrite.h"
#include "Quorbel/taskpane/CFolderDialog.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "Quorbel/ui/ModalDialog.h"
#include "platform/WinTypes.h"
#include "platform/shell/FolderPicker.h"
#include "support/ScopedLanguage.h"

namespace {

// Drives the real dialog through DoModal while a test-supplied function plays the user, then
// compares DoModal's return with the choice left in m_nChoice. The answerer and the overwrite hook
// are set through free functions, so they outlive any one dialog.
class DlgOverwriteTest : public ::testing::Test {
protected:
    // Ask's answerer captures its arguments by reference, so it must not stay installed after the
    // test. An empty function clears each of the two.
    void TearDown() override {
        SetDialogAnswerer({});
        SetOverwriteHook({});
    }
    // Runs the question for path with the user played by act; the shown title is kept.
    int Ask(const QString& path, const std::function<void(CDlgOverwrite&)>& act) {
        // The answerer has to be in place before DoModal, which hands it the dialog built here;
        // that makes the downcast inside it valid.
        CDlgOverwrite dialog(path);
        SetDialogAnswerer([&](QDialog* shown) {
            shown->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
            auto* question = static_cast<CDlgOverwrite*>(shown);
            m_title = question->TitleLabel()->text();
            act(*question);
            // Each act must close the dialog before it returns, or the result read on the next
            // line would not be the user's answer.
            EXPECT_FALSE(shown->isVisible());
            return shown->result();
        });
        const int result = dialog.DoModal();
        // Only Cancel maps to IDCANCEL. Skip also returns IDOK, so a caller has to read m_nChoice
        // to tell it from Replace.
        EXPECT_EQ(result, dialog.m_nChoice == kChoiceCancel ? IDCANCEL : IDOK);
        return dialog.m_nChoice;
    }

    QString m_title;
};

TEST_F(DlgOverwriteTest, EachButtonGivesItsAnswer) {
    // Takes the getter and not a button, because the dialog does not exist yet when the table
    // below is built.
    const auto click = [](QPushButton* (CDlgOverwrite::*button)() const) {
        return [button](CDlgOverwrite& d) { QTest::mouseClick((d.*button)(), Qt::LeftButton); };
    };
    // The keys go to the dialog itself and not to a button, so the Enter row checks the default
    // answer, Replace. Escape and closing the window both count as Cancel.
    const struct {
        const char* what;
        std::function<void(CDlgOverwrite&)> act;
        int choice;
    } rows[] = {
        {"Replace", click(&CDlgOverwrite::ReplaceButton), kChoiceReplace},
        {"Replace All", click(&CDlgOverwrite::ReplaceAllButton), kChoiceReplaceAll},
        {"Skip", click(&CDlgOverwrite::SkipButton), kChoiceSkip},
        {"Cancel", click(&CDlgOverwrite::CancelButton), kChoiceCancel},
        {"Enter", [](CDlgOverwrite& d) { QTest::keyClick(&d, Qt::Key_Return); }, kChoiceReplace},
        {"Escape", [](CDlgOverwrite& d) { QTest::keyClick(&d, Qt::Key_Escape); }, kChoiceCancel},
        {"closing", [](CDlgOverwrite& d) { d.close(); }, kChoiceCancel},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Ask("/a/b/c.jpg", row.act), row.choice) << row.what;
}

TEST_F(DlgOverwriteTest, TheQuestionNamesTheFileWithoutItsFolder) {
    Ask("/a/b/c.jpg", [](CDlgOverwrite& d) { d.close(); });
    EXPECT_EQ(m_title, "The file 'c.jpg' already exists");
    EXPECT_FALSE(m_title.contains("/a/b"));
}

TEST_F(DlgOverwriteTest, CaptionButtonsAndQuestionComeFromTheLanguageFile) {
    // Control texts are keyed by control id and %s receives the file name. Skip has no entry here,
    // so it must keep its built-in text.
    const ScopedLanguage language("[DLG_OVERWRITE]\nCAPTION=Datei ersetzen\n1036=Alle ersetzen\n"
                                  "ID_TITLE=Die Datei '%s' gibt es schon\n");
    ASSERT_TRUE(language.Ok());
    QString caption;
    QString replaceAll;
    // The texts are copied while the question is up, since Ask's dialog is destroyed when Ask
    // returns.
    Ask("/a/b/c.jpg", [&](CDlgOverwrite& d) {
        caption = d.windowTitle();
        replaceAll = d.ReplaceAllButton()->text();
        EXPECT_EQ(d.SkipButton()->text(), "Skip");
        d.close();
    });
    EXPECT_EQ(caption, "Datei ersetzen");
    EXPECT_EQ(replaceAll, "Alle ersetzen");
    EXPECT_EQ(m_title, "Die Datei 'c.jpg' gibt es schon");
}

TEST_F(DlgOverwriteTest, TheHookAnswersWithoutAWindow) {
    // Fails the test if the hook does not take the question before a window is needed.
    SetDialogAnswerer([](QDialog*) {
        ADD_FAILURE() << "the dialog was shown";
        return int(QDialog::Rejected);
    });
    QString asked;
    SetOverwriteHook([&](const QString& path) {
        asked = path;
        return int(kChoiceSkip);
    });
    CDlgOverwrite dialog("/a/b/c.jpg");
    // Constructing the dialog asks nothing; the hook runs in DoModal and receives the full path,
    // not just the name shown in the title.
    EXPECT_EQ(dialog.m_nChoice, kChoiceNone);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nChoice, kChoiceSkip);
    EXPECT_EQ(asked, "/a/b/c.jpg");
}

class FolderDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override { SetFolderPickerHook({}); }
    QTemporaryDir m_dir;
};

TEST_F(FolderDialogTest, ACancelLeavesTheStartingFolder) {
    FolderPickerRequest asked;
    SetFolderPickerHook([&](const FolderPickerRequest& request) {
        // The request is copied so that it can be inspected after the picker call has ended.
        asked = request;
        // A null string is the picker's cancel, so the folder given to the constructor must
        // survive.
        return QString();
    });
    CFolderDialog dialog(m_dir.path());
    EXPECT_EQ(dialog.GetFolder(), m_dir.path());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetFolder(), m_dir.path());
    EXPECT_EQ(asked.initialFolder, m_dir.path());
    EXPECT_EQ(asked.title, "Browse");
}

TEST_F(FolderDialogTest, TheChosenFolderComesBackCleanedAndAbsolute) {
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("albums/2019"));
    // The dot is dropped, "2019/.." cancels out and the trailing slash goes, which leaves
    // "/albums/2019" under the temporary folder.
    SetFolderPickerHook([&](const FolderPickerRequest&) { return m_dir.path() + "/albums/./2019/../2019/"; });
    CFolderDialog dialog(m_dir.path());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFolder(), m_dir.path() + "/albums/2019");
}

TEST_F(FolderDialogTest, TheCaptionComesFromTheLanguageFile) {
    const ScopedLanguage language("[DLG_FOLDER]\nCAPTION=Ordner wählen\n");
    ASSERT_TRUE(language.Ok());
    QString title;
    // The title is read from the request before the cancel, so no folder has to be chosen for this
    // check.
    SetFolderPickerHook([&](const FolderPickerRequest& request) {
        title = request.title;
        return QString();
    });
    CFolderDialog(m_dir.path()).DoModal();
    EXPECT_EQ(title, QString::fromUtf8("Ordner wählen"));
}

} // namespace
