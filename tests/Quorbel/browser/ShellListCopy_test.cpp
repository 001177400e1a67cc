// Copy and move of the file list over real folders and a real catalogue in a temporary folder:
// the conflict answers in order, merges, refusals, failures half-way and the catalogue data of
// the copies.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QProgressDialog>
#include <QTest>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utime.h>
#include <vector>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/CatalogueFixture.h"
#include "Quorbel/shell/QuorbelServices.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "platform/MessageBox.h"
#include "platform/shell/SafeFile.h"
#include "support/RawNames.h"

namespace {

// Runs copies and moves of the file list between two temporary folders with a real catalogue
// behind them, and compares whole folder trees before and after. Each place where the program
// would ask the user is replaced by a hook: conflict questions take their answers from a queue,
// message boxes are noted and answered at once, and write or rename hooks make a file operation
// fail at a chosen point. A test writes its files, browses the list, fills the queue and then
// pastes. The hooks are set before the list is made and removed after it is gone.
class Services : public QuorbelServices {
public:
    QString GetNewDocTitle() override { return QStringLiteral("Untitled"); }
};

// The list without a thumbnail worker; the image mode and the neighbour shown are recorded.
class CopyList : public CShellListCtrl {
public:
    // Returned by WorkViewMode; a test sets 2 to stand for the image mode.
    int mode = 1;
    QStringList shown;

protected:
    void StopThumbnailJob() override {}
    void PostThumbnailPass() override {}
    void SetThumbnailPassSize(const QSize&) override {}
    int WorkViewMode() const override { return mode; }
    void ShowNeighbourAfterMove(CItemFile* neighbour) override {
        shown << (neighbour ? neighbour->GetFileName() : QStringLiteral("<none>"));
    }
};

// One prepared reply to a conflict question. The name matters for kChoiceRename; the other choices
// in these tests leave it empty.
struct Answer {
    int choice;
    QString name;
};

class ShellListCopy : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        theSettings.SetSettings(m_dir.filePath("settings.ini"), QString());
        // Kept so that TearDown can put back the services that were set before this test.
        m_saved = GetAppServices();
        SetAppServices(&m_services);
        SetMessageBoxHook([this](const MessageBoxRequest& box) {
            boxes << box.text;
            // A failed file of a batch is skipped unless the test answers otherwise.
            return (box.type & 0x0F) == MB_SKIPSKIPALLCANCEL ? batchAnswer : int(IDOK);
        });
        SetFileReplaceHook([this](const QString& source, const QString& target, QString& name) {
            // Noted before the queue is looked at, so a question no test expected still shows up
            // in asked.
            asked << _Name(source) + ">" + _Name(target);
            if (answers.empty())
                return int(kChoiceCancel);
            const Answer answer = answers.front();
            answers.erase(answers.begin());
            name = answer.name;
            return answer.choice;
        });
        from = Dir("from");
        to = Dir("to");
        list = std::make_unique<CopyList>();
        list->resize(800, 600);
    }
    void TearDown() override {
        // The list goes first, while its services and hooks are still in place. The hooks hold a
        // pointer to this fixture and have to be gone before it is.
        list.reset();
        SafeFile::SetWriteHook({});
        SetFileReplaceHook({});
        SetMessageBoxHook({});
        SetAppServices(m_saved);
        theSettings.SetSettings(QString(), QString());
        CatalogueFixture::TearDown();
    }
    // Gives the part after the last slash, so a path that ends in a slash would give an empty
    // name.
    static QString _Name(const QString& path) { return path.section('/', -1); }
    QString Dir(const QString& relative) {
        const QString path = m_dir.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    // Writes the file with a fixed time, so that equal contents make identical files.
    void Put(const QString& path, const QByteArray& content) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        Write(path, content);
        struct utimbuf times {
            1000000000, 1000000000
        };
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    }
    // A file that can't be opened gives "<missing>", which keeps it apart from an empty one.
    static QString Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                              : QStringLiteral("<missing>");
    }
    // Every file below folder with its content, "sub/name=content", hidden names included.
    static std::map<QString, QString> Tree(const QString& folder) {
        std::map<QString, QString> files;
        QStringList pending{folder};
        while (!pending.isEmpty()) {
            const QString current = pending.takeFirst();
            // Hidden entries count, so a half-written file left behind under a dot name would make
            // the comparison fail.
            for (const QFileInfo& info : QDir(current).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                                     QDir::System | QDir::NoDotAndDotDot)) {
                if (info.isDir())
                    pending << info.filePath();
                else
                    files[info.filePath().mid(folder.size() + 1)] = Read(info.filePath());
            }
        }
        return files;
    }
    void Browse(const QString& path) { ASSERT_TRUE(list->BrowsePath(path)); }
    // Sorted by name, so the expected lists are written in that order whatever order the list
    // shows.
    QStringList SelectedNames() const {
        QStringList names;
        for (int position : list->GetSelectedPositions())
            names << list->GetItemAt(position)->GetFileName();
        names.sort();
        return names;
    }

    QString from;
    QString to;
    std::unique_ptr<CopyList> list;
    // Used up from the front, one for each question. Answers still left at the end mean that fewer
    // questions came than planned.
    std::vector<Answer> answers;
    // One "source>target" pair of bare names for each conflict question, in the order asked.
    QStringList asked;
    QStringList boxes;
    int batchAnswer = IDSKIP;

