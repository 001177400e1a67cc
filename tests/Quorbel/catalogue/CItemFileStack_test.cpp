/*
 * Tests a stack of file items that itself acts as a file item. Members sit under the keys 0, 1, 2
 * and so on, and one of them is the top, whose key is the stack's stack index. Questions such as
 * name and rating are answered by the top, while setters go to the members, some of them passing
 * over folders or reaching the top alone. Adding, removing or choosing a new top relabels the
 * members, which the Links helper turns into text for comparison. The stack owns its members and
 * deletes them with itself; a removed member belongs to the caller again, which is why the tests
 * put it into a unique_ptr.
 */
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "CatalogueFixture.h"
#include "QBCommon/Formatting.h"
#include "Quorbel/catalogue/CItemFileStack.h"

namespace {

// A member that says when it is deleted.
class WatchedFile : public CItemFile {
public:
    // Name and id are set directly, so no file is needed on disk.
    WatchedFile(const QString& name, qint64 id, bool* deleted = nullptr) : m_deleted(deleted) {
        SetFileName(name);
        SetFileId(id);
    }
    // The flag has to outlive the member, which writes to it on destruction. A null pointer means
    // that nobody is watching.
    ~WatchedFile() override {
        if (m_deleted)
            *m_deleted = true;
    }

private:
    bool* m_deleted;
};

// Reports the deletion of the stack object itself, apart from that of its members. The flag is
// written without a null test, so a pointer must be given.
class WatchedStack : public CItemFileStack {
public:
    explicit WatchedStack(bool* deleted) : CItemFileStack(nullptr), m_deleted(deleted) {}
    ~WatchedStack() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

// A stack of members named m<id>.jpg with the given file ids.
std::unique_ptr<CItemFileStack> MakeStack(const QList<qint64>& ids) {
    auto stack = std::make_unique<CItemFileStack>(nullptr);
    // The ids become the keys 0, 1, 2 in list order, and the first one added is the top.
    for (qint64 id : ids)
        stack->AddMember(new WatchedFile(QString("m%1.jpg").arg(id), id));
    return stack;
}

// "key:file id/parent id/item type/stack index" of every member, in key order.
QStringList Links(CItemFileStack& stack) {
    QStringList links;
    for (int i = 0; i < stack.GetMemberCount(); ++i) {
        CItemFile* m = stack.GetMember(i);
        // A missing key is written out as "none" instead of being passed over, so a gap in the
        // numbering fails the comparison.
        if (!m) {
            links << QString("%1:none").arg(i);
            continue;
        }
        links << QString("%1:%2/%3/%4/%5")
                     .arg(i)
                     .arg(m->GetFileId())
                     .arg(m->GetParentId())
                     .arg(m->GetItemType())
                     .arg(m->GetStackIndex());
    }
    return links;
}

} // namespace

TEST(CItemFileStack, WithoutMembersItGivesTheNeutralAnswers) {
    CItemFileStack stack(nullptr);
    EXPECT_EQ(stack.GetMemberCount(), 0);
    EXPECT_EQ(stack.GetTopMember(), nullptr);
    EXPECT_TRUE(stack.IsStack());
    EXPECT_EQ(stack.GetItemType(), 1);
    EXPECT_EQ(stack.GetFileId(), -1);
    // As an unsigned number the id -1 has all 64 bits set.
    EXPECT_EQ(quint64(stack.GetFileId()), ~quint64(0));
    EXPECT_EQ(stack.GetThumbId(), -1);
    EXPECT_EQ(stack.GetParentId(), 0);
    EXPECT_EQ(stack.GetFileSize(), 0u);
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.GetFileName(), QString());
    EXPECT_EQ(stack.GetPath(), QString());
    EXPECT_EQ(stack.GetPosition(), -1);
    EXPECT_EQ(stack.GetIconIndex(), -1);
    EXPECT_EQ(stack.GetAuxValue(), -1);
    EXPECT_EQ(stack.GetImageType(), -1);
    EXPECT_EQ(stack.GetFileTypeId(), -1);
    EXPECT_EQ(stack.GetRating(), -1);
    EXPECT_EQ(stack.GetColor(), -1);
    EXPECT_EQ(stack.GetThumbnailScale(), 0.0f);
    EXPECT_EQ(stack.GetModifiedTime(), 0);
    EXPECT_FALSE(stack.IsFolder());
    EXPECT_TRUE(stack.GetCategoryIds().isEmpty());
    EXPECT_TRUE(stack.GetTagIds().isEmpty());
    // Position 0 marks the end of a walk, so a loop over an empty stack does not run at all.
    EXPECT_EQ(stack.GetFirstMemberPosition(), 0);
    EXPECT_EQ(stack.GetMember(0), nullptr);
    EXPECT_EQ(stack.RemoveMember(0), nullptr);
    // Adding null is refused with 0 and does not start the stack: its index is still -1 below.
    EXPECT_EQ(stack.AddMember(nullptr), 0);
    EXPECT_EQ(stack.GetStackIndex(), -1);
    EXPECT_NE(stack.GetMemberMap(), nullptr);
}

