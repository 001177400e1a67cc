// The frame's side of the Favorites pane: the current folder added to it, and the scheme's colours
// carried into the trees.
#include <QPalette>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CFavTreeCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/browser/CShellTreeDelegate.h"
#include "TabFixture.h"

namespace {

// The tree is looked up among the frame's children after the base has built the frame, so m_pTree
// is good only as long as that frame lives.
class FrameFavoritesTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        m_pTree = frame->findChild<CFavTreeCtrl*>();
        ASSERT_NE(m_pTree, nullptr);
    }
    CFavTreeCtrl* m_pTree = nullptr;
};

TEST_F(FrameFavoritesTest, AddFavoriteGoesToTheSelectedGroupElseTheTop) {
    EXPECT_TRUE(frame->AddFavorite(MakeDir("first")));
    // The new group becomes the target of the next favourite; closing its name editor first leaves
    // plain text in the item.
    HTREEITEM group = m_pTree->NewGroup(nullptr);
    m_pTree->closePersistentEditor(group);
    EXPECT_TRUE(frame->AddFavorite(MakeDir("second")));
    ASSERT_EQ(group->childCount(), 1);
    EXPECT_EQ(group->child(0)->text(0), QStringLiteral("second"));
    // The selection is now a favourite inside the group, not the group itself, so the next one
    // goes to the top level: first, the group, third, hence index 2.
    m_pTree->setCurrentItem(group->child(0));
    EXPECT_TRUE(frame->AddFavorite(MakeDir("third")));
    EXPECT_EQ(m_pTree->topLevelItem(2)->text(0), QStringLiteral("third"));
    EXPECT_FALSE(frame->AddFavorite(MakeDir("third") + QStringLiteral("/missing")));
}

TEST_F(FrameFavoritesTest, ASchemeChangeRecoloursTheTrees) {
    // The settings are global, so both colours are put back at the end for the tests that follow.
    const COLORREF saved[] = {theSettings.m_crBackground, theSettings.m_crText};
    theSettings.m_crBackground = 0x203040;
    theSettings.m_crText = 0xF0E0D0;
    frame->ApplyTreeColors();
    for (QWidget* tree :
         {static_cast<QWidget*>(m_pTree), static_cast<QWidget*>(frame->findChild<CShellTreeCtrl*>())}) {
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->palette().color(QPalette::Base), TreeColor(0x203040));
        EXPECT_EQ(tree->palette().color(QPalette::Text), TreeColor(0xF0E0D0));
    }
    theSettings.m_crBackground = saved[0];
    theSettings.m_crText = saved[1];
}

} // namespace