private:
    Services m_services;
    AppServices* m_saved = nullptr;
};

// The cases are filled by position, so the order of these fields is part of the table below.
struct ConflictCase {
    const char* name;
    std::map<QString, QString> existing; // in the list's folder
    std::map<QString, QString> incoming; // in the source folder
    QStringList pasted;                  // entries of the source folder, in order
    std::vector<Answer> answers;
    std::map<QString, QString> expected; // the list's folder afterwards
    // The number of conflict questions, which can be lower than the number of conflicts once an
    // "all" answer was given.
    int asked;
    QStringList selected;
};

void PrintTo(const ConflictCase& c, std::ostream* os) {
    *os << c.name;
}

class PasteConflicts : public ShellListCopy, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(PasteConflicts, AnswersInOrderGiveTheseFiles) {
    const ConflictCase& c = GetParam();
    // Both folders are filled before the list browses, so the existing files are already its items
    // when the conflicts come up.
    for (const auto& [name, content] : c.existing)
        Put(to + "/" + name, content.toUtf8());
    for (const auto& [name, content] : c.incoming)
        Put(from + "/" + name, content.toUtf8());
    Browse(to);
    answers = c.answers;
    QStringList paths;
    for (const QString& name : c.pasted)
        paths << from + "/" + name;

    // The answer is true for each row of the table, also for the one that is cancelled half-way.
    EXPECT_TRUE(list->PasteDroppedFiles(paths, false));