TEST(CItemFileStack, MembersAreLabelledAsTheyComeIn) {
    std::unique_ptr<CItemFile> source(CItemFileFromFolderAndName("/pictures", "a.jpg"));
    CItemFileStack stack(source.get());
    stack.AddMember(new WatchedFile("a.jpg", 11));
    // Set between two additions to show that the position is also passed on to members that come
    // in later, such as c.jpg.
    stack.SetPosition(4);
    stack.AddMember(new WatchedFile("b.jpg", 12));
    stack.AddMember(new WatchedFile("c.jpg", 13));
    // The top has parent 0 and item type 3. The others have the top's file id, 11, as parent and
    // item type 2.
    EXPECT_EQ(Links(stack), QStringList({"0:11/0/3/0", "1:12/11/2/1", "2:13/11/2/2"}));
    EXPECT_EQ(stack.GetMember(2)->GetPosition(), 4);
    EXPECT_EQ(stack.GetPosition(), 4);
    EXPECT_EQ(stack.GetFileName(), "a.jpg");
    EXPECT_EQ(stack.GetFileId(), 11);
    // The stack gives the top's file id as its parent, although the top member itself has parent
    // 0.
    EXPECT_EQ(stack.GetParentId(), 11);
    EXPECT_EQ(stack.GetStackIndex(), 0);
    QStringList visited;
    // The loop has no step of its own: GetNextMember moves p on, and p becomes 0 after the last
    // member.
    for (MemberPosition p = stack.GetFirstMemberPosition(); p;)
        visited << stack.GetNextMember(p)->GetFileName();
    EXPECT_EQ(visited, QStringList({"a.jpg", "b.jpg", "c.jpg"}));
}

TEST(CItemFileStack, ChoosingTheTopRelabelsTheMembers) {
    auto stack = MakeStack({11, 12, 13});
    // Type 0 is neither the 3 of a top nor the 2 of another member, so it shows whether
    // relabelling touches types that it did not give.
    stack->GetMember(1)->SetItemType(0);
    stack->SetStackIndex(0); // the current top: nothing changes, not even item types
    EXPECT_EQ(Links(*stack), QStringList({"0:11/0/3/0", "1:12/11/0/1", "2:13/11/2/2"}));
    stack->SetStackIndex(2);
    // Member 0 goes from 3 to 2 and member 2 from 2 to 3, while member 1 keeps its 0. The parent
    // of the other two is now 13, the new top's id.
    EXPECT_EQ(Links(*stack), QStringList({"0:11/13/2/0", "1:12/13/0/1", "2:13/0/3/2"}));
    EXPECT_EQ(stack->GetFileName(), "m13.jpg");
    EXPECT_EQ(stack->GetTopMember(), stack->GetMember(2));
    // A top index past the end names no member: the stack answers as one without members.
    stack->SetStackIndex(7);
    EXPECT_EQ(stack->GetTopMember(), nullptr);
    // The members are still held; it is only the answers drawn from the top that become neutral.
    EXPECT_EQ(stack->GetMemberCount(), 3);
    EXPECT_EQ(stack->GetFileName(), QString());
    EXPECT_EQ(stack->GetFileId(), -1);
    EXPECT_EQ(stack->GetPosition(), -1);
}

