// The folder tree's drag and drop and its file transfer, over real folders and a real catalogue in
// a temporary folder: the drop effect rules as a table, hovering, scrolling, the drag start, and
// drops with the conflict answers in order.
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <map>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CatalogueFixture.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/shell/QuorbelServices.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "platform/MessageBox.h"
#include "support/ScopedLanguage.h"

namespace {

// The application services that SetUp installs for each test, with a fixed title as the one answer
// they give differently from the base class.
class Services : public QuorbelServices {
public:
    QString GetNewDocTitle() override { return QStringLiteral("Untitled"); }
};

// A list without a thumbnail worker, to read and set the catalogue data of a folder.
class CatalogueList : public CShellListCtrl {
protected:
    // With these three doing nothing, browsing a folder starts no background pass, so a list can
    // be made, read and dropped within one helper call.
    void StopThumbnailJob() override {}
    void PostThumbnailPass() override {}
    void SetThumbnailPassSize(const QSize&) override {}
};

using DropTree = CShellTreeCtrl;

// One scripted reply to a file conflict: the choice is what the replace hook returns, and the name
// is handed back through the hook's reference parameter.
struct Answer {
    int choice;
    QString name;
};

// Holds everything a test shares: the temporary root, the tree under test, a clock moved by hand,
// the queue of conflict answers and the record of questions asked. Tests fill folders with Put,
// Dir and Picture, find nodes with Node, act on the tree and then check the disk with Read, Exists
// and Names or the catalogue with RatingOf.
class ShellTreeDrop : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no transfer test runs
        // without a database.
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        theSettings.SetSettings(m_dir.filePath("settings.ini"), QString());
        // The canonical path has its symbolic links resolved, so paths built from it match those
        // that come back resolved. The replace hook also cuts this prefix off by its length.
        m_root = QDir(m_dir.path()).canonicalPath();
        m_oldData = qgetenv("XDG_DATA_HOME");
        // The trash folder lies under this variable, so the tests' trash becomes xdg/Trash inside
        // the temporary root and the user's own trash is left alone.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root + "/xdg"));
        // Kept for TearDown, because m_services dies with the fixture and a global pointer to it
        // must not outlive the test.
        m_saved = GetAppServices();
        SetAppServices(&m_services);
        // Answers each message box with Yes and keeps its text, so that no test waits for a user.
        SetMessageBoxHook([this](const MessageBoxRequest& box) {
            boxes << box.text;
            return int(IDYES);
        });
        SetFileReplaceHook([this](const QString& source, const QString& target, QString& name) {
            // Records the question as source name and target relative to the root, for example
            // "a.txt>dst/a.txt"; the extra 1 drops the slash after the root. Recording comes
            // before the answer, so a question without a scripted reply shows up too.
            asked << source.section('/', -1) + ">" + target.mid(m_root.size() + 1);
            if (answers.empty())
                return int(kChoiceCancel);
            // Copied before the erase, which would leave a reference to the front element
            // dangling. With no answer left the hook returns Cancel, so an unplanned question ends
            // the transfer.
            const Answer answer = answers.front();
            answers.erase(answers.begin());
            name = answer.name;
            return answer.choice;
        });
        // Time stands still unless a test changes now, which lets the hover test pass a second
        // without waiting.
        CShellTreeCtrl::SetDropClockHook([this] { return now; });
        // Made last, when the services, settings and hooks it may use are in place.
        tree = std::make_unique<DropTree>();
        tree->resize(300, 400);
    }
    void TearDown() override {
        // The tree goes first, while the services and hooks it may still call are installed.
        tree.reset();
        // The hooks are static and capture the fixture or locals of a test. They are cleared here,
        // and not in the tests, so that this also happens when a failed ASSERT leaves a test
        // early.
        CShellTreeCtrl::SetDropClockHook({});
        CShellTreeCtrl::SetDeviceHook({});
        CShellTreeCtrl::SetDragHook({});
        SetFileReplaceHook({});
        SetMessageBoxHook({});
        SetAppServices(m_saved);
        // A variable that was not set comes back as an empty one, which the base directory
        // specification treats the same way.
        qputenv("XDG_DATA_HOME", m_oldData);
        theSettings.SetSettings(QString(), QString());
        CatalogueFixture::TearDown();
    }

    QString Path(const QString& relative) const { return m_root + "/" + relative; }
    // Makes the missing parents too and succeeds when the folder is already there.
    QString Dir(const QString& relative) const {
        EXPECT_TRUE(QDir().mkpath(Path(relative)));
        return Path(relative);
    }
    // Writes the file with a fixed time, so that equal contents make identical files.
    QString Put(const QString& relative, const QByteArray& content) const {
        const QString path = Path(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        struct utimbuf times {
            1000000000, 1000000000
        };
        // Set after the close, because writing out buffered content later would renew the
        // modification time. Both times become 1000000000 seconds, so two files with the content
        // "same" differ in neither size nor time.
        EXPECT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
        return path;
    }
    static QString Read(const QString& path) {
        QFile file(path);
        // The marker keeps a missing file apart from an empty one, so comparing with the expected
        // content also proves that the file exists.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                              : QStringLiteral("<missing>");
    }
    bool Exists(const QString& relative) const { return QFileInfo::exists(Path(relative)); }
    QStringList Names(const QString& relative) const {
        // Hidden entries are included, so a leftover dot file cannot go unnoticed, and the sorting
        // allows comparison with a fixed list.
        return QDir(Path(relative))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The node of a folder below the temporary root, reached as the tab's list would select it.
    CShellTreeItem* Node(const QString& relative) {
        LPITEMIDLIST pidl = FolderIDListFromPath(relative.isEmpty() ? m_root : Path(relative));
        // Selecting comes first and has a lasting effect: the current node of the tree changes.
        // The result is null when the selection fails, which callers check before using the node.
        CShellTreeItem* node = tree->SelectPidl(pidl) ? tree->FindPidlItem(pidl) : nullptr;
        // The caller owns the ID list, and both calls above need it, so it is freed only here. The
        // returned node still belongs to the tree.
        ShellFree(pidl);
        return node;
    }
    // A request with the cursor on the node's label.
    TreeDropRequest Request(CShellTreeItem* node, const QStringList* files, quint32 keys = 0,
                            int kind = TreeDropRequest::kOver) {
        TreeDropRequest request;
        request.kind = kind;
        // A drag is made with the left button down, so its flag is added to whatever modifier keys
        // the test passes.
        request.keyState = keys | MK_LBUTTON;
        // Only the pointer is stored, so the list must outlive the request; callers pass a named
        // list or a parameter that lives long enough.
        request.dropList = files;
        // The request carries screen coordinates, so the centre of the label is converted from the
        // viewport's own system.
        const QPoint point = tree->viewport()->mapToGlobal(tree->LabelRectOf(node).center());
        request.x = point.x();
        request.y = point.y();
        return request;
    }
    int EffectOver(const QString& relative, const QStringList& files, quint32 keys = 0) {
        CShellTreeItem* node = Node(relative);
        EXPECT_TRUE(node) << relative.toStdString();
        // A node that was not found gives -1 beside the recorded failure, and no request is built
        // from a null node.
        return node ? tree->GetDropEffect(Request(node, &files, keys)) : -1;
    }

    int RatingOf(const QString& folder, const QString& name) {
        // A new list for every call reads the folder afresh, so the rating comes from the
        // catalogue as it is after the transfer. The result is -1 when the list holds no such
        // file.
        CatalogueList list;
        EXPECT_TRUE(list.BrowsePath(folder));
        CItemFile* item = list.FindItemByName(name);
        return item ? item->GetRating() : -1;
    }
    // Returns nothing because the ASSERT macros can only be used in a void function. The file must
    // already exist, since its item is looked up in the browsed folder.
    void Rate(const QString& folder, const QString& name, int rating) {
        CatalogueList list;
        ASSERT_TRUE(list.BrowsePath(folder));
        CItemFile* item = list.FindItemByName(name);
        ASSERT_TRUE(item);
        ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsRating(rating, {item}));
    }
    QString Picture(const QString& relative) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString path = Path(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        // Qt picks the image format from the suffix of the name, so the path needs one such as
        // .jpg. Unlike Put, this leaves the file time as it is.
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    QString m_root;
    QByteArray m_oldData;
    Services m_services;
    AppServices* m_saved = nullptr;
    std::unique_ptr<DropTree> tree;
    // In milliseconds: the hover test adds 500 for half a second.
    qint64 now = 100000;
    // Used up from the front, one per question. A test sets it again before a further drop.
    std::vector<Answer> answers;
    QStringList asked;
    QStringList boxes;
};

// --- The drop effect ---

TEST_F(ShellTreeDrop, DropEffectFollowsTheFolderAndKeyRules) {
    Put("src/a.txt", "a");
    Dir("src/sub");
    Dir("ab");
    Dir("abc");
    Dir("dst");
    const QString file = Path("src/a.txt");
    const QString folder = Path("src");
    const QString ab = Path("ab");
    struct Case {
        const char* name;
        QString over;
        QStringList files;
        quint32 keys;
        bool twoFileSystems;
        int effect;
    };
    // The rows also fix which rule wins. Over its own folder a file is copied whatever the keys,
    // though Control+Shift makes a link over dst. A folder over itself is refused even with
    // Control. Without keys the file systems decide: move within one, copy between two.
    const std::vector<Case> cases = {
        {"file over its own folder", "src", {file}, 0, false, kDropEffectCopy},
        {"file over its own folder, Shift", "src", {file}, MK_SHIFT, false, kDropEffectCopy},
        {"file over its own folder, Control+Shift",
         "src",
         {file},
         MK_CONTROL | MK_SHIFT,
         true,
         kDropEffectCopy},
        {"folder over itself", "src", {folder}, MK_CONTROL, false, kDropEffectNone},
        {"folder over its sub-folder", "src/sub", {folder}, 0, false, kDropEffectNone},
        {"folder over a sibling with a longer name", "abc", {ab}, 0, false, kDropEffectNone},
        {"no modifier, one file system", "dst", {file}, 0, false, kDropEffectMove},
        {"no modifier, two file systems", "dst", {file}, 0, true, kDropEffectCopy},
        {"Control", "dst", {file}, MK_CONTROL, false, kDropEffectCopy},
        {"Shift across file systems", "dst", {file}, MK_SHIFT, true, kDropEffectMove},
        {"Alt", "dst", {file}, MK_ALT, false, kDropEffectLink},
        {"Control+Shift", "dst", {file}, MK_CONTROL | MK_SHIFT, false, kDropEffectLink},
        {"no files", "dst", {}, 0, false, kDropEffectNone},
    };
    for (const Case& c : cases) {
        // Plays two file systems on one disk: paths under dst report device 2 and all others 1. A
        // file from src over dst then crosses devices and is copied without a modifier; with the
        // flag off both report 1 and it is moved.
        CShellTreeCtrl::SetDeviceHook([&](const QString& path) -> quint64 {
            return c.twoFileSystems && path.startsWith(Path("dst")) ? 2 : 1;
        });
        EXPECT_EQ(EffectOver(c.over, c.files, c.keys), c.effect) << c.name;
    }
}

TEST_F(ShellTreeDrop, TrashNodeTakesEveryDropAsAMove) {
    Put("src/a.txt", "a");
    Dir("xdg/Trash/files");
    // Control would give a copy over an ordinary folder, so the expected move shows that the trash
    // rule goes before the keys.
    EXPECT_EQ(EffectOver("xdg/Trash/files", {Path("src/a.txt")}, MK_CONTROL), kDropEffectMove);
}

TEST_F(ShellTreeDrop, DropEffectHighlightsTheNodeAndLeaveClearsIt) {
    Put("src/a.txt", "a");
    Dir("dst");
    CShellTreeItem* node = Node("dst");
    ASSERT_TRUE(node);
    const QStringList files{Path("src/a.txt")};
    tree->GetDropEffect(Request(node, &files));
    EXPECT_EQ(tree->DropHighlight(), node);
    // A leave request carries neither files nor a useful position, so the highlight has to be
    // cleared by its kind alone.
    TreeDropRequest leave;
    leave.kind = TreeDropRequest::kLeave;
    EXPECT_EQ(tree->GetDropEffect(leave), kDropEffectNone);
    EXPECT_EQ(tree->DropHighlight(), nullptr);
}

TEST_F(ShellTreeDrop, HoveringOpensAnExistingFolderAfterASecondAndAMissingOneNever) {
    Put("src/a.txt", "a");
    Dir("dst/inner");
    Dir("gone/inner");
    const QStringList files{Path("src/a.txt")};
    for (const char* name : {"dst", "gone"}) {
        CShellTreeItem* node = Node(name);
        ASSERT_TRUE(node);
        // Selects the root first, so that the current node is not the one under test when it is
        // closed.
        Node(QString());
        node->setExpanded(false);
        // Removed only after its node was made, which leaves the tree with a node for a folder
        // that no longer exists.
        if (QString(name) == "gone")
            ASSERT_TRUE(QDir(Path("gone")).removeRecursively());
        // The first request starts the hover time on this node; the next two come 500 and 1500 ms
        // later, on either side of the one second limit. The second folder is another node, so its
        // time starts anew.
        tree->GetDropEffect(Request(node, &files));
        now += 500;
        tree->GetDropEffect(Request(node, &files));
        EXPECT_FALSE(node->isExpanded()) << name << " after 0.5 s";
        now += 1000;
        tree->GetDropEffect(Request(node, &files));
        EXPECT_EQ(node->isExpanded(), QString(name) == "dst") << name << " after 1.5 s";
    }
}

TEST_F(ShellTreeDrop, FirstAndLastVisibleNodesScrollByOne) {
    // The numbers are padded to two digits, f00 to f59, so that sorting by name equals counting
    // and child 30 is f30.
    for (int i = 0; i < 60; ++i)
        Dir(QStringLiteral("many/f%1").arg(i, 2, 10, QChar('0')));
    CShellTreeItem* many = Node("many");
    ASSERT_TRUE(many);
    many->setExpanded(true);
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    // Puts f30 at the top with rows hidden on both sides, so there is room to scroll either way.
    tree->scrollToItem(many->child(30), QAbstractItemView::PositionAtTop);
    QScrollBar* bar = tree->verticalScrollBar();
    const int start = bar->value();
    auto* first = static_cast<CShellTreeItem*>(tree->itemAt(QPoint(0, 0)));
    ASSERT_EQ(first, many->child(30));
    // The top visible node scrolls up by one row, which brings f29 to the top.
    tree->AutoScroll(first);
    EXPECT_EQ(tree->itemAt(QPoint(0, 0)), many->child(29));
    tree->scrollToItem(many->child(30), QAbstractItemView::PositionAtTop);
    QTreeWidgetItem* last = first;
    // Walks down while the next row still ends inside the viewport, so last becomes the lowest row
    // that is wholly visible.
    while (tree->itemBelow(last) &&
           tree->visualItemRect(tree->itemBelow(last)).bottom() < tree->viewport()->height())
        last = tree->itemBelow(last);
    const int lastIndex = many->indexOfChild(last);
    tree->AutoScroll(static_cast<CShellTreeItem*>(last));
    EXPECT_GT(bar->value(), start);
    // The row after the old last one now fits completely, and f31 at the top shows that the step
    // was exactly one row.
    EXPECT_LT(tree->visualItemRect(many->child(lastIndex + 1)).bottom(), tree->viewport()->height());
    EXPECT_EQ(tree->itemAt(QPoint(0, 0)), many->child(31));
    // A node in the middle scrolls nothing.
    const int middle = bar->value();
    tree->AutoScroll(static_cast<CShellTreeItem*>(many->child(36)));
    EXPECT_EQ(bar->value(), middle);
}

TEST_F(ShellTreeDrop, RealDragEventsReachDragOverAfterTheEnter) {
    Put("src/a.txt", "a");
    Dir("dst");
    CShellTreeItem* node = Node("dst");
    ASSERT_TRUE(node);
    // Shown, so that the node lies inside the viewport and hovering scrolls nothing.
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    tree->scrollToItem(node, QAbstractItemView::PositionAtCenter);
    QMimeData data;
    data.setData(kUriListFormat, MakeFileUrlList({Path("src/a.txt")}));
    const QPointF point = tree->LabelRectOf(node).center();
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, where a scroll area receives its drag events. The call returns only
    // after the handling, so the result can be checked at once.
    QApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Control is held from here on and must turn the action into a copy; without it a move would
    // be the answer within one file system.
    QDragMoveEvent move(point.toPoint(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                        Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    EXPECT_EQ(tree->DropHighlight(), node);
    QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                    Qt::ControlModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
    EXPECT_EQ(Read(Path("dst/a.txt")), "a");
    // The source must survive, which proves that the drop went through as the copy shown while
    // hovering.
    EXPECT_EQ(Read(Path("src/a.txt")), "a");
    EXPECT_EQ(tree->DropHighlight(), nullptr);
}

// --- The drag start ---

TEST_F(ShellTreeDrop, FolderNodeDragsItsPathWithoutOpeningItAndTheDesktopNodeNothing) {
    Dir("dst");
    Dir("other");
    QStringList dragged;
    Qt::DropActions offered;
    QPoint hotSpot;
    // Runs in place of a real drag and returns the action a target would have reported. The values
    // are copied out because the drag object belongs to the tree's own call.
    CShellTreeCtrl::SetDragHook([&](QDrag* drag, Qt::DropActions actions) {
        dragged << ReadClipboardFiles(drag->mimeData());
        offered = actions;
        hotSpot = drag->hotSpot();
        EXPECT_FALSE(drag->pixmap().isNull());
        return Qt::CopyAction;
    });
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    CShellTreeItem* other = Node("other");
    CShellTreeItem* node = Node("dst");
    ASSERT_TRUE(node && other);
    // Another node is made current, so that a selection changed by the press on dst would show.
    tree->setCurrentItem(other);
    // Presses on the label, moves 30 pixels to the right and releases. The distance is well above
    // Qt's usual threshold for starting a drag, and the move event is built by hand so that it
    // carries the held left button.
    auto dragFrom = [&](CShellTreeItem* from) {
        const QPoint start = tree->LabelRectOf(from).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 0)),
                         tree->viewport()->mapToGlobal(QPointF(start + QPoint(30, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, start + QPoint(30, 0));
        return start;
    };
    // The root node must not start a drag, so the hook is not called and the list stays empty.
    dragFrom(tree->RootItem());
    EXPECT_TRUE(dragged.isEmpty());
    const QPoint start = dragFrom(node);
    EXPECT_EQ(dragged, QStringList{Path("dst")});
    EXPECT_EQ(offered, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    // The picture begins 19 pixels left of the label, and the hot spot is the press point measured
    // from there. For a label at x 60 that is 100 wide, the centre is 109, the picture starts at
    // 41 and the hot spot is at 68.
    EXPECT_EQ(hotSpot, start - (tree->LabelRectOf(node).topLeft() - QPoint(19, 0)));
    // The drag opened nothing: the selection stayed.
    EXPECT_EQ(tree->currentItem(), other);
    // A click without a drag still selects.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->LabelRectOf(node).center());
    EXPECT_EQ(tree->currentItem(), node);
}

TEST_F(ShellTreeDrop, FolderMovedAwayByTheTargetLeavesTheTreeAndTheSelectionMovesUp) {
    Dir("src/moved/inner");
    Dir("elsewhere");
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    CShellTreeItem* inner = Node("src/moved/inner");
    CShellTreeItem* moved = Node("src/moved");
    ASSERT_TRUE(inner && moved);
    // The current node lies below the folder that is about to vanish, so the selection must find a
    // new place.
    tree->setCurrentItem(inner);
    // The target moves the folder, as a file manager would.
    CShellTreeCtrl::SetDragHook([&](QDrag*, Qt::DropActions) {
        // Done inside the hook, so the folder is already gone from src when the drag returns to
        // the tree.
        EXPECT_TRUE(QDir().rename(Path("src/moved"), Path("elsewhere/moved")));
        return Qt::MoveAction;
    });
    const QPoint start = tree->LabelRectOf(moved).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 0)),
                     tree->viewport()->mapToGlobal(QPointF(start + QPoint(30, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, start + QPoint(30, 0));
    // Looked up again by path; moved and inner must not be used any more, as their nodes have left
    // the tree.
    CShellTreeItem* source = tree->FindItemByPath(Path("src"));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->childCount(), 0);
    // The nearest ancestor of the old current node that still exists.
    EXPECT_EQ(tree->currentItem(), source);
}

TEST_F(ShellTreeDrop, DragPictureHoldsTheIconAndLabelOnATransparentGround) {
    Dir("Holiday pictures");
    CShellTreeItem* node = Node("Holiday pictures");
    ASSERT_TRUE(node);
    // Without a selection the label is drawn in its normal dark text colour, on which the pixel
    // count below depends.
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
    QPoint topLeft;
    const QPixmap picture = tree->CreateDragImage(node, topLeft);
    ASSERT_FALSE(picture.isNull());
    const QRect label = tree->LabelRectOf(node);
    EXPECT_EQ(topLeft, label.topLeft() - QPoint(19, 0));
    EXPECT_EQ(picture.width(), label.width() + 19);
    const QImage image = picture.toImage();
    // The top right corner lies beyond the text, so zero alpha there shows that no background was
    // painted.
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, 0)), 0);
    // Counts the visible pixels with a grey value below 100, from x 19 on, so the icon to the left
    // does not count. More than ten of them mean that the text was really drawn.
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 19; x < image.width(); ++x)
            black += qAlpha(image.pixel(x, y)) > 0 && qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(black, 10);
    // Kept for a look (QB_GRAB_DIR or the working folder).
    const QString folder = qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath());
    EXPECT_TRUE(picture.save(QDir(folder).filePath("ShellTreeDragPicture.png")));
}

