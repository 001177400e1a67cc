#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Quorbel/image/ImageMemoryCache.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "platform/image/CxImage.h"

using QuorbelEye::PhotoFolder;
using QuorbelEye::PhotoItem;

namespace {

class PhotoFolderTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    void Picture(const QString& name, int width = 8, int height = 6) {
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(Path(name), "PNG")) << qPrintable(name);
    }
    QStringList Names(const PhotoFolder& folder) const {
        QStringList names;
        for (int position = 0; position < folder.GetCount(); ++position) {
            EXPECT_EQ(folder.GetItemAt(position)->GetPosition(), position);
            names << folder.GetItemAt(position)->GetFileName();
        }
        return names;
    }

    QTemporaryDir dir;
};

TEST_F(PhotoFolderTest, TheListHoldsTheSupportedVisibleFilesInNameOrder) {
    for (const char* name : {"c.png", "a.png", ".hidden.png", "b.jpg.txt", "picture.unknown"})
        Picture(name);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.png"));
    PhotoFolder folder(dir.path(), nullptr);
    folder.Scan();
    EXPECT_EQ(Names(folder), (QStringList{"a.png", "c.png"}));
    EXPECT_EQ(folder.GetItemAt(2), nullptr);
    EXPECT_EQ(folder.GetItemAt(-1), nullptr);

    // An opened hidden file is found by its name, else appended.
    PhotoItem* hidden = folder.FindOrAdd(".hidden.png");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->GetPosition(), 2);
    EXPECT_EQ(folder.FindOrAdd(".hidden.png"), hidden);
    EXPECT_EQ(folder.FindOrAdd("picture.unknown"), nullptr);
    EXPECT_EQ(folder.FindOrAdd(""), nullptr);
    EXPECT_EQ(hidden->GetPath(), Path(".hidden.png"));
    EXPECT_EQ(hidden->GetFolderPath(), dir.path());
}

// The scan reads no file's status but a link's: a link lists as what it names, a dangling one as a
// file; a link to a folder stays out like the folder.
TEST_F(PhotoFolderTest, LinksListAsWhatTheyName) {
    Picture("a.png");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(Path("a.png"), Path("b-link.png")));
    ASSERT_TRUE(QFile::link(Path("sub"), Path("c-folder.png")));
    ASSERT_TRUE(QFile::link(Path("gone.png"), Path("d-dangling.png")));
    PhotoFolder folder(dir.path(), nullptr);
    folder.Scan();
    EXPECT_EQ(Names(folder), (QStringList{"a.png", "b-link.png", "d-dangling.png"}));
}

TEST_F(PhotoFolderTest, RemovingAnItemRenumbersTheLaterOnes) {
    for (const char* name : {"p0.png", "p1.png", "p2.png", "p3.png", "p4.png"})
        Picture(name);
    PhotoFolder folder(dir.path(), nullptr);
    folder.Scan();
    ASSERT_EQ(folder.GetCount(), 5);
    EXPECT_TRUE(folder.Remove(folder.GetItemAt(2)));
    EXPECT_EQ(Names(folder), (QStringList{"p0.png", "p1.png", "p3.png", "p4.png"}));
    EXPECT_TRUE(folder.Remove(folder.GetItemAt(3)));
    EXPECT_EQ(Names(folder), (QStringList{"p0.png", "p1.png", "p3.png"}));
    EXPECT_FALSE(folder.Remove(nullptr));
    PhotoFolder other(dir.path(), nullptr);
    PhotoItem* stranger = other.FindOrAdd("p0.png");
    EXPECT_FALSE(folder.Remove(stranger));
    EXPECT_EQ(folder.GetCount(), 3);
}

TEST_F(PhotoFolderTest, ANameIsFoundExactlyBeforeWithoutCase) {
    Picture("a.jpg");
    Picture("A.JPG");
    PhotoFolder folder(dir.path(), nullptr);
    folder.Scan();
    ASSERT_EQ(Names(folder), (QStringList{"A.JPG", "a.jpg"}));
    EXPECT_EQ(folder.FindOrAdd("A.JPG")->GetFileName(), "A.JPG");
    EXPECT_EQ(folder.FindOrAdd("a.jpg")->GetFileName(), "a.jpg");
    EXPECT_EQ(folder.FindOrAdd("a.JPG")->GetPosition(), 0) << "the first without case";
    EXPECT_EQ(folder.GetCount(), 2);
}

TEST_F(PhotoFolderTest, AnUnreadableFolderListsTheOpenedFileAlone) {
    PhotoFolder folder(Path("gone"), nullptr);
    folder.Scan();
    EXPECT_EQ(folder.GetCount(), 0);
    ASSERT_TRUE(folder.FindOrAdd("x.png"));
    EXPECT_EQ(Names(folder), QStringList{"x.png"});
}

TEST_F(PhotoFolderTest, TheInfoTextGivesTheSizeDepthAndName) {
    QImage image(640, 480, QImage::Format_RGB888);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(Path("wide.png"), "PNG"));
    PhotoFolder folder(dir.path(), nullptr);
    PhotoItem* item = folder.FindOrAdd("wide.png");
    EXPECT_EQ(item->GetInfoText(), "") << "nothing decoded yet";
    ASSERT_TRUE(item->DecodeWhole());
    EXPECT_EQ(item->GetFormat(), CXIMAGE_FORMAT_PNG);
    EXPECT_EQ(item->GetInfoText(), " [ 640 x 480 x 24 ] wide.png");
    item->ClearInfo();
    EXPECT_EQ(item->GetWidth(), 0u);
    EXPECT_EQ(item->GetInfoText(), " [ 0 x 0 x 0 ] wide.png") << "made again from the facts";
}

TEST_F(PhotoFolderTest, AFreedItemLeavesTheCache) {
    Picture("a.png");
    Picture("b.png");
    auto folder = std::make_unique<PhotoFolder>(dir.path(), nullptr);
    folder->Scan();
    for (int position = 0; position < 2; ++position) {
        ASSERT_TRUE(folder->GetItemAt(position)->DecodeWhole());
        ImageMemoryCache::GetInstance()->Add(folder->GetItemAt(position));
    }
    EXPECT_EQ(ImageMemoryCache::GetInstance()->GetCount(), 2);
    folder->Remove(folder->GetItemAt(0));
    EXPECT_EQ(ImageMemoryCache::GetInstance()->GetCount(), 1);
    folder.reset();
    EXPECT_EQ(ImageMemoryCache::GetInstance()->GetCount(), 0);
}

} // namespace
