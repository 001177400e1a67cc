/*
 * Checks the viewer's list of pictures in a folder against real files in a temporary directory. A
 * scan collects the names, and GetItemAt or FindOrAdd then hands out the item for a position or a
 * name; GetMadeItemAt only looks at what has been made. Positions stay without gaps, so a removal
 * moves the later items down. The folder frees its items, and the last test follows that into the
 * image cache, which the whole process shares.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <thread>
#include <vector>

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
    // Writes PNG data whatever the name's ending is, so a file left out of a list is left out for
    // its name and not for its content.
    void Picture(const QString& name, int width = 8, int height = 6) {
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(Path(name), "PNG")) << qPrintable(name);
    }
    // Asking for each position makes its item, so a test about items not yet made calls this last.
    // It also checks that each item knows its own position.
    QStringList Names(PhotoFolder& folder) const {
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
    // A folder with a picture's ending: it must be left out for being a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.png"));
    PhotoFolder folder(dir.path(), nullptr);
    folder.Scan();
    EXPECT_EQ(Names(folder), (QStringList{"a.png", "c.png"}));
    EXPECT_EQ(folder.GetItemAt(2), nullptr);
    EXPECT_EQ(folder.GetItemAt(-1), nullptr);

    // An opened hidden file is found by its name, else appended.
    PhotoItem* hidden = folder.FindOrAdd(".hidden.png");
    ASSERT_TRUE(hidden);
    // Appended at the end and not sorted in, although a name starting with a dot would come before
    // a.png. Positions already handed out stay valid this way.
    EXPECT_EQ(hidden->GetPosition(), 2);
    EXPECT_EQ(folder.FindOrAdd(".hidden.png"), hidden);
    // The file exists and holds an image, but its ending is not supported, so opening it by name
    // does not add it either.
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
    // The link's own name ends like a picture, so it is its target that keeps it out.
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
    // After the first removal p4.png has moved from position 4 to 3, so this takes out the last
    // item.
    EXPECT_TRUE(folder.Remove(folder.GetItemAt(3)));
    EXPECT_EQ(Names(folder), (QStringList{"p0.png", "p1.png", "p3.png"}));
    EXPECT_FALSE(folder.Remove(nullptr));
    PhotoFolder other(dir.path(), nullptr);
    // The same directory and file name, but an item of another folder object: Remove goes by the
    // item, not by its name.
    PhotoItem* stranger = other.FindOrAdd("p0.png");
    EXPECT_FALSE(folder.Remove(stranger));
    EXPECT_EQ(folder.GetCount(), 3);
}

// A scan lists names; an item is made the first time its position is asked for, once, whichever
// threads ask at the same time, and a removal renumbers the items made so far.
TEST_F(PhotoFolderTest, AnItemIsMadeOnceWhenItsPositionIsFirstAskedFor) {
    for (const char* name : {"p0.png", "p1.png", "p2.png", "p3.png"})
        Picture(name);
    PhotoFolder folder(dir.path(), nullptr);
    folder.Scan();
    ASSERT_EQ(folder.GetCount(), 4);
    // Finding a scanned name makes that one item; positions 0 to 2 must stay unmade.
    PhotoItem* last = folder.FindOrAdd("p3.png");
    ASSERT_TRUE(last);
    for (int position = 0; position < 3; ++position)
        EXPECT_EQ(folder.GetMadeItemAt(position), nullptr) << position;
    EXPECT_EQ(folder.GetMadeItemAt(3), last);
    EXPECT_EQ(folder.GetMadeItemAt(4), nullptr);

    // Sized before the threads start, so each writes to its own element and the vector does not
    // move under them.
    std::vector<PhotoItem*> asked(8);
    std::vector<std::thread> threads;
    for (PhotoItem*& item : asked)
        threads.emplace_back([&folder, &item] { item = folder.GetItemAt(1); });
    // The results may be read only after the joins.
    for (std::thread& thread : threads)
        thread.join();
    for (PhotoItem* item : asked)
        EXPECT_EQ(item, asked[0]);
    EXPECT_EQ(folder.GetMadeItemAt(1), asked[0]);
    EXPECT_EQ(asked[0]->GetFileName(), "p1.png");
    EXPECT_EQ(asked[0]->GetPath(), Path("p1.png"));

    EXPECT_TRUE(folder.Remove(asked[0]));
    // The item made earlier moves from 3 to 2 without being asked for again.
    EXPECT_EQ(last->GetPosition(), 2);
    // Position 1 now stands for p2.png, which has not been asked for, so the removed item must not
    // show up here.
    EXPECT_EQ(folder.GetMadeItemAt(1), nullptr);
    EXPECT_EQ(Names(folder), (QStringList{"p0.png", "p2.png", "p3.png"}));
}

TEST_F(PhotoFolderTest, ANameIsFoundExactlyBeforeWithoutCase) {
    Picture("a.jpg");
    Picture("A.JPG");
    PhotoFolder folder(dir.path(), nullptr);
    folder.Scan();
    // Needs a file system that tells case apart; elsewhere the second picture would replace the
    // first and the test stops here. Capitals sort first.
    ASSERT_EQ(Names(folder), (QStringList{"A.JPG", "a.jpg"}));
    EXPECT_EQ(folder.FindOrAdd("A.JPG")->GetFileName(), "A.JPG");
    EXPECT_EQ(folder.FindOrAdd("a.jpg")->GetFileName(), "a.jpg");
    // a.JPG matches neither name exactly, so the first match in list order is taken, and the count
    // below shows that nothing was added.
    EXPECT_EQ(folder.FindOrAdd("a.JPG")->GetPosition(), 0) << "the first without case";
    EXPECT_EQ(folder.GetCount(), 2);
}

TEST_F(PhotoFolderTest, AnUnreadableFolderListsTheOpenedFileAlone) {
    PhotoFolder folder(Path("gone"), nullptr);
    folder.Scan();
    EXPECT_EQ(folder.GetCount(), 0);
    // The name alone is enough: neither the file nor its folder exists.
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
    // Decoding fills in the facts that the text shows; the depth of 24 is three channels of 8
    // bits.
    ASSERT_TRUE(item->DecodeWhole());
    EXPECT_EQ(item->GetFormat(), CXIMAGE_FORMAT_PNG);
    EXPECT_EQ(item->GetInfoText(), " [ 640 x 480 x 24 ] wide.png");
    // Cleared facts read as zeros, and the text is built from them with the name kept, unlike the
    // empty text before the first decode.
    item->ClearInfo();
    EXPECT_EQ(item->GetWidth(), 0u);
    EXPECT_EQ(item->GetInfoText(), " [ 0 x 0 x 0 ] wide.png") << "made again from the facts";
}

TEST_F(PhotoFolderTest, AFreedItemLeavesTheCache) {
    Picture("a.png");
    Picture("b.png");
    // Held by pointer so that the folder can be destroyed before the last check.
    auto folder = std::make_unique<PhotoFolder>(dir.path(), nullptr);
    folder->Scan();
    for (int position = 0; position < 2; ++position) {
        ASSERT_TRUE(folder->GetItemAt(position)->DecodeWhole());
        // The cache is given a plain pointer, so an item that stayed there after being freed would
        // leave it dangling.
        ImageMemoryCache::GetInstance()->Add(folder->GetItemAt(position));
    }
    // The cache is shared by the whole process, so this count also relies on earlier tests having
    // left nothing in it.
    EXPECT_EQ(ImageMemoryCache::GetInstance()->GetCount(), 2);
    // Removing frees the item, which takes it out of the cache; destroying the folder does the
    // same for the one that is left, so the count goes 2, 1, 0.
    folder->Remove(folder->GetItemAt(0));
    EXPECT_EQ(ImageMemoryCache::GetInstance()->GetCount(), 1);
    folder.reset();
    EXPECT_EQ(ImageMemoryCache::GetInstance()->GetCount(), 0);
}

} // namespace
