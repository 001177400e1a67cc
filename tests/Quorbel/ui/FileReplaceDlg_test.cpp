// The conflict dialog driven by key and mouse on Qt's offscreen platform, its identity test of two
// files and the conflict names.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include "Quorbel/ui/CFileReplaceDlg.h"
#include "Quorbel/ui/FileConflicts.h"
#include "Quorbel/ui/ModalDialog.h"
#include "platform/MessageBox.h"

namespace {

// Gives each test its own temporary folder and stands in for the user. Message boxes go to a hook
// that records their text in boxes and answers IDOK, so none waits for a click; Ask() plays the
// dialog itself.
class FileReplaceDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        SetMessageBoxHook([this](const MessageBoxRequest& box) {
            boxes << box.text;
            return IDOK;
        });
    }
    // The hooks are set through free functions and their lambdas capture the fixture or a test's
    // locals, so they must be cleared before those go away.
    void TearDown() override {
        SetDialogAnswerer({});
        SetMessageBoxHook({});
        SetFileReplaceHook({});
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Gives files one fixed modification time unless told otherwise, so that two files of equal
    // size also agree in time. The time is set after close(), because flushing the buffered bytes
    // would stamp the file anew.
    void Put(const QString& name, const QByteArray& content, qint64 time = 1000000000) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        struct utimbuf times {
            time, time
        };
        ASSERT_EQ(::utime(QFile::encodeName(Path(name)).constData(), &times), 0);
    }
    void Picture(const QString& name, int width, int height, qint64 time = 1000000000) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(Path(name), "BMP"));
        struct utimbuf times {
            time, time
        };
        ASSERT_EQ(::utime(QFile::encodeName(Path(name)).constData(), &times), 0);
    }
    // Runs the dialog for a.txt onto existing.txt with the user played by act.
    int Ask(CFileReplaceDlg& dialog, const std::function<void(CFileReplaceDlg&)>& act) {
        // Both files are written again on each call, so one dialog can be asked twice in a test.
        // Their contents are 8 and 3 bytes long, so the pair differs in size.
        Put("a.txt", "incoming");
        Put("existing.txt", "old");
        EXPECT_TRUE(dialog.SetFiles(Path("a.txt"), Path("existing.txt")));
        // The answerer takes the place of the user during DoModal(): it shows the dialog, waits
        // for the window to be exposed so that keys and clicks reach it, runs act and hands back
        // the result. It holds act by reference and so may run only while this call lasts.
        SetDialogAnswerer([&](QDialog* shown) {
            shown->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
            act(*static_cast<CFileReplaceDlg*>(shown));
            return shown->result();
        });
        dialog.DoModal();
        return dialog.m_nChoice;
    }
    // Triggers the menu action whose commandId property matches, without opening the menu. When no
    // action matches nothing happens, and the caller sees a wrong choice instead of an error here.
    static void Choose(QToolButton* button, int command) {
        for (QAction* action : button->menu()->actions())
            if (action->property("commandId").toInt() == command)
                action->trigger();
    }

    QTemporaryDir m_dir;
    QStringList boxes;
};

TEST_F(FileReplaceDlgTest, EnterGivesReplaceTheDefault) {
    CFileReplaceDlg dialog;
    EXPECT_EQ(Ask(dialog, [](CFileReplaceDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }), kChoiceReplace);
    EXPECT_EQ(dialog.NameEdit()->text(), "existing.txt");
    // Only the stem is selected, so typing over the selection keeps the .txt ending.
    EXPECT_EQ(dialog.NameEdit()->selectedText(), "existing");
}