// --- Transfers ---

TEST_F(ShellTreeDrop, DuplicateOnItsOwnFolderKeepsTheCatalogueData) {
    Picture("src/a.jpg");
    Rate(Path("src"), "a.jpg", 3);
    CShellTreeItem* node = Node("src");
    ASSERT_TRUE(node);
    // The target is the file's own folder, so the copy must get a new name instead of raising a
    // conflict.
    EXPECT_TRUE(tree->DropFiles(node, {Path("src/a.jpg")}, kDropEffectCopy));
    const QStringList names = Names("src");
    ASSERT_EQ(names.size(), 2) << names.join(",").toStdString();
    // The test does not fix the name of the copy; of the two entries it is the one that is not
    // a.jpg.
    const QString copy = names.first() == "a.jpg" ? names.last() : names.first();
    EXPECT_EQ(RatingOf(Path("src"), copy), 3) << copy.toStdString();
    EXPECT_EQ(RatingOf(Path("src"), "a.jpg"), 3);
}

TEST_F(ShellTreeDrop, MoveOntoItsOwnFolderLeavesTheFile) {
    Put("src/a.txt", "a");
    CShellTreeItem* node = Node("src");
    ASSERT_TRUE(node);
    // Moving a file to where it already is counts as success, and neither a second file nor a loss
    // may result.
    EXPECT_TRUE(tree->DropFiles(node, {Path("src/a.txt")}, kDropEffectMove));
    EXPECT_EQ(Names("src"), QStringList{"a.txt"});
}