TEST(CItemFileStack, RemovingTheTopAtTheHighestIndexMakesMemberZeroTheTop) {
    auto stack = MakeStack({11, 12, 13});
    stack->SetStackIndex(2);
    // The top index 2 would point past the two remaining members, so it goes back to 0 and member
    // 11 gets the top's labels.
    std::unique_ptr<CItemFile> removed(stack->RemoveMember(2));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->GetFileId(), 13);
    EXPECT_EQ(stack->GetStackIndex(), 0);
    EXPECT_EQ(Links(*stack), QStringList({"0:11/0/3/0", "1:12/11/2/1"}));
    EXPECT_EQ(stack->GetMemberMap()->size(), 2);
}

TEST(CItemFileStack, RemovingBelowTheTopKeepsTheSameTop) {
    auto stack = MakeStack({11, 12, 13});
    stack->SetStackIndex(2);
    // Keys above the removed one move down: 12 goes from 1 to 0 and 13 from 2 to 1. The top index
    // has to go down with them, or it would name another member.
    std::unique_ptr<CItemFile> removed(stack->RemoveMember(0));
    EXPECT_EQ(removed->GetFileId(), 11);
    EXPECT_EQ(stack->GetStackIndex(), 1);
    EXPECT_EQ(stack->GetTopMember()->GetFileId(), 13);
    EXPECT_EQ(Links(*stack), QStringList({"0:12/13/2/0", "1:13/0/3/1"}));
    // Two members are left, so 2 is the first key past the end.
    EXPECT_EQ(stack->RemoveMember(2), nullptr);
    EXPECT_EQ(stack->RemoveMember(-1), nullptr);
    // By member: the top goes, and the member moving into its index is the new top.
    std::unique_ptr<CItemFile> top(stack->RemoveMember(stack->GetTopMember()));
    EXPECT_EQ(top->GetFileId(), 13);
    // 13 had the highest key, so index 0 becomes the top and 12 changes from type 2 to type 3.
    EXPECT_EQ(Links(*stack), QStringList({"0:12/0/3/0"}));
    // A local object that was never added: the stack must find it by identity and answer null,
    // without touching it.
    CItemFile stranger;
    EXPECT_EQ(stack->RemoveMember(&stranger), nullptr);
}