    EXPECT_EQ(Tree(to), c.expected);
    // The two checks close in from both sides: this one catches a question too many or too few,
    // the next one an answer that was never fetched.
    EXPECT_EQ(asked.size(), c.asked) << asked.join(", ").toStdString();
    EXPECT_TRUE(answers.empty()) << "answers left";
    EXPECT_EQ(SelectedNames(), c.selected);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

// "old" and "new!" differ in length as well as in text, so these pairs never pass for identical.
// With "a (1).jpg" taken, the new file becomes "a (2).jpg". An old file set aside gets "a
// (Original) (1).jpg" when it is pasted singly, but "a (Original).jpg" inside a copied folder. In
// the identical case three names collide and two questions are asked: x.jpg is skipped by the
// first answer, same.jpg passes without asking, b.jpg asks again. After a merge the folder itself
// is selected, not the files in it.
INSTANTIATE_TEST_SUITE_P(
    Table, PasteConflicts,
    ::testing::Values(
        ConflictCase{"Replace",
                     {{"a.jpg", "old"}},
                     {{"a.jpg", "new!"}},
                     {"a.jpg"},
                     {{kChoiceReplace, {}}},
                     {{"a.jpg", "new!"}},
                     1,
                     {"a.jpg"}},
        ConflictCase{"ReplaceAllAsksOnce",
                     {{"a.jpg", "old"}, {"b.jpg", "old"}},
                     {{"a.jpg", "new!"}, {"b.jpg", "new!"}, {"c.jpg", "c"}},
                     {"a.jpg", "b.jpg", "c.jpg"},
                     {{kChoiceReplaceAll, {}}},
                     {{"a.jpg", "new!"}, {"b.jpg", "new!"}, {"c.jpg", "c"}},
                     1,
                     {"a.jpg", "b.jpg", "c.jpg"}},
        ConflictCase{"RenameTyped",
                     {{"a.jpg", "old"}},
                     {{"a.jpg", "new!"}},
                     {"a.jpg"},
                     {{kChoiceRename, "typed.jpg"}},
                     {{"a.jpg", "old"}, {"typed.jpg", "new!"}},
                     1,
                     {"typed.jpg"}},
        ConflictCase{"RenameNewTakesTheFirstFreeNumber",
                     {{"a.jpg", "old"}, {"a (1).jpg", "one"}},
                     {{"a.jpg", "new!"}},
                     {"a.jpg"},
                     {{kChoiceRenameNew, {}}},
                     {{"a.jpg", "old"}, {"a (1).jpg", "one"}, {"a (2).jpg", "new!"}},
                     1,
                     {"a (2).jpg"}},
        ConflictCase{"RenameOldOfASingleFile",
                     {{"a.jpg", "old"}},
                     {{"a.jpg", "new!"}},
                     {"a.jpg"},
                     {{kChoiceRenameOld, {}}},
                     {{"a.jpg", "new!"}, {"a (Original) (1).jpg", "old"}},
                     1,
                     {"a.jpg"}},
        ConflictCase{"RenameOldInsideACopiedFolder",
                     {{"album/a.jpg", "old"}},
                     {{"album/a.jpg", "new!"}},
                     {"album"},
                     {{kChoiceRenameOld, {}}},
                     {{"album/a.jpg", "new!"}, {"album/a (Original).jpg", "old"}},
                     1,
                     {"album"}},
        ConflictCase{"RenameNewInsideACopiedFolderStaysInItsSubFolder",
                     {{"album/sub/a.jpg", "old"}},
                     {{"album/sub/a.jpg", "new!"}},
                     {"album"},
                     {{kChoiceRenameNew, {}}},
                     {{"album/sub/a.jpg", "old"}, {"album/sub/a (1).jpg", "new!"}},
                     1,
                     {"album"}},
        ConflictCase{"Skip",
                     {{"a.jpg", "old"}},
                     {{"a.jpg", "new!"}, {"b.jpg", "b"}},
                     {"a.jpg", "b.jpg"},
                     {{kChoiceSkip, {}}},
                     {{"a.jpg", "old"}, {"b.jpg", "b"}},
                     1,
                     {"b.jpg"}},
        ConflictCase{"SkipAllAsksOnce",
                     {{"a.jpg", "old"}, {"b.jpg", "old"}},
                     {{"a.jpg", "new!"}, {"b.jpg", "new!"}, {"c.jpg", "c"}},
                     {"a.jpg", "b.jpg", "c.jpg"},
                     {{kChoiceSkipAll, {}}},
                     {{"a.jpg", "old"}, {"b.jpg", "old"}, {"c.jpg", "c"}},
                     1,
                     {"c.jpg"}},
        ConflictCase{"SkipIdenticalAsksOnlyForDifferentFiles",
                     {{"x.jpg", "old"}, {"same.jpg", "same"}, {"b.jpg", "old"}},
                     {{"x.jpg", "new!"}, {"same.jpg", "same"}, {"b.jpg", "new!"}},
                     {"x.jpg", "same.jpg", "b.jpg"},
                     {{kChoiceSkipIdentical, {}}, {kChoiceReplace, {}}},
                     {{"x.jpg", "old"}, {"same.jpg", "same"}, {"b.jpg", "new!"}},
                     2,
                     {"b.jpg"}},
        ConflictCase{"CancelStopsAndKeepsWhatIsDone",
                     {{"a.jpg", "old"}},
                     {{"b.jpg", "b"}, {"a.jpg", "new!"}, {"c.jpg", "c"}},
                     {"b.jpg", "a.jpg", "c.jpg"},
                     {{kChoiceCancel, {}}},
                     {{"a.jpg", "old"}, {"b.jpg", "b"}},
                     1,
                     {"b.jpg"}},
        ConflictCase{
            "AFolderMergesAndOnlyEqualNamesAsk",
            {{"album/a.jpg", "old"}, {"album/d.jpg", "d"}},
            {{"album/a.jpg", "new!"}, {"album/b.jpg", "b"}, {"album/sub/c.jpg", "c"}},
            {"album"},
            {{kChoiceReplace, {}}},
            {{"album/a.jpg", "new!"}, {"album/b.jpg", "b"}, {"album/d.jpg", "d"}, {"album/sub/c.jpg", "c"}},
            1,
            {"album"}}),
    [](const ::testing::TestParamInfo<ConflictCase>& info) { return std::string(info.param.name); });

TEST_F(ShellListCopy, MovingIntoItsOwnFolderChangesNothingAndCopyingThereMakesAFreeName) {
    Put(to + "/a.jpg", "a");
    Browse(to);
    CFileReplaceDlg dialog;
    QString target;
    // Moving a file to where it already lies answers false and leaves target empty, so the caller
    // can see that nothing was made.
    EXPECT_FALSE(list->CopyMoveFileInto(dialog, to, to + "/a.jpg", target, true));
    EXPECT_TRUE(target.isEmpty());
    EXPECT_EQ(Tree(to), (std::map<QString, QString>{{"a.jpg", "a"}}));

    // A copy into its own folder is no conflict: it takes a free name without asking. The number
    // starts at 2 here, while a conflict answered with kChoiceRenameNew starts at 1.
    EXPECT_TRUE(list->PasteDroppedFiles({to + "/a.jpg"}, false));
    EXPECT_EQ(Tree(to), (std::map<QString, QString>{{"a.jpg", "a"}, {"a (2).jpg", "a"}}));
    EXPECT_EQ(SelectedNames(), QStringList{"a (2).jpg"});
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ShellListCopy, AFolderIntoItsOwnSubtreeIsRefusedWithBothTreesIntact) {
    Put(to + "/album/a.jpg", "a");
    Put(to + "/album/sub/b.jpg", "b");
    Browse(to);
    const auto before = Tree(to);
    for (bool move : {false, true}) {
        CFileReplaceDlg dialog;
        QString target;
        // The arguments stand in another order than in CopyMoveFileInto: here target comes first,
        // then the destination folder, then the source. The first call aims at a folder below the
        // source, the second at the source itself. Copying either way would make the tree grow
        // into itself.
        EXPECT_FALSE(list->CopyMoveFolderInto(dialog, target, to + "/album/sub", to + "/album", move));
        EXPECT_FALSE(list->CopyMoveFolderInto(dialog, target, to + "/album", to + "/album", move));
        EXPECT_EQ(Tree(to), before);
    }
    // Moving a folder into the folder that holds it does nothing either.
    CFileReplaceDlg dialog;
    QString target;
    EXPECT_FALSE(list->CopyMoveFolderInto(dialog, target, to, to + "/album", true));
    EXPECT_EQ(Tree(to), before);
}

TEST_F(ShellListCopy, AMovedFolderLeavesOnlyWhatWasSkipped) {
    Put(from + "/album/a.jpg", "new!");
    Put(from + "/album/.hidden", "h");
    Put(from + "/album/sub/b.jpg", "b");
    Put(to + "/album/a.jpg", "old");
    Browse(to);
    answers = {{kChoiceSkip, {}}};
    // The last argument true makes it a move. The target has an album already, so the two are
    // merged, and the one equal name raises the one question.
    EXPECT_TRUE(list->PasteDroppedFiles({from + "/album"}, true));
    EXPECT_EQ(Tree(to), (std::map<QString, QString>{
                            {"album/a.jpg", "old"}, {"album/.hidden", "h"}, {"album/sub/b.jpg", "b"}}));
    // The skipped file keeps its folder; the emptied sub-folder is gone.
    EXPECT_EQ(Tree(from), (std::map<QString, QString>{{"album/a.jpg", "new!"}}));
    // Asked on disk, because Tree shows no empty folders and would hide one left behind.
    EXPECT_FALSE(QFileInfo::exists(from + "/album/sub"));
}

TEST_F(ShellListCopy, AWriteFailingHalfwayLeavesTheTargetAndTheOtherFilesArrive) {
    // At 3 MiB the file needs more than one write, which the hook below relies on; b.jpg with its
    // single byte gets by with one.
    Put(from + "/a.jpg", QByteArray(3 * 1024 * 1024, 'n'));
    Put(from + "/b.jpg", "b");
    Put(to + "/a.jpg", "old");
    Browse(to);
    answers = {{kChoiceReplace, {}}};
    // Lets the first write of each file through and refuses later ones. So a.jpg breaks off after
    // it has begun, while b.jpg is complete.
    SafeFile::SetWriteHook([](const QString&, qint64 offset) { return offset == 0; });
    EXPECT_TRUE(list->PasteDroppedFiles({from + "/a.jpg", from + "/b.jpg"}, false));
    // The old a.jpg still has its full content although Replace was chosen, so a failed write must
    // not touch the target.
    EXPECT_EQ(Tree(to), (std::map<QString, QString>{{"a.jpg", "old"}, {"b.jpg", "b"}}));
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(boxes[0].contains("a.jpg")) << boxes[0].toStdString();
    EXPECT_EQ(SelectedNames(), QStringList{"b.jpg"});
}

TEST_F(ShellListCopy, ATargetNameGrowingPastTheLimitWarnsAndGoesOn) {
    const QString longName = QString(251, 'x') + ".jpg"; // 255 bytes, the most a name may have
    Put(from + "/" + longName, "new!");
    Put(from + "/b.jpg", "b");
    Put(to + "/" + longName, "old");
    Browse(to);
    // Numbering would add " (1)", four more characters, and make a name of 259 bytes. The file is
    // given up with one box and b.jpg still gets its turn.
    answers = {{kChoiceRenameNew, {}}};
    EXPECT_TRUE(list->PasteDroppedFiles({from + "/" + longName, from + "/b.jpg"}, false));
    EXPECT_EQ(Tree(to), (std::map<QString, QString>{{longName, "old"}, {"b.jpg", "b"}}));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(SelectedNames(), QStringList{"b.jpg"});

    boxes.clear();
    // A typed name of 256 letters is one over the limit and gets the same treatment. The boxes
    // were cleared before, so the count below belongs to this paste alone.
    answers = {{kChoiceRename, QString(256, 'y')}};
    EXPECT_TRUE(list->PasteDroppedFiles({from + "/" + longName}, false));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(Tree(to).size(), 2u);
}

TEST_F(ShellListCopy, AFailedRenameOfTheOldFileIsShownAndEndsThePaste) {
    Put(from + "/b.jpg", "b");
    Put(from + "/a.jpg", "new!");
    Put(from + "/c.jpg", "c");
    Put(to + "/a.jpg", "old");
    Browse(to);
    answers = {{kChoiceRenameOld, {}}};
    // Refuses just the renames that start from a file called a.jpg, which is the step that sets
    // the old file aside. Other renames go through, so b.jpg can arrive.
    SafeFile::SetRenameHook([](const QString& source, const QString&) { return !source.endsWith("/a.jpg"); });
    // Unlike a failed write, this failure ends the whole paste: b.jpg before it stays, c.jpg after
    // it never comes. The answer is still true.
    EXPECT_TRUE(list->PasteDroppedFiles({from + "/b.jpg", from + "/a.jpg", from + "/c.jpg"}, false));
    // Taken out here, because TearDown of this fixture resets the write hook and not this one.
    SafeFile::SetRenameHook({});
    EXPECT_EQ(Tree(to), (std::map<QString, QString>{{"a.jpg", "old"}, {"b.jpg", "b"}}));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("a.jpg")) << boxes[0].toStdString();
    EXPECT_EQ(SelectedNames(), QStringList{"b.jpg"});
}