TEST_F(ShellTreeDrop, MovedRatedFileKeepsItsRating) {
    Picture("src/m.jpg");
    Dir("dst");
    Rate(Path("src"), "m.jpg", 4);
    CShellTreeItem* node = Node("dst");
    ASSERT_TRUE(node);
    EXPECT_TRUE(tree->DropFiles(node, {Path("src/m.jpg")}, kDropEffectMove));
    EXPECT_FALSE(Exists("src/m.jpg"));
    EXPECT_EQ(RatingOf(Path("dst"), "m.jpg"), 4);
    // Its one row went along: none is left behind in the source folder.
    EXPECT_EQ(CDBManager2::GetInstance()->GetDB().ExecScalar(
                  "SELECT count(*) FROM qb_file WHERE file_name='m.jpg';"),
              1);
}

TEST_F(ShellTreeDrop, MovedFoldersGoOnceEmptiedAndTheirParentsAreRefreshed) {
    for (const char* name : {"one", "two", "three"}) {
        Put(QStringLiteral("src/%1/x.txt").arg(name), name);
        Put(QStringLiteral("src/%1/deep/y.txt").arg(name), name);
    }
    Dir("dst");
    CShellTreeItem* source = Node("src");
    ASSERT_TRUE(source);
    // The three child nodes exist before the move, so the tree has to remove them and not merely
    // leave them unread.
    source->setExpanded(true);
    ASSERT_EQ(source->childCount(), 3);
    CShellTreeItem* node = Node("dst");
    ASSERT_TRUE(node);
    EXPECT_TRUE(
        tree->DropFiles(node, {Path("src/one"), Path("src/two"), Path("src/three")}, kDropEffectMove));
    EXPECT_TRUE(Names("src").isEmpty()) << Names("src").join(",").toStdString();
    for (const char* name : {"one", "two", "three"}) {
        EXPECT_EQ(Read(Path(QStringLiteral("dst/%1/x.txt").arg(name))), name);
        EXPECT_EQ(Read(Path(QStringLiteral("dst/%1/deep/y.txt").arg(name))), name);
    }
    // Both folders are fetched again, so the counts are read from the nodes the tree holds after
    // its refresh.
    source = Node("src");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->childCount(), 0);
    EXPECT_EQ(Node("dst")->childCount(), 3);
}