TEST(CItemFileStack, AddingAStackMovesItsMembersAndDeletesOnlyTheStackObject) {
    auto stack = MakeStack({1, 2});
    stack->SetPosition(6);
    bool stackDeleted = false;
    bool memberDeleted = false;
    // A plain pointer, because AddMember takes the stack over and deletes it. It must not be used
    // after that call.
    auto* added = new WatchedStack(&stackDeleted);
    added->AddMember(new WatchedFile("x.jpg", 30, &memberDeleted));
    added->AddMember(new WatchedFile("y.jpg", 31, &memberDeleted));
    added->AddMember(new WatchedFile("z.jpg", 32, &memberDeleted));
    // The added keys 0 to 2 become 2 to 4. Member 30 was the top of its old stack and loses that
    // label, going from 30/0/3/0 to 30/1/2/2.
    EXPECT_EQ(stack->AddMember(added), 1);
    EXPECT_TRUE(stackDeleted);
    // The members must leave the added stack before it is deleted, because its destructor would
    // delete them too. All three share one flag, so losing any of them shows.
    EXPECT_FALSE(memberDeleted);
    QStringList keys = stack->GetMemberMap()->keys();
    // Sorted as text, which equals number order while the keys have one digit.
    keys.sort();
    EXPECT_EQ(keys, QStringList({"0", "1", "2", "3", "4"}));
    EXPECT_EQ(Links(*stack),
              QStringList({"0:1/0/3/0", "1:2/1/2/1", "2:30/1/2/2", "3:31/1/2/3", "4:32/1/2/4"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stack->GetMember(i)->GetPosition(), 6);
    stack.reset();
    EXPECT_TRUE(memberDeleted);
}

TEST(CItemFileStack, MarkSettersSkipFoldersButTheEditedMarkDoesNot) {
    auto stack = MakeStack({1});
    auto* folder = new WatchedFile("sub", 2);
    // The directory attribute alone makes this member a folder.
    folder->SetAttributes(CItemFile::kAttrDirectory);
    stack->AddMember(folder);
    CItemFile* file = stack->GetMember(0);
    stack->SetCaption("caption");
    stack->SetNotes("notes");
    stack->SetAuthor("author");
    stack->SetRating(4);
    stack->SetColor(2);
    stack->SetTagged(1);
    stack->SetImageEdited(1);
    stack->SetHasTags(1);
    EXPECT_EQ(file->GetCaption(), "caption");
    EXPECT_EQ(file->GetNotes(), "notes");
    EXPECT_EQ(file->GetAuthor(), "author");
    EXPECT_EQ(file->GetRating(), 4);
    EXPECT_EQ(file->GetColor(), 2);
    EXPECT_EQ(file->GetTagged(), 1);
    EXPECT_EQ(folder->GetCaption(), QString());
    EXPECT_EQ(folder->GetNotes(), QString());
    EXPECT_EQ(folder->GetAuthor(), QString());
    EXPECT_EQ(folder->GetRating(), 0);
    EXPECT_EQ(folder->GetColor(), 0);
    EXPECT_EQ(folder->GetTagged(), 0);
    // The edited and has-tags marks reach the folder as well, unlike the marks checked above.
    EXPECT_EQ(folder->GetImageEdited(), 1);
    EXPECT_EQ(folder->GetHasTags(), 1);
    EXPECT_EQ(file->GetImageEdited(), 1);
    stack->SetPosition(9);
    EXPECT_EQ(folder->GetPosition(), 9);
    int files = 0, folders = 0, stacks = 0;
    // Adds to the counters it is given, so they start at 0. The stack counts as one stack in
    // addition to its members.
    stack->CountInto(files, folders, stacks);
    EXPECT_EQ(files, 1);
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(stacks, 1);
}

TEST(CItemFileStack, SizeIsTheSumOfTheMembersKnownSizes) {
    auto stack = MakeStack({1, 2, 3});
    stack->GetMember(0)->SetFileSize(1000);
    stack->GetMember(1)->SetFileSize(2000);
    // An unknown size must be left out of the sum: 1000 + 2000 gives 3000.
    stack->GetMember(2)->SetFileSize(CItemFile::kUnknownSize);
    EXPECT_EQ(stack->GetFileSize(), 3000u);
    // The expected text comes from the same formatter, so the test checks the sum and not the
    // format.
    QString expected;
    FormatFileSize(3000, expected);
    EXPECT_EQ(stack->GetSizeText(), expected);
    EXPECT_EQ(stack->GetSizeTextEx(), FormatFileSizeEx(quint64(3000)));
    // The size is always worked out from the members, so setting one on the stack has no effect.
    stack->SetFileSize(5);
    EXPECT_EQ(stack->GetFileSize(), 3000u);
    // The size text was already read once, so it must be made again: 4000 + 2000 gives 6000.
    stack->GetMember(0)->SetFileSize(4000);
    EXPECT_EQ(stack->GetSizeText(), [] {
        QString text;
        FormatFileSize(6000, text);
        return text;
    }());
}

TEST(CItemFileStack, NamesAreFoundExactlyFirst) {
    auto stack = std::make_unique<CItemFileStack>(nullptr);
    stack->AddMember(new WatchedFile("A.JPG", 1));
    stack->AddMember(new WatchedFile("a.jpg", 2));
    // A.JPG comes first and would match if case were ignored, but the exact spelling wins.
    EXPECT_EQ(stack->FindMemberByName("a.jpg")->GetFileId(), 2);
    EXPECT_EQ(stack->FindMemberByName("A.JPG")->GetFileId(), 1);
    // No member is spelled like this, so a match that ignores case is enough. Which of the two is
    // returned is left open.
    EXPECT_NE(stack->FindMemberByName("A.jpg"), nullptr);
    EXPECT_EQ(stack->FindMemberByName("b.jpg"), nullptr);
}

TEST(CItemFileStack, SetMemberReplacesOrRemovesAKey) {
    auto stack = MakeStack({1, 2, 3});
    std::unique_ptr<CItemFile> replacement(new WatchedFile("r.jpg", 9));
    std::unique_ptr<CItemFile> old(stack->SetMember(1, replacement.get()));
    EXPECT_EQ(old->GetFileId(), 2);
    EXPECT_EQ(stack->GetMember(1), replacement.get());
    // SetMember does not append: key 3 is one past the last of three members and is refused, just
    // like -1.
    EXPECT_EQ(stack->SetMember(3, replacement.get()), nullptr);
    EXPECT_EQ(stack->SetMember(-1, replacement.get()), nullptr);
    // The last key removed: the stack no longer holds it (nor deletes it).
    std::unique_ptr<CItemFile> last(stack->SetMember(2, nullptr));
    EXPECT_EQ(last->GetFileId(), 3);
    EXPECT_EQ(stack->GetMemberCount(), 2);
    stack->SetParentId(40);
    // The new parent 40 goes to the second member but not to the top, which keeps 0. The
    // replacement still has type 0 and stack index -1, because SetMember does not label what it
    // puts in.
    EXPECT_EQ(Links(*stack), QStringList({"0:1/0/3/0", "1:9/40/0/-1"}));
    replacement.release(); // the stack owns it now
}

TEST(CItemFileStack, ClearingHandsTheMembersBack) {
    bool deleted = false;
    auto stack = std::make_unique<CItemFileStack>(nullptr);
    auto* member = new WatchedFile("a.jpg", 1, &deleted);
    stack->AddMember(member);
    stack->ClearMembers();
    EXPECT_EQ(stack->GetMemberCount(), 0);
    // A cleared stack has index 0, unlike a new one, which has -1.
    EXPECT_EQ(stack->GetStackIndex(), 0);
    // The stack goes first, to prove that it no longer deletes the member. The test then has to
    // delete it by hand.
    stack.reset();
    EXPECT_FALSE(deleted);
    delete member;
    EXPECT_TRUE(deleted);
}

TEST(CItemFileStack, QuestionsGoToTheTopAndCacheChangesToEveryMember) {
    auto stack = MakeStack({1, 2});
    stack->SetStackIndex(1);
    CItemFile* top = stack->GetMember(1);
    CItemFile* other = stack->GetMember(0);
    // Set on the member and not through the stack, so the stack's answers below must come from its
    // top.
    top->SetCaption("top caption");
    top->SetRating(5);
    EXPECT_EQ(stack->GetCaption(), "top caption");
    EXPECT_EQ(stack->GetRating(), 5);
    EXPECT_EQ(stack->GetFileName(), "m2.jpg");
    stack->SetThumbnailDirty(0);
    EXPECT_EQ(top->IsThumbnailDirty(), 1);
    EXPECT_EQ(other->IsThumbnailDirty(), 0);
    stack->SetFileId(40); // passed on unchanged to the top member only
    EXPECT_EQ(top->GetFileId(), 40);
    EXPECT_EQ(other->GetFileId(), 1);
    // Unlike the file id above, this mark reaches both members.
    stack->SetIsCategorised(1);
    stack->ClearDimensionText();
    EXPECT_EQ(other->GetIsCategorised(), 1);
    EXPECT_EQ(top->GetIsCategorised(), 1);
    // The stack's own fields: its stack index is the top index, its item type never stored.
    EXPECT_EQ(stack->GetStackIndex(), 1);
    EXPECT_EQ(stack->IsStackItemType(), 0);
}