TEST_F(ShellListCopy, CopiesKeepTheirCatalogueDataAndMovedOnesTakeItAlong) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(from + "/a.jpg"));
    ASSERT_TRUE(picture.save(from + "/m.jpg"));
    Browse(from);
    CDBManager2* catalogue = CDBManager2::GetInstance();
    const qint64 tag = catalogue->GetOrCreateTag("sea", true);
    const qint64 category = catalogue->GetOrCreateCategory("Trips", 0, true);
    // Rating, tag and category are set through the list's own items while it shows the source
    // folder, before either file is pasted.
    for (const char* name : {"a.jpg", "m.jpg"}) {
        CItemFile* item = list->FindItemByName(name);
        ASSERT_TRUE(item);
        ASSERT_TRUE(catalogue->SetItemsRating(4, {item})) << name;
        ASSERT_TRUE(catalogue->AddItemsToTag({item}, tag));
        ASSERT_TRUE(catalogue->AddItemsToCategory({item}, category));
    }
    // Has to be read now: the next call leaves this folder, and after the move the number is
    // compared with that of the new item.
    const qint64 movedRow = list->FindItemByName("m.jpg")->GetFileId();
    Browse(to);
    EXPECT_TRUE(list->PasteDroppedFiles({from + "/a.jpg"}, false));
    EXPECT_TRUE(list->PasteDroppedFiles({from + "/m.jpg"}, true));
    EXPECT_FALSE(QFileInfo::exists(from + "/m.jpg"));
    // The moved file took its row along: no row of it is left behind, the copy has one of its own.
    EXPECT_EQ(list->FindItemByName("m.jpg")->GetFileId(), movedRow);
    // The move changes the one row there is, so the name m.jpg is found once. The copy adds a row
    // beside the source's, so a.jpg is found twice.
    EXPECT_EQ(catalogue->GetDB().ExecScalar("SELECT count(*) FROM qb_file WHERE file_name='m.jpg';"), 1);
    EXPECT_EQ(catalogue->GetDB().ExecScalar("SELECT count(*) FROM qb_file WHERE file_name='a.jpg';"), 2);
    for (const char* name : {"a.jpg", "m.jpg"}) {
        CItemFile* copy = list->FindItemByName(name);
        ASSERT_TRUE(copy) << name;
        EXPECT_EQ(copy->GetRating(), 4) << name;
        EXPECT_TRUE(copy->GetTagText().contains("sea")) << copy->GetTagText().toStdString();
        EXPECT_TRUE(copy->GetCategoryIds().contains(category)) << name;
    }
    // A list reading the folder afresh sees the same.
    CopyList fresh;
    ASSERT_TRUE(fresh.BrowsePath(to));
    ASSERT_TRUE(fresh.FindItemByName("m.jpg"));
    EXPECT_EQ(fresh.FindItemByName("m.jpg")->GetRating(), 4);
}

