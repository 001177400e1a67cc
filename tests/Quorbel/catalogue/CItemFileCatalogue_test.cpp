/*
 * Checks what a file item knows from the catalogue: its categories and tags, the fields it copies
 * from another item, and the backup picture it offers. The fixture fills the mapping tables once
 * per test, and the tests reach the rows through the manager or through an item that carries a
 * file id. An item reads its lists on first use and keeps them, so a change in the tables is seen
 * after the lists are cleared. Copying has to respect that delay, since the source may not have
 * read its lists yet.
 */
#include <QDir>
#include <memory>

#include "CatalogueFixture.h"
#include "QBCommon/Backups.h"
#include "Quorbel/catalogue/CItemFile.h"

namespace {

class CItemFileCatalogue : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        // File 1 is in categories 7 and 3, file 2 in category 5; file 1 carries beach, Anna and
        // city, and a row of a tag that no longer exists.
        for (const char* sql : {
                 "INSERT INTO qb_mapcategory (mapcategory_category_id, mapcategory_file_id) VALUES (7, 1);",
                 "INSERT INTO qb_mapcategory (mapcategory_category_id, mapcategory_file_id) VALUES (3, 1);",
                 "INSERT INTO qb_mapcategory (mapcategory_category_id, mapcategory_file_id) VALUES (5, 2);",
                 "INSERT INTO qb_tag (tag_id, tag_name) VALUES (101, 'beach'), (102, 'Anna'), (103, 'city');",
                 "INSERT INTO qb_maptag (maptag_tag_id, maptag_file_id) VALUES (101, 1);",
                 "INSERT INTO qb_maptag (maptag_tag_id, maptag_file_id) VALUES (999, 1);",
                 "INSERT INTO qb_maptag (maptag_tag_id, maptag_file_id) VALUES (102, 1);",
                 "INSERT INTO qb_maptag (maptag_tag_id, maptag_file_id) VALUES (103, 1);",
             }) {
            // The statement is added to the message because the loop shares one assertion.
            // Category 7 is inserted before 3, so an ascending answer has to come from sorting and
            // not from row order.
            ASSERT_EQ(DB().ExecUpdate(sql), 0) << sql;
        }
    }

    // The path merely names the item, for example /p/f1.jpg for id 1. The id set afterwards is
    // what links it to the rows of the fixture, and the caller owns the result.
    static std::unique_ptr<CItemFile> Item(qint64 fileId) {
        std::unique_ptr<CItemFile> item(
            CItemFileFromFolderAndName("/p", QStringLiteral("f%1.jpg").arg(fileId)));
        item->SetFileId(fileId);
        return item;
    }
};

} // namespace

TEST_F(CItemFileCatalogue, CategoriesOfAFileAscending) {
    // Both outputs start with old content to show that a call replaces it instead of appending.
    // For file 9, which has no rows, the answer is false and both outputs are emptied.
    QList<qint64> ids{42};
    QString text = "old";
    EXPECT_TRUE(CDBManager2::GetInstance()->GetFileCategories(ids, 1, text));
    EXPECT_EQ(ids, (QList<qint64>{3, 7}));
    EXPECT_EQ(text, "3, 7");
    EXPECT_FALSE(CDBManager2::GetInstance()->GetFileCategories(ids, 9, text));
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_EQ(text, "");
}

TEST_F(CItemFileCatalogue, TagsOfAFileSortedWithoutCase) {
    QList<qint64> ids;
    QString text;
    EXPECT_TRUE(CDBManager2::GetInstance()->GetFileTags(ids, 1, text));
    EXPECT_EQ(text, "Anna, beach, city");
    // The ids are in ascending order while the text is sorted by name, so positions do not match:
    // the text starts with Anna, who has id 102, and the list starts with 101. Tag 999 has a
    // mapping row but no name and appears in neither.
    EXPECT_EQ(ids, (QList<qint64>{101, 102, 103}));
    EXPECT_FALSE(CDBManager2::GetInstance()->GetFileTags(ids, 2, text));
    EXPECT_EQ(text, "");
}