TEST_F(ShellTreeDrop, MovedFolderWithAHiddenFileKeepsItAtTheSource) {
    Put("src/f/x.txt", "x");
    Put("src/f/.hidden", "h");
    Dir("dst");
    CShellTreeItem* node = Node("dst");
    ASSERT_TRUE(node);
    EXPECT_TRUE(tree->DropFiles(node, {Path("src/f")}, kDropEffectMove));
    EXPECT_EQ(Read(Path("dst/f/x.txt")), "x");
    EXPECT_FALSE(Exists("dst/f/.hidden"));
    // The hidden file is not transferred, so the source folder is not empty and has to stay with
    // it.
    EXPECT_EQ(Names("src/f"), QStringList{".hidden"});
}

TEST_F(ShellTreeDrop, RenameOldTwiceNumbersTheOriginals) {
    // Single files.
    Put("dst/a.txt", "old");
    Put("x/a.txt", "x");
    Put("y/a.txt", "y");
    Put("into/f/b.txt", "old");
    Put("p/f/b.txt", "p");
    Put("q/f/b.txt", "q");
    CShellTreeItem* node = Node("dst");
    ASSERT_TRUE(node);
    // One answer per drop, each time renaming the file that is in the way. The first drop turns
    // "old" into number (1) and puts "x" in its place; the second turns "x" into (2), and "y"
    // keeps the plain name.
    answers = {{kChoiceRenameOld, {}}};
    EXPECT_TRUE(tree->DropFiles(node, {Path("x/a.txt")}, kDropEffectCopy));
    answers = {{kChoiceRenameOld, {}}};
    EXPECT_TRUE(tree->DropFiles(node, {Path("y/a.txt")}, kDropEffectCopy));
    EXPECT_EQ(Read(Path("dst/a (Original) (1).txt")), "old");
    EXPECT_EQ(Read(Path("dst/a (Original) (2).txt")), "x");
    EXPECT_EQ(Read(Path("dst/a.txt")), "y");
    // Inside a folder.
    node = Node("into");
    ASSERT_TRUE(node);
    // Within a merged folder the numbering starts later: the first original gets no number and the
    // second gets (1).
    answers = {{kChoiceRenameOld, {}}};
    EXPECT_TRUE(tree->DropFiles(node, {Path("p/f")}, kDropEffectCopy));
    node = Node("into");
    answers = {{kChoiceRenameOld, {}}};
    EXPECT_TRUE(tree->DropFiles(node, {Path("q/f")}, kDropEffectCopy));
    EXPECT_EQ(Read(Path("into/f/b (Original).txt")), "old");
    EXPECT_EQ(Read(Path("into/f/b (Original) (1).txt")), "p");
    EXPECT_EQ(Read(Path("into/f/b.txt")), "q");
}