TEST_F(ShellListCopy, CopyToAMissingOrReadOnlyDestinationAnswersFalseSilently) {
    Put(from + "/a.jpg", "a");
    Browse(from);
    CItemFile* item = list->FindItemByName("a.jpg");
    ASSERT_TRUE(item);
    EXPECT_FALSE(list->CopyMoveItemsTo({item}, m_dir.filePath("none"), false, kChoiceNone));
    EXPECT_FALSE(list->CopyMoveItemsTo({}, to, false, kChoiceNone));
    // The superuser may write into a folder whatever its mode, so the refusal can't be provoked
    // there and this part is left out.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(to).constData(), 0555), 0);
        // Tried as a move, the harder case: the source must still be there when the target can't
        // be written, which the last check of the test confirms.
        EXPECT_FALSE(list->CopyMoveItemsTo({item}, to, true, kChoiceNone));
        ::chmod(QFile::encodeName(to).constData(), 0755);
    }
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(Tree(to).empty());
    EXPECT_EQ(Read(from + "/a.jpg"), "a");
}

TEST_F(ShellListCopy, CopyToStartsFromThePanelsAnswerAndMoveToLeavesTheList) {
    Put(from + "/a.jpg", "new!");
    Put(from + "/b.jpg", "new!");
    Put(to + "/a.jpg", "old");
    Put(to + "/b.jpg", "old");
    Browse(from);
    QList<CItemFile*> items{list->FindItemByName("a.jpg"), list->FindItemByName("b.jpg")};
    // The choice given here counts as already answered for all conflicts, so no question comes.
    // Both files get a number, which makes four in the target: a.jpg, a (1).jpg, b.jpg and b
    // (1).jpg.
    EXPECT_TRUE(list->CopyMoveItemsTo(items, to, false, kChoiceRenameNewAll));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(Tree(to).size(), 4u);
    EXPECT_EQ(Read(to + "/b (1).jpg"), "new!");

    // In image mode a move has to tell the view what to show next. The one call noted carries no
    // neighbour.
    list->mode = 2;
    answers = {{kChoiceReplaceAll, {}}};
    items = {list->FindItemByName("a.jpg")};
    EXPECT_TRUE(list->CopyMoveItemsTo(items, to, true, kChoiceNone));
    EXPECT_EQ(Read(to + "/a.jpg"), "new!");
    // The moved file leaves the list at once, without browsing the folder again.
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemAt(0)->GetFileName(), "b.jpg");
    EXPECT_EQ(list->shown, QStringList{"<none>"});
    // Into the list's own folder a move is refused at once.
    EXPECT_FALSE(list->CopyMoveItemsTo({list->GetItemAt(0)}, from, true, kChoiceNone));
}

