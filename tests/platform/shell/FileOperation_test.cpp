/*
 * Runs copy, move, delete and rename requests on real files in a sandbox folder and checks both
 * the reported result and the tree left on disk. A test lays out its files with the ShellSandbox
 * helpers, sends a request through RunFileOperation, usually by way of Run, and compares error
 * codes, the aborted flag, trash entries and folder listings. Deletes with undo are followed into
 * Trash, where entries are found by their original path and restored. Failures half-way are
 * provoked with the write and rename hooks of SafeFile. Work across file systems uses /dev/shm as
 * the second one.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ShellFixture.h"
#include "platform/WinTypes.h"
#include "platform/shell/FileOperation.h"
#include "platform/shell/SafeFile.h"
#include "platform/shell/Trash.h"

namespace {

// Works on the text alone and never looks at the disk. A path that ends in a slash gives an empty
// name.
QString NameOf(const QString& path) {
    return path.section('/', -1);
}

class FileOperationTest : public ShellSandbox {
protected:
    // The destination is a folder for a copy or move, but the bare new name for FO_RENAME. The
    // askToGoOn callback stays unset here, so a test that needs it fills in its own request.
    FileOperationResult Run(UINT operation, const QStringList& sources, const QString& destination,
                            UINT flags) {
        FileOperationRequest request;
        request.operation = operation;
        request.sources = sources;
        request.destination = destination;
        request.flags = flags;
        return RunFileOperation(request);
    }
    // Suppresses the questions. Tests about the questions leave FOF_NOCONFIRMATION out and set the
    // reply with AnswerBoxes.
    static constexpr UINT Quiet = FOF_NOCONFIRMATION | FOF_SIMPLEPROGRESS;
};

} // namespace

TEST_F(FileOperationTest, SecondCopyCollidesAndRenameOnCollisionGivesAFreeName) {
    Write("src/a.jpg", "picture");
    MakeFolder("dst");
    EXPECT_EQ(Run(FO_COPY, {Path("src/a.jpg")}, Path("dst"), Quiet).error, 0);
    const FileOperationResult second =
        Run(FO_COPY, {Path("src/a.jpg")}, Path("dst"), Quiet | FOF_RENAMEONCOLLISION);
    EXPECT_EQ(second.error, 0);
    EXPECT_FALSE(second.anyAborted);
    // The listing is compared in order: "a (2).jpg" comes first because a space sorts before a
    // dot.
    EXPECT_EQ(Tree(Path("dst")), (QStringList{"a (2).jpg", "a.jpg"}));
    EXPECT_EQ(Read(Path("dst/a (2).jpg")), "picture");
    EXPECT_EQ(Read(Path("src/a.jpg")), "picture");
}

TEST_F(FileOperationTest, CopyIntoItsOwnFolderWithRenameMakesACopy) {
    Write("a.jpg", "picture");
    // Quiet would agree to a replacement without asking, so a file copied onto itself must be
    // recognised as the same file and not treated as an ordinary collision.
    EXPECT_EQ(Run(FO_COPY, {Path("a.jpg")}, m_dir.path(), Quiet).error, FOE_SAME_FILE);
    EXPECT_EQ(Run(FO_COPY, {Path("a.jpg")}, m_dir.path(), Quiet | FOF_RENAMEONCOLLISION).error, 0);
    EXPECT_EQ(Read(Path("a (2).jpg")), "picture");
}

TEST_F(FileOperationTest, CollisionAnswersDecideWhatHappensToTheTarget) {
    struct Case {
        int answer;
        QByteArray expected;
        bool aborted;
    };
    // No and Cancel both count as aborted, yet the error stays 0 in all three rounds: a declined
    // question is not a failure.
    for (const Case& c : {Case{IDYES, "new", false}, Case{IDNO, "old", true}, Case{IDCANCEL, "old", true}}) {
        Write("src/a.jpg", "new");
        Write("dst/a.jpg", "old");
        AnswerBoxes(c.answer);
        const FileOperationResult result = Run(FO_COPY, {Path("src/a.jpg")}, Path("dst"), FOF_SIMPLEPROGRESS);
        EXPECT_EQ(result.error, 0);
        EXPECT_EQ(result.anyAborted, c.aborted) << c.answer;
        // Exactly one box is expected in each round, so the count has to start afresh for every
        // answer.
        EXPECT_EQ(BoxesShown(), 1);
        EXPECT_EQ(Read(Path("dst/a.jpg")), c.expected) << c.answer;
        EXPECT_EQ(Tree(Path("dst")), QStringList{"a.jpg"});
    }
}

TEST_F(FileOperationTest, CancelledDeleteConfirmationIsAbortedAndDeletesNothing) {
    Write("a.jpg", "picture");
    AnswerBoxes(IDNO);
    // Without FOF_NOCONFIRMATION even a delete that could be undone asks first.
    const FileOperationResult result = Run(FO_DELETE, {Path("a.jpg")}, QString(), FOF_ALLOWUNDO);
    EXPECT_EQ(result.error, 0);
    EXPECT_TRUE(result.anyAborted);
    EXPECT_EQ(Read(Path("a.jpg")), "picture");
}

TEST_F(FileOperationTest, MissingSourceIsAnErrorAndChangesNothing) {
    Write("src/a.jpg", "a");
    Write("src/b.jpg", "b");
    MakeFolder("dst");
    // The missing file stands in the middle on purpose. If sources were checked one at a time,
    // a.jpg would already have been copied, moved or deleted when the error came up, so all of
    // them must be checked before the first change.
    const QStringList sources{Path("src/a.jpg"), Path("src/none.jpg"), Path("src/b.jpg")};
    for (UINT operation : {FO_COPY, FO_MOVE, FO_DELETE}) {
        const FileOperationResult result = Run(operation, sources, Path("dst"), Quiet);
        EXPECT_EQ(result.error, FOE_SOURCE_MISSING) << operation;
        EXPECT_EQ(result.failedPath, Path("src/none.jpg"));
        EXPECT_EQ(Tree(Path("src")), (QStringList{"a.jpg", "b.jpg"}));
        EXPECT_TRUE(Tree(Path("dst")).isEmpty());
    }
    // An empty source list and a relative source path are both malformed requests, while an
    // absolute destination that does not exist has an error code of its own.
    EXPECT_EQ(Run(FO_COPY, {}, Path("dst"), Quiet).error, FOE_BAD_REQUEST);
    EXPECT_EQ(Run(FO_COPY, {"src/a.jpg"}, Path("dst"), Quiet).error, FOE_BAD_REQUEST);
    EXPECT_EQ(Run(FO_COPY, {Path("src/a.jpg")}, Path("no/such"), Quiet).error, FOE_DESTINATION_MISSING);
}

TEST_F(FileOperationTest, DeleteWithUndoGoesToTheTrashAndCanBeRestored) {
    // The space and the colon need percent-encoding in the info file but stay as they are in the
    // trashed file's name.
    Write("shots/a b:c.jpg", "picture");
    const QString file = Path("shots/a b:c.jpg");
    const FileOperationResult result = Run(FO_DELETE, {file}, QString(), Quiet | FOF_ALLOWUNDO);
    ASSERT_EQ(result.error, 0);
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_EQ(result.trashed.size(), 1);
    const TrashEntry entry = result.trashed.first();
    EXPECT_EQ(entry.trashedPath, Path("data/Trash/files/a b:c.jpg"));
    EXPECT_EQ(Read(entry.trashedPath), "picture");
    // Slashes are excluded from the encoding, so the path keeps its separators while the name
    // becomes "a%20b%3Ac.jpg".
    EXPECT_TRUE(Read(entry.infoPath).contains("Path=" + QUrl::toPercentEncoding(file, "/") + "\n"));

    const QList<TrashEntry> found = Trash::EntriesFor(file);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().trashedPath, entry.trashedPath);
    ASSERT_TRUE(Trash::Restore(found.first()));
    EXPECT_EQ(Read(file), "picture");
    // A restore has to remove the info file along with the trashed file, or an entry without
    // content would remain.
    EXPECT_TRUE(Tree(Path("data/Trash/files")).isEmpty());
    EXPECT_TRUE(Tree(Path("data/Trash/info")).isEmpty());
}

TEST_F(FileOperationTest, NamesOfTheLongestLengthGoToTheTrashShortenedAndComeBackWhole) {
    // 255 bytes each, alike but for their last characters, one of them with two-byte characters.
    const QStringList names{QString(250, 'n') + "1.jpg", QString(250, 'n') + "2.jpg",
                            QString(125, QChar(0xE9)) + "12345"};
    QStringList paths;
    for (const QString& name : names) {
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        // The last five characters of the name serve as content, so that a mix-up between the
        // three shows after the restore.
        Write("long/" + name, name.right(5).toUtf8());
        paths << Path("long/" + name);
    }
    const FileOperationResult result = Run(FO_DELETE, paths, QString(), Quiet | FOF_ALLOWUNDO);
    ASSERT_EQ(result.error, 0);
    EXPECT_TRUE(Tree(Path("long")).isEmpty());
    ASSERT_EQ(result.trashed.size(), 3);
    QStringList trashed;
    for (const TrashEntry& entry : result.trashed) {
        // The info file's name is the tighter bound, because it adds the ten characters of
        // ".trashinfo" to the trashed name.
        EXPECT_LE(QFile::encodeName(QFileInfo(entry.infoPath).fileName()).size(), 255);
        trashed << QFileInfo(entry.trashedPath).fileName();
    }
    // 239 + 6 characters for "~1.jpg" make 245, and ".trashinfo" brings that to exactly 255. The
    // extension survives the cut.
    EXPECT_EQ(trashed[0], QString(239, 'n') + "~1.jpg");
    // Both names shrink to the same 239 letters, so only the number keeps the second from
    // colliding with the first.
    EXPECT_EQ(trashed[1], QString(239, 'n') + "~2.jpg") << "the shortened names stay apart";
    // 121 * 2 + 2 = 244 bytes, or 254 with ".trashinfo". One more two-byte character would make
    // 256.
    EXPECT_EQ(trashed[2], QString(121, QChar(0xE9)) + "~1") << "cut at a whole character";

    for (int i = 0; i < names.size(); ++i) {
        // The lookup uses the full original path, which has to come from the info file since the
        // trashed name has lost part of it.
        const QList<TrashEntry> found = Trash::EntriesFor(paths[i]);
        ASSERT_EQ(found.size(), 1) << i;
        ASSERT_TRUE(Trash::Restore(found.first()));
        EXPECT_EQ(Read(paths[i]), names[i].right(5).toUtf8());
    }
    EXPECT_TRUE(Tree(Path("data/Trash/files")).isEmpty());
    EXPECT_TRUE(Tree(Path("data/Trash/info")).isEmpty());
}

TEST_F(FileOperationTest, AFailedSourceAsksWhetherToGoOnWithTheNext) {
    for (const bool goOn : {true, false}) {
        SCOPED_TRACE(goOn);
        Write("src/a.jpg", "a");
        Write("src/b.jpg", "b");
        Write("src/c.jpg", "c");
        MakeFolder("dst");
        // Returning false makes a write fail, and the operation then reports ENOSPC. The test is
        // for "contains", so it also catches a temporary name that includes b.jpg.
        SafeFile::SetWriteHook([](const QString& file, qint64) { return !file.contains("b.jpg"); });
        QStringList asked;
        FileOperationRequest request;
        request.operation = FO_COPY;
        request.sources = {Path("src/a.jpg"), Path("src/b.jpg"), Path("src/c.jpg")};
        request.destination = Path("dst");
        request.flags = Quiet;
        request.askToGoOn = [&](const FileOperationResult& failure) {
            asked << NameOf(failure.failedPath) + ":" + QString::number(failure.systemError);
            return goOn;
        };
        const FileOperationResult result = RunFileOperation(request);
        SafeFile::SetWriteHook({});
        // The callback is asked once, about b.jpg only. After a "no" the third file is not tried,
        // so no second question can follow.
        EXPECT_EQ(asked, QStringList{"b.jpg:" + QString::number(ENOSPC)});
        // The failure was put to the caller and answered, so it ends up in anyAborted and not in
        // the error.
        EXPECT_EQ(result.error, 0);
        EXPECT_TRUE(result.anyAborted);
        EXPECT_EQ(Tree(Path("dst")), (goOn ? QStringList{"a.jpg", "c.jpg"} : QStringList{"a.jpg"}));
        // Targets run parallel to the sources: an empty string holds the place of a source that
        // failed or was never reached, which keeps the indexes matching.
        EXPECT_EQ(result.targets,
                  (QStringList{Path("dst/a.jpg"), QString(), goOn ? Path("dst/c.jpg") : QString()}));
        // Without this the c.jpg copied in the first round would still be listed in the second,
        // where it must be absent.
        QDir(Path("dst")).removeRecursively();
    }
}

TEST_F(FileOperationTest, SecondTrashedFileOfTheSameNameKeepsBoth) {
    Write("a.jpg", "one");
    ASSERT_EQ(Run(FO_DELETE, {Path("a.jpg")}, QString(), Quiet | FOF_ALLOWUNDO).error, 0);
    Write("a.jpg", "two");
    ASSERT_EQ(Run(FO_DELETE, {Path("a.jpg")}, QString(), Quiet | FOF_ALLOWUNDO).error, 0);
    EXPECT_EQ(Trash::EntriesFor(Path("a.jpg")).size(), 2);
    // The trash numbers a clash after the whole name, as in "a.jpg.2", unlike the "a (2).jpg" of a
    // copy.
    EXPECT_EQ(Tree(Path("data/Trash/files")), (QStringList{"a.jpg", "a.jpg.2"}));
    Write("a.jpg", "three");
    // Restoring never overwrites: with a new file at the original path it fails and leaves that
    // file alone.
    EXPECT_FALSE(Trash::Restore(Trash::EntriesFor(Path("a.jpg")).first()));
    EXPECT_EQ(Read(Path("a.jpg")), "three");
}

TEST_F(FileOperationTest, ReplacingWithUndoKeepsTheOldFileInTheTrash) {
    Write("src/a.jpg", "new");
    Write("dst/a.jpg", "old");
    // FOF_ALLOWUNDO also covers the file that a copy replaces, so the old content is reported in
    // trashed just like a deleted file.
    const FileOperationResult result = Run(FO_COPY, {Path("src/a.jpg")}, Path("dst"), Quiet | FOF_ALLOWUNDO);
    ASSERT_EQ(result.error, 0);
    EXPECT_EQ(Read(Path("dst/a.jpg")), "new");
    ASSERT_EQ(result.trashed.size(), 1);
    EXPECT_EQ(Read(result.trashed.first().trashedPath), "old");
}

TEST_F(FileOperationTest, ReplacingWithUndoWhoseFinalRenameFailsPutsEverythingBack) {
    for (const UINT operation : {FO_COPY, FO_MOVE}) {
        SCOPED_TRACE(operation == FO_COPY ? "copy" : "move");
        // In the first round the folders do not exist yet, so ENOENT is accepted; any other
        // failure would spoil the starting state.
        ASSERT_TRUE(SafeFile::RemoveTree(Path("src")) || errno == ENOENT);
        ASSERT_TRUE(SafeFile::RemoveTree(Path("dst")) || errno == ENOENT);
        Write("src/a.jpg", "new");
        Write("dst/a.jpg", "old");
        const QString target = Path("dst/a.jpg");
        // The new file cannot be put in place once the old one is in the trash.
        SafeFile::SetRenameHook([target](const QString& source, const QString& to) {
            // Only the step from the temporary ".qbpart-" name to the target fails. Bringing the
            // old file back from the trash also renames onto the target, but from a source without
            // that marker, so the rollback can go through.
            return !(to == target && source.contains(".qbpart-"));
        });
        const FileOperationResult result =
            Run(operation, {Path("src/a.jpg")}, Path("dst"), Quiet | FOF_ALLOWUNDO);
        SafeFile::SetRenameHook({});
        // The copy reports a failed move as well, since it is the closing rename that fails and
        // not the writing of the data.
        EXPECT_EQ(result.error, FOE_MOVE_FAILED);
        // The old file has been taken out of the trash again, so the result must not offer an
        // entry that no longer exists.
        EXPECT_TRUE(result.trashed.isEmpty());
        EXPECT_EQ(Read(Path("src/a.jpg")), "new");
        EXPECT_EQ(Read(target), "old");
        EXPECT_EQ(Tree(Path("src")), QStringList{"a.jpg"});
        EXPECT_EQ(Tree(Path("dst")), QStringList{"a.jpg"}) << "a temporary was left";
        EXPECT_TRUE(Tree(Path("data/Trash/files")).isEmpty());
        EXPECT_TRUE(Tree(Path("data/Trash/info")).isEmpty());
    }
}

TEST_F(FileOperationTest, PermanentDeleteNeverFollowsLinksOutOfTheTree) {
    Write("outside/keep.jpg", "keep");
    Write("tree/sub/a.jpg", "a");
    // One link leads to a folder and the next to a file, both outside the tree. The delete has to
    // remove the links themselves; descending into the first would take keep.jpg with it.
    MakeLink(Path("outside"), "tree/sub/to-outside");
    MakeLink(Path("outside/keep.jpg"), "tree/file-link");
    ASSERT_EQ(Run(FO_DELETE, {Path("tree")}, QString(), Quiet).error, 0);
    EXPECT_FALSE(QFileInfo::exists(Path("tree")));
    EXPECT_EQ(Read(Path("outside/keep.jpg")), "keep");
}

TEST_F(FileOperationTest, FolderCopyKeepsLinksAsLinksAndEveryByte) {
    // The odd size is no multiple of an even block size, so the copy has to handle a short last
    // block.
    const QByteArray big = PatternBytes(3 * 1024 * 1024 + 17);
    Write("src/album/big.raw", big);
    Write("src/album/.hidden", "h");
    MakeFolder("src/album/empty");
    MakeLink("big.raw", "src/album/link");
    MakeFolder("dst");
    ASSERT_EQ(Run(FO_COPY, {Path("src/album")}, Path("dst"), Quiet).error, 0);
    EXPECT_EQ(Tree(Path("dst/album")), Tree(Path("src/album")));
    EXPECT_EQ(Read(Path("dst/album/big.raw")), big);
    // The link's text is the relative "big.raw", which resolves against the folder the link is in.
    // A copied link must therefore lead to the copied file and not back to the source.
    EXPECT_EQ(QFileInfo(Path("dst/album/link")).symLinkTarget(), Path("dst/album/big.raw"));
    EXPECT_TRUE(QFileInfo(Path("dst/album/link")).isSymLink());
}

TEST_F(FileOperationTest, FolderIsNeverCopiedOrMovedIntoItsOwnSubtree) {
    Write("album/sub/a.jpg", "a");
    for (UINT operation : {FO_COPY, FO_MOVE}) {
        // The last destination does not exist, yet the expected error is still the subtree one, so
        // that check has to come before the one for a missing destination.
        for (const QString& destination : {Path("album"), Path("album/sub"), Path("album/sub/new")}) {
            const FileOperationResult result =
                Run(operation, {Path("album")}, destination, Quiet | FOF_RENAMEONCOLLISION);
            EXPECT_EQ(result.error, FOE_INTO_OWN_SUBTREE) << destination.toStdString();
            EXPECT_EQ(Tree(Path("album")), (QStringList{"sub", "sub/a.jpg"}));
        }
    }
    // A link to the folder inside another folder does not hide the loop.
    MakeLink(Path("album/sub"), "via");
    // "via" lies outside album by its text alone. The loop shows only once the link is resolved to
    // album/sub.
    EXPECT_EQ(Run(FO_COPY, {Path("album")}, Path("via"), Quiet).error, FOE_INTO_OWN_SUBTREE);
}

TEST_F(FileOperationTest, MoveMergesFoldersAndRemovesTheEmptiedSource) {
    Write("src/album/a.jpg", "a");
    Write("src/album/sub/b.jpg", "b");
    Write("dst/album/c.jpg", "c");
    // The album already in dst is merged into and not replaced, so c.jpg stays beside the files
    // that arrive.
    ASSERT_EQ(Run(FO_MOVE, {Path("src/album")}, Path("dst"), Quiet).error, 0);
    EXPECT_EQ(Tree(Path("dst/album")), (QStringList{"a.jpg", "c.jpg", "sub", "sub/b.jpg"}));
    EXPECT_TRUE(Tree(Path("src")).isEmpty());
}

TEST_F(FileOperationTest, MoveAcrossFileSystemsKeepsEveryByte) {
    QTemporaryDir other(QStringLiteral("/dev/shm/qb-move-XXXXXX"));
    struct stat here {};
    struct stat there {};
    // The device numbers must differ. On a single file system a plain rename would do the move and
    // the copying would go untested.
    if (!other.isValid() || ::stat("/dev/shm", &there) != 0 ||
        ::stat(QFile::encodeName(m_dir.path()), &here) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    const QByteArray big = PatternBytes(5 * 1024 * 1024 + 3);
    Write("album/big.raw", big);
    Write("album/sub/small.jpg", "small");
    MakeLink("big.raw", "album/link");
    Write("single.jpg", "single");

    // A rename cannot cross file systems, so a folder and a single file both have to be copied and
    // then removed at the source.
    ASSERT_EQ(Run(FO_MOVE, {Path("album"), Path("single.jpg")}, other.path(), Quiet).error, 0);
    EXPECT_FALSE(QFileInfo::exists(Path("album")));
    EXPECT_FALSE(QFileInfo::exists(Path("single.jpg")));
    EXPECT_EQ(Read(other.path() + "/album/big.raw"), big);
    EXPECT_EQ(Read(other.path() + "/album/sub/small.jpg"), "small");
    EXPECT_EQ(Read(other.path() + "/single.jpg"), "single");
    EXPECT_TRUE(QFileInfo(other.path() + "/album/link").isSymLink());

    // And back, onto the disk.
    ASSERT_EQ(Run(FO_MOVE, {other.path() + "/album"}, m_dir.path(), Quiet).error, 0);
    EXPECT_EQ(Read(Path("album/big.raw")), big);
    // Only album went back, so single.jpg is all that should remain, with no emptied folder beside
    // it.
    EXPECT_EQ(Tree(other.path()), QStringList{"single.jpg"});
}

TEST_F(FileOperationTest, CopyFailingHalfWayLeavesSourceAndNoPartialTarget) {
    const QByteArray big = PatternBytes(4 * 1024 * 1024);
    Write("src/big.raw", big);
    Write("src/album/big.raw", big);
    MakeFolder("dst");
    // Writes from 2 MiB onwards fail. The files hold 4 MiB, so each copy breaks off with half its
    // data already written.
    SafeFile::SetWriteHook([](const QString&, qint64 offset) { return offset < 2 * 1024 * 1024; });
    for (UINT operation : {FO_COPY, FO_MOVE}) {
        for (const QString& source : {Path("src/big.raw"), Path("src/album")}) {
            // A fresh folder for each round, so nothing left by an earlier failure can influence
            // the next one.
            QTemporaryDir other(QStringLiteral("/dev/shm/qb-fail-XXXXXX"));
            // A move fails half-way only across file systems, where it has to copy.
            const QString target = operation == FO_MOVE ? other.path() : Path("dst");
            if (operation == FO_MOVE && !other.isValid())
                continue;
            const FileOperationResult result = Run(operation, {source}, target, Quiet);
            EXPECT_EQ(result.error, FOE_COPY_FAILED) << source.toStdString();
            EXPECT_EQ(result.systemError, ENOSPC);
            // Neither a partial file nor a temporary may remain and, for the album, not even the
            // empty folder made for its contents.
            EXPECT_TRUE(Tree(target).isEmpty()) << Tree(target).join(",").toStdString();
            EXPECT_EQ(Read(Path("src/big.raw")), big);
            EXPECT_EQ(Read(Path("src/album/big.raw")), big);
        }
    }
}

TEST_F(FileOperationTest, RenameRefusesNamesThatLeaveTheFolder) {
    Write("a.jpg", "a");
    // The new name must be a single name within the same folder: empty, the two dot names and
    // anything with a slash are refused, whether the path is relative or absolute.
    for (const QString& name : {QString(), QString("."), QString(".."), QString("sub/b.jpg"),
                                QString("../b.jpg"), QString("/tmp/b.jpg")}) {
        EXPECT_EQ(Run(FO_RENAME, {Path("a.jpg")}, name, Quiet).error, FOE_BAD_NEW_NAME) << name.toStdString();
    }
    // "data" belongs to the sandbox and holds the trash, so it shows up when the top folder is
    // listed.
    EXPECT_EQ(Tree(m_dir.path()), (QStringList{"a.jpg", "data"}));
}

TEST_F(FileOperationTest, RenameNeverReplacesAndCanPickAFreeName) {
    Write("a.jpg", "a");
    Write("b.jpg", "b");
    // Quiet suppresses questions but does not permit replacing: a rename onto an existing name is
    // an error, unlike a copy, which may replace.
    EXPECT_EQ(Run(FO_RENAME, {Path("a.jpg")}, "b.jpg", Quiet).error, FOE_TARGET_EXISTS);
    EXPECT_EQ(Read(Path("b.jpg")), "b");
    EXPECT_EQ(Read(Path("a.jpg")), "a");
    EXPECT_EQ(Run(FO_RENAME, {Path("a.jpg")}, "b.jpg", Quiet | FOF_RENAMEONCOLLISION).error, 0);
    EXPECT_EQ(Read(Path("b (2).jpg")), "a");
    // Colons and backslashes are ordinary characters in Linux file names, so they must pass
    // unchanged.
    EXPECT_EQ(Run(FO_RENAME, {Path("b.jpg")}, "a b:c\\d é.jpg", Quiet).error, 0);
    EXPECT_EQ(Read(Path("a b:c\\d é.jpg")), "b");
    // Both sources have been renamed by now, so the request fails because they are missing.
    EXPECT_EQ(Run(FO_RENAME, {Path("a.jpg"), Path("b.jpg")}, "c.jpg", Quiet).error, FOE_SOURCE_MISSING);
}

TEST_F(FileOperationTest, FileIsNotReplacedByAFolderOrTheOtherWayRound) {
    Write("src/a", "file");
    Write("dst/a/inside.jpg", "x");
    // A file and a folder of the same name cannot replace each other, and the flag that skips the
    // questions does not change that.
    EXPECT_EQ(Run(FO_COPY, {Path("src/a")}, Path("dst"), Quiet).error, FOE_TARGET_EXISTS);
    EXPECT_EQ(Read(Path("dst/a/inside.jpg")), "x");
}

TEST_F(FileOperationTest, TrashOfAnotherFileSystemIsAtItsTop) {
    QTemporaryDir other(QStringLiteral("/dev/shm/qb-trash-XXXXXX"));
    struct stat here {};
    struct stat there {};
    if (!other.isValid() || ::stat("/dev/shm", &there) != 0 ||
        ::stat(QFile::encodeName(m_dir.path()), &here) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    // Each file system other than the home one keeps a trash per user at its top, named after the
    // user id.
    const QString trash = "/dev/shm/.Trash-" + QString::number(::getuid());
    // The user may already have a trash here. It is removed at the end only if this test caused it
    // to be created.
    const bool hadTrash = QFileInfo::exists(trash);
    const QString file = other.path() + "/a.jpg";
    WriteAbsolute(file, "picture");
    const FileOperationResult result = Run(FO_DELETE, {file}, QString(), Quiet | FOF_ALLOWUNDO);
    ASSERT_EQ(result.error, 0);
    ASSERT_EQ(result.trashed.size(), 1);
    EXPECT_TRUE(result.trashed.first().trashedPath.startsWith(trash + "/files/"));
    // Outside the home trash, paths are stored relative to the top of the file system. mid(9)
    // drops "/dev/shm/", which leaves the temporary folder's name and "/a.jpg".
    EXPECT_TRUE(
        Read(result.trashed.first().infoPath).contains("Path=" + QFile::encodeName(file.mid(9)) + "\n"));
    const QList<TrashEntry> found = Trash::EntriesFor(file);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_TRUE(Trash::Restore(found.first()));
    EXPECT_EQ(Read(file), "picture");
    if (!hadTrash)
        QDir(trash).removeRecursively();
}

TEST_F(FileOperationTest, TrashEntryNamingAPlaceOutsideItsVolumeIsIgnored) {
    // This entry has both its file and its info file, so the ".." in its path is the only ground
    // for ignoring it.
    Write("data/Trash/files/evil", "x");
    Write("data/Trash/info/evil.trashinfo",
          "[Trash Info]\nPath=../outside/a.jpg\nDeletionDate=2026-01-01T10:00:00\n");
    Write("data/Trash/files/fine", "y");
    // The second entry is well formed and shows that the lookup still works beside the ignored
    // one. Its %20 has to be decoded for the path with a space to match.
    Write("data/Trash/info/fine.trashinfo", "[Trash Info]\nPath=" + QFile::encodeName(Path("fine%20name")) +
                                                "\nDeletionDate=2026-01-01T10:00:00\n");
    EXPECT_TRUE(Trash::EntriesFor(Path("outside/a.jpg")).isEmpty());
    const QList<TrashEntry> fine = Trash::EntriesFor(Path("fine name"));
    ASSERT_EQ(fine.size(), 1);
    // The date in the info file carries no zone and is read as local time, which is also what this
    // constructor assumes.
    EXPECT_EQ(fine.first().deletionDate, QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
}
