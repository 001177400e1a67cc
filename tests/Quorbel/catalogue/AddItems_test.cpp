#include <QFile>
#include <memory>

#include "AssignmentFixture.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"

class AddItems : public AssignmentFixture {
protected:
    // A folder on disk with the files, catalogued by a first load; its folder id.
    qint64 Catalogued(const QString& folder, const QStringList& names) {
        const QString path = MakeDir(folder);
        for (const QString& name : names)
            Write(path + "/" + name, "x");
        std::unique_ptr<CItemFolderSQL> source(Manager().OpenFolderSource(path, true, false));
        EXPECT_TRUE(source) << folder.toStdString();
        return Manager().GetFolderId(path);
    }
    qint64 RowOf(qint64 folderId, const QString& name) { return Manager().GetFileId(folderId, name); }
    void Set(qint64 fileId, const QString& columns) {
        DB().ExecUpdate(QStringLiteral("UPDATE qb_file SET %1 WHERE file_id=%2;").arg(columns).arg(fileId));
    }
    void CopyOnDisk(const QString& from, const QString& to) {
        ASSERT_TRUE(QFile::copy(m_dir.filePath(from), m_dir.filePath(to))) << from.toStdString();
    }
    QString Marks(qint64 fileId) {
        return Value(QStringLiteral("SELECT ifnull(file_rating,'N') || ifnull(file_color,'N') || "
                                    "ifnull(file_tagged,'N') || '|' || ifnull(file_caption,'N') || '|' || "
                                    "ifnull(file_notes,'N') || '|' || ifnull(file_author,'N') || '|' || "
                                    "ifnull(file_img_edited,'N') FROM qb_file WHERE file_id=%1;")
                         .arg(fileId));
    }
    QString StackLinks(qint64 fileId) {
        return Value(QStringLiteral("SELECT file_stack_index || '/' || file_item_type || '/' || "
                                    "ifnull(file_parent_id,'NULL') FROM qb_file WHERE file_id=%1;")
                         .arg(fileId));
    }
};

TEST_F(AddItems, CopiesKeepTheirMarksTagsCategoriesAndStack) {
    const QStringList names{"pic.jpg", "s0.jpg", "s1.jpg", "s2.jpg"};
    const qint64 from = Catalogued("From", names);
    const qint64 to = Catalogued("To", {"other.jpg"});
    const qint64 pic = RowOf(from, "pic.jpg");
    Set(pic, "file_rating=4, file_color=2, file_tagged=1, file_caption='Cap', file_notes='Note', "
             "file_author='Ann', file_img_edited=1, file_has_tags=1, file_is_categoried=1");
    const qint64 sea = Tag("sea"), sky = Tag("sky");
    const qint64 trips = Category("Trips"), family = Category("Family");
    CItemFile* other = MakeItem("other.jpg", RowOf(to, "other.jpg"));
    Own(other);
    CItemFile* original = Own(MakeItem("pic.jpg", pic));
    for (qint64 tag : {sea, sky})
        ASSERT_TRUE(Manager().AddItemsToTag({other, original}, tag));
    for (qint64 category : {trips, family})
        ASSERT_TRUE(Manager().AddItemsToCategory({other, original}, category));
    // The stack: s1 on top of s0 and s2, all at place 1.
    const qint64 s[3] = {RowOf(from, "s0.jpg"), RowOf(from, "s1.jpg"), RowOf(from, "s2.jpg")};
    for (int i = 0; i < 3; ++i)
        Set(s[i], QStringLiteral("file_index=1, file_stack_index=%1, file_item_type=%2, file_parent_id=%3")
                      .arg(i)
                      .arg(i == 1 ? 3 : 2)
                      .arg(i == 1 ? QStringLiteral("NULL") : QString::number(s[1])));
    Set(pic, "file_index=0");

    QStringList sources, destinations;
    for (const QString& name : names) {
        CopyOnDisk("From/" + name, "To/" + name);
        sources << m_dir.filePath("From/" + name);
        destinations << m_dir.filePath("To/" + name);
    }
    EXPECT_EQ(Manager().AddItems(sources, destinations, nullptr), 0);

    const qint64 copy = RowOf(to, "pic.jpg");
    ASSERT_NE(copy, 0);
    EXPECT_EQ(Marks(copy), "421|Cap|Note|Ann|N");
    // At the end of each listing, after other.jpg and the original.
    EXPECT_EQ(MapRow("maptag", sea, copy), "2/-1/0/NULL");
    EXPECT_EQ(MapRow("maptag", sky, copy), "2/-1/0/NULL");
    EXPECT_EQ(MapRow("mapcategory", trips, copy), "2/-1/0/NULL");
    EXPECT_EQ(MapRow("mapcategory", family, copy), "2/-1/0/NULL");
    EXPECT_EQ(FileValue("file_has_tags", copy), "1");

    const qint64 c[3] = {RowOf(to, "s0.jpg"), RowOf(to, "s1.jpg"), RowOf(to, "s2.jpg")};
    EXPECT_EQ(StackLinks(c[1]), "1/3/NULL");
    EXPECT_EQ(StackLinks(c[0]), "0/2/" + QString::number(c[1]));
    EXPECT_EQ(StackLinks(c[2]), "2/2/" + QString::number(c[1]));
    EXPECT_EQ(FileValue("file_index", c[0]), FileValue("file_index", c[1]));
    EXPECT_EQ(FileValue("file_index", c[2]), FileValue("file_index", c[1]));
}