TEST_F(ShellListCopy, AFileNeverReplacesAFolderOfItsName) {
    Put(from + "/a.jpg", "new!");
    // Makes a.jpg in the target a folder with a file in it, so the pasted file meets a folder
    // under its own name.
    Put(to + "/a.jpg/inside.txt", "kept");
    Browse(to);
    answers = {{kChoiceReplace, {}}};
    // Even the answer Replace must not remove the folder. The paste reports the file in one box
    // and still answers true.
    EXPECT_TRUE(list->PasteDroppedFiles({from + "/a.jpg"}, false));
    EXPECT_EQ(Tree(to), (std::map<QString, QString>{{"a.jpg/inside.txt", "kept"}}));
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(ShellListCopy, ALongCopyShowsItsProgressAndItsCancelStopsIt) {
    for (int i = 0; i < 60; ++i)
        Put(from + QStringLiteral("/album/p%1.jpg").arg(i, 2, 10, QChar('0')), "picture");
    Browse(to);
    bool seen = false;
    // Each write waits 40 ms, which makes at least 2.4 s for 60 files and gives the progress
    // window time to appear. The hook runs in the middle of the copy, finds the window among the
    // top-level widgets and presses its Cancel.
    SafeFile::SetWriteHook([&seen](const QString&, qint64) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* progress = qobject_cast<QProgressDialog*>(window); progress && progress->isVisible()) {
                seen = true;
                progress->cancel();
            }
        }
        return true;
    });
    EXPECT_TRUE(list->PasteDroppedFiles({from + "/album"}, false));
    // The hook refers to the local variable seen, so it must not outlive this test.
    SafeFile::SetWriteHook({});
    EXPECT_TRUE(seen);
    const auto copied = Tree(to);
    // Some files but not all shows that the copy had begun and that Cancel took effect before its
    // end.
    EXPECT_GT(copied.size(), 0u);
    EXPECT_LT(copied.size(), 60u);
    for (const auto& [name, content] : copied) {
        // What was copied before the cancel must be finished files: no dot name of a half-done
        // one, and full content in each.
        EXPECT_FALSE(name.section('/', -1).startsWith('.')) << name.toStdString();
        EXPECT_EQ(content, "picture") << name.toStdString();
    }
}