TEST_F(CItemFileCatalogue, ItemReadsItsCategoriesAndTagsOnFirstUse) {
    // Nothing is read when the item is made; the first getter fetches the lists. The text and the
    // ids come from the same rows.
    auto item = Item(1);
    EXPECT_EQ(item->GetCategoryText(), "3, 7");
    EXPECT_EQ(item->GetCategoryIds(), (QList<qint64>{3, 7}));
    EXPECT_EQ(item->GetTagText(), "Anna, beach, city");
    EXPECT_EQ(item->GetTagIds(), (QList<qint64>{101, 102, 103}));

    // Cached until cleared.
    ASSERT_EQ(DB().ExecUpdate("DELETE FROM qb_mapcategory WHERE mapcategory_category_id=7;"), 0);
    ASSERT_EQ(DB().ExecUpdate("DELETE FROM qb_maptag WHERE maptag_tag_id=101;"), 0);
    EXPECT_EQ(item->GetCategoryText(), "3, 7");
    EXPECT_EQ(item->GetTagText(), "Anna, beach, city");
    // Clearing drops the kept text and ids together, and the next getter reads the tables again.
    // Without this call the deleted category 7 and tag 101 would still be reported.
    item->ClearCategories();
    item->ClearTags();
    EXPECT_EQ(item->GetCategoryText(), "3");
    EXPECT_EQ(item->GetCategoryIds(), QList<qint64>{3});
    EXPECT_EQ(item->GetTagText(), "Anna, city");
}

// An item without a file id has no rows to look up, so the getters return empty values and no
// error.
TEST_F(CItemFileCatalogue, NoFileIdNoCategories) {
    CItemFile item;
    EXPECT_TRUE(item.GetCategoryIds().isEmpty());
    EXPECT_EQ(item.GetCategoryText(), "");
    EXPECT_TRUE(item.GetTagIds().isEmpty());
    EXPECT_EQ(item.GetTagText(), "");
}

TEST_F(CItemFileCatalogue, CopyCatalogueFieldsReplacesTheLists) {
    auto source = Item(1);
    auto target = Item(2);
    source->SetRating(4);
    source->SetColor(2);
    source->SetTagged(1);
    source->SetCaption("Cap");
    source->SetNotes("Notes");
    source->SetAuthor("Me");
    source->SetIsCategorised(1);
    source->SetHasTags(1);
    // The stack index, the item type and the edited mark are given values that differ from the
    // target's, so a copy that took them along would be noticed below.
    source->SetStackIndex(3);
    source->SetItemType(3);
    source->SetImageEdited(1);
    ASSERT_EQ(source->GetCategoryIds(), (QList<qint64>{3, 7}));
    // Reading the target's list first makes it keep category 5. The copy must then replace a list
    // that is already loaded, which is harder than filling an empty one.
    ASSERT_EQ(target->GetCategoryIds(), QList<qint64>{5});
    target->CopyCatalogueFields(source.get());
    EXPECT_EQ(target->GetCategoryIds(), (QList<qint64>{3, 7}));
    EXPECT_EQ(target->GetCategoryText(), "3, 7");
    EXPECT_EQ(target->GetRating(), 4);
    EXPECT_EQ(target->GetColor(), 2);
    EXPECT_EQ(target->GetTagged(), 1);
    EXPECT_EQ(target->GetCaption(), "Cap");
    EXPECT_EQ(target->GetNotes(), "Notes");
    EXPECT_EQ(target->GetAuthor(), "Me");
    EXPECT_EQ(target->GetIsCategorised(), 1);
    EXPECT_EQ(target->GetHasTags(), 1);
    // Ids, stack place and the edited mark stay the target's.
    EXPECT_EQ(target->GetFileId(), 2);
    EXPECT_EQ(target->GetStackIndex(), -1);
    EXPECT_EQ(target->GetItemType(), 0);
    EXPECT_EQ(target->GetImageEdited(), 0);
    // A null source leaves the target as it was, so the rating copied before is still 4.
    target->CopyCatalogueFields(nullptr);
    EXPECT_EQ(target->GetRating(), 4);
}