TEST_F(AddItems, TheViewedTargetIsUsedAndKept) {
    const qint64 from = Catalogued("From", {"pic.jpg"});
    Catalogued("To", {});
    Set(RowOf(from, "pic.jpg"), "file_rating=5");
    std::unique_ptr<CItemFolderSQL> target(Manager().OpenFolderSource(m_dir.filePath("To"), true, false));
    ASSERT_TRUE(target);
    CopyOnDisk("From/pic.jpg", "To/pic.jpg");
    Manager().AddItems({m_dir.filePath("From/pic.jpg")}, {m_dir.filePath("To/pic.jpg")}, target.get());
    CItemFile* copy = target->FindItemByName("pic.jpg");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetRating(), 5);
    EXPECT_EQ(FileValue("file_rating", copy->GetFileId()), "5");
}

TEST_F(AddItems, FoldersThatDifferOnlyInCaseStayApart) {
    const qint64 upper = Catalogued("Photos", {"x.jpg"});
    const qint64 lower = Catalogued("photos", {});
    Set(RowOf(upper, "x.jpg"), "file_rating=3");
    std::unique_ptr<CItemFolderSQL> target(Manager().OpenFolderSource(m_dir.filePath("Photos"), false, true));
    CopyOnDisk("Photos/x.jpg", "photos/x.jpg");
    Manager().AddItems({m_dir.filePath("Photos/x.jpg")}, {m_dir.filePath("photos/x.jpg")}, target.get());
    const qint64 copy = RowOf(lower, "x.jpg");
    ASSERT_NE(copy, 0);
    EXPECT_EQ(FileValue("file_rating", copy), "3");
    EXPECT_NE(copy, RowOf(upper, "x.jpg"));
}

TEST_F(AddItems, NothingHappensForListsOfUnequalLengthOrUnknownSources) {
    const qint64 from = Catalogued("From", {"a.jpg", "b.jpg"});
    Set(RowOf(from, "a.jpg"), "file_rating=2");
    MakeDir("To");
    MakeDir("Never");
    Write(m_dir.filePath("Never/n.jpg"), "x");
    CopyOnDisk("From/a.jpg", "To/a.jpg");
    const int files = Count("qb_file");
    const int folders = Count("qb_folder");
    Manager().AddItems({m_dir.filePath("From/a.jpg"), m_dir.filePath("From/b.jpg")},
                       {m_dir.filePath("To/a.jpg")}, nullptr);
    Manager().AddItems({}, {}, nullptr);
    // A folder is skipped, and a source folder never browsed carries nothing over.
    Manager().AddItems({m_dir.filePath("From"), m_dir.filePath("Never/n.jpg")},
                       {m_dir.filePath("To/From"), m_dir.filePath("To/n.jpg")}, nullptr);
    EXPECT_EQ(Count("qb_file"), files);
    EXPECT_EQ(Count("qb_folder"), folders);
}