TEST_F(ShellListCopy, TheWorkViewHandsTheSelectedFilesToTheList) {
    Put(from + "/a.jpg", "a");
    Put(from + "/b.jpg", "b");
    auto* tabList = new CopyList;
    CWorkView view(1, tabList);
    ASSERT_TRUE(tabList->BrowsePath(from));
    // With nothing selected there is nothing to hand over, and the answer is false.
    EXPECT_FALSE(view.CopyOrMoveToFolder(to, false, kChoiceNone));
    const int position = tabList->FindItemByName("b.jpg")->GetPosition();
    // The position of the item serves as the row in the model, so the file is selected as a click
    // would do it.
    tabList->GetSelectionModel()->select(tabList->GetSelectionModel()->model()->index(position, 0),
                                         QItemSelectionModel::Select);
    EXPECT_TRUE(view.CopyOrMoveToFolder(to, true, kChoiceNone));
    EXPECT_EQ(Tree(to), (std::map<QString, QString>{{"b.jpg", "b"}}));
    EXPECT_EQ(Tree(from), (std::map<QString, QString>{{"a.jpg", "a"}}));
    // The move goes through the view, yet the list itself must drop the item.
    EXPECT_EQ(tabList->GetItemCount(), 1);
}

TEST_F(ShellListCopy, TheFolderStructureCopyMakesFoldersOnlyUnderAFreeName) {
    Put(from + "/album/a.jpg", "a");
    Put(from + "/album/sub/deep/b.jpg", "b");
    // An empty album in the target takes the name, so the structure is made as "album (1)" instead
    // of being merged into it.
    ASSERT_TRUE(QDir().mkpath(to + "/album"));
    QString made;
    EXPECT_TRUE(list->CopyFolderStructure(to, from + "/album", made));
    EXPECT_EQ(made, to + "/album (1)");
    EXPECT_TRUE(QFileInfo(to + "/album (1)/sub/deep").isDir());
    // Tree lists files alone, so an empty result proves that neither picture came along.
    EXPECT_TRUE(Tree(to).empty());
}

// "bad\xff.jpg" beside "bad\xef\xbf\xbd.jpg", which reads alike as text: a copy and then a move of
// the raw name take that file alone, under its own bytes.
TEST_F(ShellListCopy, ANameOfRawBytesIsCopiedAndMovedAloneBesideItsLookAlike) {
    using namespace rawnames;
    // Declared before the view, so they are destroyed after it.
    const TreeRemover removeFrom{from}, removeTo{to};
    const QByteArray source = QFile::encodeName(from) + '/';
    const QByteArray target = QFile::encodeName(to) + '/';
    ASSERT_TRUE(rawnames::Write(source + kRawName, "raw") && rawnames::Write(source + kTextName, "text"));
    auto* tabList = new CopyList;
    CWorkView view(1, tabList);
    ASSERT_TRUE(tabList->BrowsePath(from));
    ASSERT_EQ(tabList->GetItemCount(), 2);
    // The item is looked up by the decoded form of the raw name. That form has to tell the two
    // files apart although they look the same as text.
    const int position = tabList->FindItemByName(DecodePath(kRawName))->GetPosition();
    tabList->GetSelectionModel()->select(tabList->GetSelectionModel()->model()->index(position, 0),
                                         QItemSelectionModel::Select);

    EXPECT_TRUE(view.CopyOrMoveToFolder(to, false, kChoiceNone));
    // Names are compared as bytes, since a comparison as text could take the wrong file for the
    // right one.
    EXPECT_EQ(NamesIn(to), QList<QByteArray>{kRawName});
    EXPECT_EQ(rawnames::Read(target + kRawName), "raw");
    EXPECT_EQ(NamesIn(from), (QList<QByteArray>{kTextName, kRawName}));

    // Removes the copy first, so that the move after it meets no conflict. The selection is still
    // the one made above.
    ASSERT_TRUE(SafeFile::RemoveTree(DecodePath(target + kRawName)));
    EXPECT_TRUE(view.CopyOrMoveToFolder(to, true, kChoiceNone));
    EXPECT_EQ(NamesIn(to), QList<QByteArray>{kRawName});
    EXPECT_EQ(rawnames::Read(target + kRawName), "raw");
    // The look-alike must stay behind with its own content, which shows that the move did not take
    // its source by the readable text.
    EXPECT_EQ(NamesIn(from), QList<QByteArray>{kTextName});
    EXPECT_EQ(rawnames::Read(source + kTextName), "text");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

} // namespace