TEST_F(ShellTreeDrop, SkipIdenticalSkipsEqualFilesSilentlyAndAsksForDifferentOnes) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        Put(QStringLiteral("dst/%1").arg(name), "same");
    Put("src/a.txt", "other a");
    Put("src/b.txt", "same");
    Put("src/c.txt", "other c");
    CShellTreeItem* node = Node("dst");
    ASSERT_TRUE(node);
    // Two answers serve three files. a.txt differs and is asked about, and the choice leaves it
    // alone. b.txt equals its target and is passed over without a question. c.txt differs, so it
    // is asked about again and replaced.
    answers = {{kChoiceSkipIdentical, {}}, {kChoiceReplace, {}}};
    EXPECT_TRUE(
        tree->DropFiles(node, {Path("src/a.txt"), Path("src/b.txt"), Path("src/c.txt")}, kDropEffectCopy));
    EXPECT_EQ(asked, (QStringList{"a.txt>dst/a.txt", "c.txt>dst/c.txt"}));
    EXPECT_EQ(Read(Path("dst/a.txt")), "same");
    EXPECT_EQ(Read(Path("dst/c.txt")), "other c");
}

TEST_F(ShellTreeDrop, ReplaceAllAsksNoMoreAndANewDropAsksAgain) {
    Put("dst/a.txt", "old");
    Put("dst/b.txt", "old");
    Put("src/a.txt", "new a");
    Put("src/b.txt", "new b");
    CShellTreeItem* node = Node("dst");
    ASSERT_TRUE(node);
    // The one answer has to cover both files, as a second question would raise the count of asked.
    answers = {{kChoiceReplaceAll, {}}};
    EXPECT_TRUE(tree->DropFiles(node, {Path("src/a.txt"), Path("src/b.txt")}, kDropEffectCopy));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(Read(Path("dst/b.txt")), "new b");
    answers = {{kChoiceSkip, {}}};
    EXPECT_TRUE(tree->DropFiles(Node("dst"), {Path("src/a.txt")}, kDropEffectCopy));
    // The record runs on over both drops, so 2 means one question in each: the earlier choice for
    // all did not carry over.
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(ShellTreeDrop, CancelStopsAfterTheCurrentItemWithTheDonePartRegistered) {
    Picture("src/a.jpg");
    Rate(Path("src"), "a.jpg", 5);
    Put("src/b.txt", "b");
    Put("src/c.txt", "c");
    Put("dst/b.txt", "old");
    CShellTreeItem* node = Node("dst");
    ASSERT_TRUE(node);
    // a.jpg meets no conflict and is moved before b.txt raises the question. The cancel leaves
    // b.txt at both places and c.txt is not reached, yet the drop returns true.
    answers = {{kChoiceCancel, {}}};
    EXPECT_TRUE(
        tree->DropFiles(node, {Path("src/a.jpg"), Path("src/b.txt"), Path("src/c.txt")}, kDropEffectMove));
    EXPECT_FALSE(Exists("src/a.jpg"));
    // The rating must follow the moved file even though the transfer was cut short, or its
    // catalogue data would be lost.
    EXPECT_EQ(RatingOf(Path("dst"), "a.jpg"), 5);
    EXPECT_EQ(Read(Path("dst/b.txt")), "old");
    EXPECT_EQ(Read(Path("src/b.txt")), "b");
    EXPECT_EQ(Read(Path("src/c.txt")), "c");
    EXPECT_FALSE(Exists("dst/c.txt"));
}

TEST_F(ShellTreeDrop, CancelInsideAMovedFolderKeepsTheSourceWithWhatIsLeft) {
    Put("src/f/a.txt", "a");
    Put("src/f/b.txt", "b");
    Put("dst/f/b.txt", "old");
    CShellTreeItem* node = Node("dst");
    ASSERT_TRUE(node);
    answers = {{kChoiceCancel, {}}};
    EXPECT_TRUE(tree->DropFiles(node, {Path("src/f")}, kDropEffectMove));
    // Whatever the order of the files, each is at one place and the source keeps what is left.
    EXPECT_EQ(Read(Path("dst/f/b.txt")), "old");
    EXPECT_EQ(Read(Path("src/f/b.txt")), "b");
    // Comparing the two results for inequality demands that exactly one holds: a.txt was moved
    // before the question or is still at the source.
    EXPECT_NE(Exists("src/f/a.txt"), Exists("dst/f/a.txt"));
}

TEST_F(ShellTreeDrop, LinkDropMakesOneLinkEach) {
    Put("src/a.txt", "a");
    Dir("src/f");
    Dir("dst");
    // Supplies the name patterns for links and must stay alive during the drop.
    const ScopedLanguage language("[LIST]\nID_SHORTCUT_NAME=Link to %s\nID_SHORTCUT_NAME2=Link (%d) to %s\n");
    ASSERT_TRUE(language.Ok());
    CShellTreeItem* node = Node("dst");
    ASSERT_TRUE(node);
    EXPECT_TRUE(tree->DropFiles(node, {Path("src/a.txt"), Path("src/f")}, kDropEffectLink));
    const QStringList names = Names("dst");
    ASSERT_EQ(names.size(), 2) << names.join(",").toStdString();
    for (const QString& name : names)
        EXPECT_TRUE(QFileInfo(Path("dst/" + name)).isSymLink()) << name.toStdString();
    EXPECT_TRUE(Exists("src/a.txt"));
    // One of the links points to a folder, but it must not appear as a sub-folder node.
    EXPECT_EQ(node->childCount(), 0);
}

TEST_F(ShellTreeDrop, TrashNodeTrashesTheDroppedNames) {
    Put("src/a.txt", "a");
    Dir("xdg/Trash/files");
    CShellTreeItem* node = Node("xdg/Trash/files");
    ASSERT_TRUE(node);
    EXPECT_TRUE(tree->DropFiles(node, {Path("src/a.txt")}, kDropEffectMove));
    EXPECT_FALSE(Exists("src/a.txt"));
    // Without a name clash the file keeps its own name in the trash, so it can be read back under
    // it.
    EXPECT_EQ(Read(Path("xdg/Trash/files/a.txt")), "a");
}

TEST_F(ShellTreeDrop, FolderThatIsTheTargetOrHoldsItAbortsWithoutCatalogue) {
    Picture("src/a.jpg");
    Rate(Path("src"), "a.jpg", 2);
    Put("top/inner/x.txt", "x");
    struct Case {
        const char* name;
        QString target;
        QString folder;
    };
    // Both cases run over the same folders, which works because a refused drop changes nothing.
    for (const Case& c : std::vector<Case>{{"the target itself", "top/inner", Path("top/inner")},
                                           {"an ancestor of the target", "top/inner", Path("top")}}) {
        CShellTreeItem* node = Node(c.target);
        ASSERT_TRUE(node) << c.name;
        // The forbidden folder comes second, after a file that could be moved. The check therefore
        // has to cover the whole list before the first transfer starts.
        EXPECT_FALSE(tree->DropFiles(node, {Path("src/a.jpg"), c.folder}, kDropEffectMove)) << c.name;
        // Nothing moves, not even the file before it, which keeps its catalogue data.
        EXPECT_FALSE(Exists(c.target + "/a.jpg")) << c.name;
        EXPECT_EQ(RatingOf(Path("src"), "a.jpg"), 2) << c.name;
        EXPECT_EQ(Names("top"), QStringList{"inner"}) << c.name;
        EXPECT_EQ(Names("top/inner"), QStringList{"x.txt"}) << c.name;
    }
}

} // namespace