// No getter is called on the source beforehand, so the copy itself has to make the source read its
// lists. Otherwise the target would end up without them or with category 5 of its own file.
TEST_F(CItemFileCatalogue, CopyCatalogueAndImageInfoReadsTheSourceFirst) {
    auto source = Item(1);
    source->SetWidth(300);
    source->SetOrientation(6);
    auto target = Item(2);
    target->CopyCatalogueAndImageInfo(source.get());
    EXPECT_EQ(target->GetCategoryText(), "3, 7");
    EXPECT_EQ(target->GetTagText(), "Anna, beach, city");
    EXPECT_EQ(target->GetWidth(), 300u);
    EXPECT_EQ(target->GetOrientation(), 6);
}

TEST_F(CItemFileCatalogue, StackIndexChangedFlag) {
    CItemFile item;
    item.SetStackIndex(2);
    // Going from the initial index to 2 counts as a change, so the flag is cleared first. Storing
    // 2 again then leaves it at 0, and storing 3 raises it.
    item.ClearStackIndexChanged();
    EXPECT_EQ(item.SetStackIndex(2), 2);
    EXPECT_EQ(item.IsStackIndexChanged(), 0);
    item.SetStackIndex(3);
    EXPECT_EQ(item.IsStackIndexChanged(), 1);
    EXPECT_EQ(item.GetStackIndex(), 3);
    item.ClearStackIndexChanged();
    EXPECT_EQ(item.IsStackIndexChanged(), 0);
}

TEST_F(CItemFileCatalogue, SettersReturnWhatTheyStore) {
    CItemFile item;
    // Different numbers are used for the three ids, so a setter that wrote into the wrong field
    // would show in the getters at the end.
    EXPECT_EQ(item.SetFileId(11), 11);
    EXPECT_EQ(item.SetParentId(12), 12);
    EXPECT_EQ(item.SetFolderRecordId(13), 13);
    EXPECT_EQ(item.SetRating(5), 5);
    EXPECT_EQ(item.SetColor(3), 3);
    // This setter is the exception: on a bare item it answers 0 for 9 and the getter agrees.
    // Callers should use the returned value and not assume that the id was taken.
    EXPECT_EQ(item.SetFileFolderId(9), 0);
    EXPECT_EQ(item.GetFileFolderId(), 0);
    EXPECT_EQ(item.GetFileId(), 11);
    EXPECT_EQ(item.GetParentId(), 12);
    EXPECT_EQ(item.GetFolderRecordId(), 13);
}

TEST_F(CItemFileCatalogue, BackupItemOnlyForAnEditedPicture) {
    const QString folder = m_dir.filePath("pics");
    ASSERT_TRUE(QDir().mkpath(folder));
    Write(folder + "/a.jpg", "new");
    ASSERT_TRUE(BackupFile(folder + "/a.jpg"));
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(folder, "a.jpg"));
    // A backup exists on disk already, but the item offers it only once it is marked as edited.
    EXPECT_EQ(item->GetBackupItem(), nullptr);
    item->SetImageEdited(1);
    CItemFile* backup = item->GetBackupItem();
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(backup->GetPath(), GetBackupFile(folder + "/a.jpg"));
    // The second call returns the same object, so the item keeps it; the test does not delete the
    // pointer.
    EXPECT_EQ(item->GetBackupItem(), backup);

    std::unique_ptr<CItemFile> without(CItemFileFromFolderAndName(folder, "b.jpg"));
    // The mark alone is not enough either: no backup was made for b.jpg, so the answer stays null.
    without->SetImageEdited(1);
    EXPECT_EQ(without->GetBackupItem(), nullptr);
}