TEST_F(ShellListCopy, ASourcePathOfMoreThanTheOldLimitIsPasted) {
    // 262 characters, past the 260 the old systems' path buffers held.
    QString folder = from + "/";
    // Adds folders of at most 60 letters, so the path gets long without one name passing the limit
    // for names. Starting from 101 characters it grows to 162, then 223, then by 33 letters and a
    // slash to 257; the five of "a.jpg" make 262.
    while (folder.size() < 262 - 6)
        folder += QString(qMin(60, int(262 - 6 - folder.size())), 'd') + "/";
    const QString source = folder + "a.jpg";
    ASSERT_GE(source.size(), 262);
    Put(source, "long way");
    Browse(to);
    EXPECT_TRUE(list->PasteDroppedFiles({source}, false));
    EXPECT_EQ(Tree(to), (std::map<QString, QString>{{"a.jpg", "long way"}}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    EXPECT_EQ(SelectedNames(), QStringList{"a.jpg"});
}

// One reply to the failure box, with the number of boxes and the files that must follow from it.
struct BatchCase {
    const char* name;
    int answer;           // to the box of a failed file
    int boxes;            // shown
    QStringList expected; // copied into the list's folder
};

class PasteBatchFailures : public ShellListCopy, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(PasteBatchFailures, MissingFilesAskInOneBoxAtATime) {
    // Three missing files stand between two good ones, so each case shows what happens before,
    // during and after the failures.
    const BatchCase& test = GetParam();
    Put(from + "/a.jpg", "a");
    Put(from + "/z.jpg", "z");
    Browse(to);
    ASSERT_EQ(list->GetItemCount(), 0);
    batchAnswer = test.answer;
    const QStringList pasted{from + "/a.jpg", from + "/gone1.jpg", from + "/gone2.jpg", from + "/gone3.jpg",
                             from + "/z.jpg"};
    EXPECT_TRUE(list->PasteDroppedFiles(pasted, false));
    EXPECT_EQ(int(boxes.size()), test.boxes) << boxes.join(" | ").toStdString();
    // Stops the test here when no box came, because the next line reads the first one.
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes[0].contains("gone1.jpg")) << boxes[0].toStdString();
    // Looks at the low four bits for the button set, as the hook of the fixture does to pick its
    // answer.
    EXPECT_EQ(ShownMessageBoxes().back().type & 0x0F, UINT(MB_SKIPSKIPALLCANCEL));
    QStringList copied;
    for (const auto& [name, content] : Tree(to))
        copied << name;
    EXPECT_EQ(copied, test.expected);
    // The list shows what arrived, also in a folder that was empty.
    EXPECT_EQ(list->GetItemCount(), int(test.expected.size()));
    EXPECT_EQ(SelectedNames(), test.expected);
}

// Skip is asked again for each missing file, which makes three boxes. Skip all needs one box and
// goes on to z.jpg. Cancel also needs one, but z.jpg behind the failures is never reached.
INSTANTIATE_TEST_SUITE_P(Answers, PasteBatchFailures,
                         ::testing::Values(BatchCase{"Skip", IDSKIP, 3, {"a.jpg", "z.jpg"}},
                                           BatchCase{"SkipAll", IDSKIPALL, 1, {"a.jpg", "z.jpg"}},
                                           BatchCase{"Cancel", IDCANCEL, 1, {"a.jpg"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellListCopy, AFileFailingInsideAPastedFolderIsSkippedAndTheRestArrives) {
    Put(from + "/album/a.jpg", "a");
    Put(from + "/album/b.jpg", "b");
    Put(from + "/album/c.jpg", "c");
    Browse(to);
    // Looks for the name anywhere in the path, so a written name with something added before or
    // after it is caught as well.
    SafeFile::SetWriteHook([](const QString& file, qint64) { return !file.contains("b.jpg"); });
    EXPECT_TRUE(list->PasteDroppedFiles({from + "/album"}, false));
    // Compared as a whole, so not even a part of b.jpg may be left in the copied folder.
    EXPECT_EQ(Tree(to), (std::map<QString, QString>{{"album/a.jpg", "a"}, {"album/c.jpg", "c"}}));
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(boxes[0].contains("b.jpg")) << boxes[0].toStdString();
}

namespace {

// The parts of a widget painted, as its paint events name them.
class PaintedRegion : public QObject {
public:
    // Qt drops the filter by itself when this object is destroyed, so it may be a local that goes
    // before the widget.
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        // False lets the event go on to the widget, which paints as usual.
        return false;
    }
    QRegion region;
};

} // namespace

TEST_F(ShellListCopy, APasteIntoAnEmptyFolderRedrawsTheWholeList) {
    Put(from + "/a.jpg", "a");
    Browse(to);
    list->show();
    // An item view paints on its viewport and not on its own frame, so the events have to be
    // watched there.
    QWidget* viewport = list->GridView()->viewport();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    // Works off the first drawing of the window before the recorder is installed. Otherwise that
    // full paint would count and the test would pass without any redraw by the paste.
    QCoreApplication::processEvents();
    ASSERT_EQ(list->GetItemCount(), 0);
    PaintedRegion painted(viewport);
    EXPECT_TRUE(list->PasteDroppedFiles({from + "/a.jpg"}, false));
    // A requested redraw waits in the event queue, so the queue must be run before the painted
    // region is looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetItemCount(), 1);
    // The empty folder's text goes: every part of the list is drawn again.
    EXPECT_TRUE(painted.region.contains(viewport->rect()))
        << painted.region.boundingRect().width() << "x" << painted.region.boundingRect().height();
}