TEST_F(FileReplaceDlgTest, ButtonFacesAndMenuItemsGiveTheirAnswers) {
    struct Row {
        const char* what;
        std::function<void(CFileReplaceDlg&)> act;
        int choice;
    };
    const std::vector<Row> rows{
        {"Replace face",
         [](CFileReplaceDlg& d) { QTest::mouseClick(d.ReplaceButton(), Qt::LeftButton, {}, QPoint(8, 8)); },
         kChoiceReplace},
        {"Replace All",
         [](CFileReplaceDlg& d) { Choose(d.ReplaceButton(), CFileReplaceDlg::ID_REPLACE_ALL); },
         kChoiceReplaceAll},
        {"Skip face",
         [](CFileReplaceDlg& d) { QTest::mouseClick(d.SkipButton(), Qt::LeftButton, {}, QPoint(8, 8)); },
         kChoiceSkip},
        {"Skip All", [](CFileReplaceDlg& d) { Choose(d.SkipButton(), CFileReplaceDlg::ID_SKIP_ALL); },
         kChoiceSkipAll},
        {"Skip Identical",
         [](CFileReplaceDlg& d) { Choose(d.SkipButton(), CFileReplaceDlg::ID_SKIP_IDENTICAL); },
         kChoiceSkipIdentical},
        {"Rename New", [](CFileReplaceDlg& d) { Choose(d.RenameButton(), CFileReplaceDlg::ID_RENAME_NEW); },
         kChoiceRenameNew},
        {"Rename New All",
         [](CFileReplaceDlg& d) { Choose(d.RenameButton(), CFileReplaceDlg::ID_RENAME_NEW_ALL); },
         kChoiceRenameNewAll},
        {"Rename Old", [](CFileReplaceDlg& d) { Choose(d.RenameButton(), CFileReplaceDlg::ID_RENAME_OLD); },
         kChoiceRenameOld},
        {"Rename Old All",
         [](CFileReplaceDlg& d) { Choose(d.RenameButton(), CFileReplaceDlg::ID_RENAME_OLD_ALL); },
         kChoiceRenameOldAll},
        {"Cancel", [](CFileReplaceDlg& d) { QTest::mouseClick(d.CancelButton(), Qt::LeftButton); },
         kChoiceCancel},
        {"Escape", [](CFileReplaceDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, kChoiceCancel},
    };
    // A new dialog for each row keeps one answer from leaking into the next, and the hidden window
    // afterwards shows that the answer also closed it.
    for (const Row& row : rows) {
        CFileReplaceDlg dialog;
        EXPECT_EQ(Ask(dialog, row.act), row.choice) << row.what;
        EXPECT_FALSE(dialog.isVisible()) << row.what;
    }
}

TEST_F(FileReplaceDlgTest, TypingANameTurnsRenameIntoAPlainButtonAndAnExistingNameKeepsTheDialogOpen) {
    CFileReplaceDlg dialog;
    const int choice = Ask(dialog, [this](CFileReplaceDlg& d) {
        EXPECT_TRUE(d.RenameButton()->isVisible());
        EXPECT_FALSE(d.PlainRenameButton()->isVisible());
        d.NameEdit()->setFocus();
        // The whole text is selected before typing because the dialog preselects only the stem:
        // typing a.txt over "existing" alone would give a.txt.txt.
        d.NameEdit()->selectAll();
        QTest::keyClicks(d.NameEdit(), "a.txt");
        EXPECT_FALSE(d.RenameButton()->isVisible());
        EXPECT_TRUE(d.PlainRenameButton()->isVisible());
        QTest::mouseClick(d.PlainRenameButton(), Qt::LeftButton);
        // a.txt exists there: the message, and the dialog stays with the stem selected.
        EXPECT_EQ(boxes.size(), 1);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.NameEdit()->selectedText(), "a");
        d.NameEdit()->selectAll();
        // Another case is another name.
        QTest::keyClicks(d.NameEdit(), "EXISTING.txt");
        EXPECT_FALSE(d.RenameButton()->isVisible());
        d.NameEdit()->selectAll();
        QTest::keyClicks(d.NameEdit(), "existing.txt");
        // The comparison is with the current text, not with whether something was typed: going
        // back to the original name brings the menu button back.
        EXPECT_TRUE(d.RenameButton()->isVisible());
        d.NameEdit()->selectAll();
        QTest::keyClicks(d.NameEdit(), "fresh.txt");
        QTest::keyClick(d.NameEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(choice, kChoiceRename);
    EXPECT_EQ(dialog.m_strNewName, "fresh.txt");
}

// Enter after a typed name renames even when the dialog is not the active window (a message box
// closed on a display without a window manager leaves none active).
TEST_F(FileReplaceDlgTest, EnterAfterATypedNameRenamesWhileTheWindowIsInactive) {
    CFileReplaceDlg dialog;
    QWidget other;
    const int choice = Ask(dialog, [&](CFileReplaceDlg& d) {
        d.NameEdit()->setFocus();
        d.NameEdit()->selectAll();
        QTest::keyClicks(d.NameEdit(), "fresh.txt");
        other.show();
        QApplication::setActiveWindow(&other);
        ASSERT_FALSE(d.isActiveWindow());
        QTest::keyClick(d.NameEdit(), Qt::Key_Return);
        // If Enter did nothing, the dialog is still open; cancelling it lets the test end with
        // kChoiceCancel and fail on the choice below.
        if (d.isVisible())
            QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(choice, kChoiceRename);
    EXPECT_EQ(dialog.m_strNewName, "fresh.txt");
}

TEST_F(FileReplaceDlgTest, TheAnswerLastsFromOneConflictToTheNext) {
    CFileReplaceDlg dialog;
    EXPECT_EQ(Ask(dialog, [](CFileReplaceDlg& d) { Choose(d.SkipButton(), CFileReplaceDlg::ID_SKIP_ALL); }),
              kChoiceSkipAll);
    // The same dialog object is asked again, so Skip All from the first conflict must not survive
    // as the answer to the second.
    EXPECT_EQ(Ask(dialog, [](CFileReplaceDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }), kChoiceReplace);
    // A file cannot conflict with itself: SetFiles() refuses the pair and leaves the paths of the
    // last accepted one in place.
    EXPECT_FALSE(dialog.SetFiles(Path("a.txt"), Path("a.txt")));
    EXPECT_EQ(dialog.m_strTargetPath, Path("existing.txt"));
}

TEST_F(FileReplaceDlgTest, ATypedNameNoFileMayTakeKeepsTheDialogOpenWithItsReason) {
    // The dialog has to reject each name with exactly one message. The name ../b.jpg breaks two
    // rules, and its row fixes that the leading dot is reported before the slash. The row of 256
    // letters is one byte over the limit of 255. An empty selected entry means that the whole text
    // is expected to be selected.
    const struct {
        QString name;
        const char* message;
        const char* selected;
    } rows[] = {
        {"a/b.jpg", "cannot begin with a blank or contain", "a/b"},
        {"a:b.jpg", "cannot begin with a blank or contain", "a:b"},
        {"../b.jpg", "cannot be empty or begin with a dot", "../b"},
        {"", "cannot be empty or begin with a dot", ""},
        {QString(256, u'x'), "at most 255 bytes", ""},
        {"a.txt", "already exists", "a"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        boxes.clear();
        CFileReplaceDlg dialog;
        QString selected;
        const int choice = Ask(dialog, [&](CFileReplaceDlg& d) {
            d.NameEdit()->setFocus();
            d.NameEdit()->selectAll();
            // Typing an empty string sends no keys, so the old name has to be removed by Backspace
            // for the row with the empty name.
            QTest::keyClick(d.NameEdit(), Qt::Key_Backspace);
            QTest::keyClicks(d.NameEdit(), row.name);
            QTest::mouseClick(d.PlainRenameButton(), Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.NameEdit()->hasFocus());
            selected = d.NameEdit()->selectedText();
            QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(choice, kChoiceCancel);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(row.message)) << boxes[0].toStdString();
        // The stem is selected; with no dot, the whole text.
        const QString stem = QString::fromUtf8(row.selected);
        EXPECT_EQ(selected, stem.isEmpty() ? row.name : stem);
    }
}

// Linux keeps "Photos/a.jpg" and "photos/a.jpg" as two files; one file under two names is one.
TEST_F(FileReplaceDlgTest, PathsDifferingInCaseAreTwoFilesAndAHardLinkIsOne) {
    ASSERT_TRUE(QDir().mkpath(Path("Photos")));
    ASSERT_TRUE(QDir().mkpath(Path("photos")));
    // The contents are 3 and 12 bytes long while the times are equal, so size is what tells the
    // two files apart.
    Put("Photos/a.jpg", "one");
    Put("photos/a.jpg", "another size");
    ASSERT_EQ(::link(QFile::encodeName(Path("Photos/a.jpg")).constData(),
                     QFile::encodeName(Path("link.jpg")).constData()),
              0);
    CFileReplaceDlg dialog;
    EXPECT_TRUE(dialog.SetFiles(Path("Photos/a.jpg"), Path("photos/a.jpg")));
    EXPECT_FALSE(CFileReplaceDlg::IsSameFile(Path("Photos/a.jpg"), Path("photos/a.jpg")));
    EXPECT_FALSE(dialog.SetFiles(Path("Photos/a.jpg"), Path("link.jpg")));
    EXPECT_EQ(dialog.m_strTargetPath, Path("photos/a.jpg"));
    EXPECT_TRUE(CFileReplaceDlg::IsSameFile(Path("Photos/a.jpg"), Path("link.jpg")));

    // A copy of one onto the other asks, also when identical files are to be skipped.
    for (const int preset : {int(kChoiceNone), int(kChoiceSkipIdentical)}) {
        int asked = 0;
        SetFileReplaceHook([&](const QString&, const QString&, QString&) {
            ++asked;
            return int(kChoiceReplace);
        });
        CFileReplaceDlg conflict;
        // The preset plays an answer kept from an earlier conflict. With kChoiceSkipIdentical the
        // question is still put, because the sizes differ and the files are therefore not
        // identical.
        conflict.m_nChoice = preset;
        QString target = Path("photos/a.jpg");
        bool replace = false;
        EXPECT_EQ(SettleFileConflict(conflict, Path("Photos/a.jpg"), target, replace),
                  ConflictOutcome::Proceed)
            << preset;
        EXPECT_EQ(asked, 1) << preset;
        EXPECT_TRUE(replace) << preset;
        EXPECT_EQ(target, Path("photos/a.jpg"));
    }
}

// Covers each fact in turn: longer.txt differs in size, later.txt is 500 seconds younger, and
// q.bmp has the width and height of p1.bmp exchanged. The row for missing.txt, and that for
// ONE.TXT where case matters, fix the answer for a target that is not there: it counts as the
// same.
TEST_F(FileReplaceDlgTest, IsSameFileComparesSizeTimeAndPictureFacts) {
    Put("one.txt", "same");
    Put("two.txt", "same");
    Put("longer.txt", "same, longer");
    Put("later.txt", "same", 1000000500);
    Picture("p1.bmp", 20, 10);
    Picture("p2.bmp", 20, 10);
    Picture("q.bmp", 10, 20);
    struct Row {
        const char* source;
        const char* target;
        bool same;
    };
    for (const Row& row : std::vector<Row>{{"one.txt", "two.txt", true},
                                           {"one.txt", "ONE.TXT", true},
                                           {"one.txt", "missing.txt", true},
                                           {"one.txt", "longer.txt", false},
                                           {"one.txt", "later.txt", false},
                                           {"p1.bmp", "p2.bmp", true},
                                           {"p1.bmp", "q.bmp", false}})
        EXPECT_EQ(CFileReplaceDlg::IsSameFile(Path(row.source), Path(row.target)), row.same)
            << row.source << " / " << row.target;
}

TEST_F(FileReplaceDlgTest, ConflictNamesCountFromOneAndKeepTheirFolder) {
    Put("a.jpg", "a");
    Put("README", "r");
    EXPECT_EQ(RenameNewName(Path("a.jpg")), Path("a (1).jpg"));
    Put("a (1).jpg", "a");
    EXPECT_EQ(RenameNewName(Path("a.jpg")), Path("a (2).jpg"));
    // A name without a dot still gets one after the number, since the separator stays when the
    // extension is empty.
    EXPECT_EQ(RenameNewName(Path("README")), Path("README (1)."));
    // With false the number is there from the start; with true the plain (Original) name is tried
    // first and numbering begins at 1 only once that name is taken.
    EXPECT_EQ(RenameOldName(Path("a.jpg"), false), Path("a (Original) (1).jpg"));
    EXPECT_EQ(RenameOldName(Path("a.jpg"), true), Path("a (Original).jpg"));
    Put("a (Original).jpg", "o");
    EXPECT_EQ(RenameOldName(Path("a.jpg"), true), Path("a (Original) (1).jpg"));
    ASSERT_TRUE(QDir().mkpath(Path("album")));
    // A folder name that is free comes back unchanged, so album becomes album (1) while other
    // stays as it is.
    EXPECT_EQ(FreeFolderName(m_dir.path(), "album"), Path("album (1)"));
    EXPECT_EQ(FreeFolderName(m_dir.path(), "other"), Path("other"));
}

} // namespace
