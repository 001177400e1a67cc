// Files dragged onto the category tree: the effect shown over each node, the highlight, and the
// drops that change nothing.
#include <QMimeData>
#include <QUrl>

#include "Quorbel/browser/TreeDropTarget.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "tests/Quorbel/browser/CategoryTreeFixture.h"

namespace {

class CategoryTreeDrop : public CategoryTreeFixture {
protected:
    // The category is made before the tree is built. The tree is shown tall so that nodes have
    // label rectangles to aim at, and the dragged file is only a URL; none is written here.
    void SetUp() override {
        CategoryTreeFixture::SetUp();
        Category("trips");
        tree = MakeTree();
        tree->resize(300, 900);
        tree->show();
        files.setUrls({QUrl::fromLocalFile(m_dir.filePath("a.jpg"))});
    }
    // The centre of the label in viewport coordinates, taken after scrolling because a scroll
    // moves it.
    QPoint At(HTREEITEM node) {
        tree->scrollToItem(node);
        return tree->LabelRectOf(node).center();
    }
    // The request of a drag event over the node.
    TreeDropRequest Request(int kind, HTREEITEM node, const QStringList* list) {
        // A request carries screen coordinates, unlike the Qt events below, which are given
        // viewport ones.
        const QPoint screen = tree->viewport()->mapToGlobal(At(node));
        return TreeDropRequest{kind, MK_LBUTTON, &files, list, screen.x(), screen.y()};
    }
    // A Qt drag event sent to the tree's viewport; whether it was taken, and the action.
    template <typename Event> std::pair<bool, Qt::DropAction> Send(HTREEITEM node, const QMimeData* data) {
        // Enter, move and drop events take the same constructor arguments, so one template serves
        // all three. All of copy, move and link are offered, which leaves the choice of action to
        // the tree.
        Event event(At(node), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(tree->viewport(), &event);
        return {event.isAccepted(), event.dropAction()};
    }

    std::unique_ptr<CCategoryTreeCtrl> tree;
    QMimeData files;
};

// The same node answers differently by kind: an enter without a list gives no effect, while a move
// over it with the files gives a link. Roots stand for no single property and refuse the files.
TEST_F(CategoryTreeDrop, FilesOverANodeOfferALinkAndOverARootNothing) {
    const QStringList dropped = ReadClipboardFiles(&files);
    HTREEITEM trips = Child(tree->Root(kCategoryNode), "trips");
    const struct {
        const char* name;
        int kind;
        HTREEITEM node;
        const QStringList* list;
        int effect;
    } cases[] = {
        {"enter carries no list", TreeDropRequest::kEnter, trips, nullptr, kDropEffectNone},
        {"category", TreeDropRequest::kOver, trips, &dropped, kDropEffectLink},
        {"rating", TreeDropRequest::kOver, tree->Root(kRatingsRoot)->child(0), &dropped, kDropEffectLink},
        {"categories root", TreeDropRequest::kOver, tree->Root(kCategoryNode), &dropped, kDropEffectNone},
        {"tags root", TreeDropRequest::kOver, tree->Root(kTagNode), &dropped, kDropEffectNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree->GetDropEffect(Request(c.kind, c.node, c.list)), c.effect) << c.name;
}

TEST_F(CategoryTreeDrop, TheNodeUnderTheDragIsHighlightedUntilTheDragLeaves) {
    HTREEITEM trips = Child(tree->Root(kCategoryNode), "trips");
    // The enter event must be accepted although its drop effect is none, because Qt sends no moves
    // to a widget that refused the enter.
    EXPECT_TRUE(Send<QDragEnterEvent>(trips, &files).first) << "files are offered";
    const auto over = Send<QDragMoveEvent>(trips, &files);
    EXPECT_TRUE(over.first);
    EXPECT_EQ(over.second, Qt::LinkAction);
    EXPECT_EQ(tree->DropHighlight(), trips);
    // A refused move does not end the drag; the leave event is what must clear the highlight.
    EXPECT_FALSE(Send<QDragMoveEvent>(tree->Root(kTagNode), &files).first);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(tree->viewport(), &leave);
    EXPECT_EQ(tree->DropHighlight(), nullptr);

    QMimeData text;
    text.setText("words");
    EXPECT_FALSE(Send<QDragEnterEvent>(trips, &text).first) << "no files: no moves";
}

// The whole sequence of enter, move and drop is played. Afterwards no mapping row exists, the
// highlight is gone and the panel was not brought up.
TEST_F(CategoryTreeDrop, ADropFromOutsideTheProgramChangesNothing) {
    HTREEITEM trips = Child(tree->Root(kCategoryNode), "trips");
    Send<QDragEnterEvent>(trips, &files);
    Send<QDragMoveEvent>(trips, &files);
    Send<QDropEvent>(trips, &files);
    EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_mapcategory;"), 0);
    EXPECT_EQ(tree->DropHighlight(), nullptr);
    EXPECT_EQ(Frame().panelShown, 0);
}

// Only Control alone and Control with Shift change the outcome, to copy and link. Shift or Alt
// alone still means move, as no key does.
TEST_F(CategoryTreeDrop, WithoutAnOwnerTheKeysAloneDecide) {
    const struct {
        quint32 keys;
        int effect;
    } cases[] = {{0, kDropEffectMove},
                 {MK_CONTROL, kDropEffectCopy},
                 {MK_CONTROL | MK_SHIFT, kDropEffectLink},
                 {MK_ALT, kDropEffectMove},
                 {MK_SHIFT, kDropEffectMove}};
    for (const auto& c : cases)
        EXPECT_EQ(ITreeDropTarget::KeyRule(c.keys), c.effect) << c.keys;
}

} // namespace
