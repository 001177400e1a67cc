/*
 * Checks the icons, picture strips, names, font choice and loading picture that ResourceManager
 * supplies. Most tests read one manager, initialised once for the suite and reached through a
 * const reference, so they cannot disturb each other. The font and badge tests call plain
 * functions with tables of values. The loading-picture test makes its own manager, because it
 * changes the file path and depends on when the file appears.
 */
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "Quorbel/ui/ResourceManager.h"
#include "platform/image/CxImage.h"

namespace {

class ResourceManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_made = std::make_unique<ResourceManager>();
        s_made->Init();
    }
    static void TearDownTestSuite() { s_made.reset(); }
    void SetUp() override { ASSERT_TRUE(s_made); }
    static std::unique_ptr<ResourceManager> s_made;
    // Bound when the fixture object is built, which the test framework does after SetUpTestSuite
    // has filled s_made.
    const ResourceManager& resources = *s_made;
};

std::unique_ptr<ResourceManager> ResourceManagerTest::s_made;

// Two icons are the same picture.
bool SameIcon(const QIcon& a, const QIcon& b) {
    // Copies of one QIcon share a cache key, while the same picture loaded twice gets two. This
    // compares identity, not pixels.
    return a.cacheKey() == b.cacheKey();
}

} // namespace

TEST_F(ResourceManagerTest, VirtualPathsGiveTheIconOfTheirKind) {
    const ResourceManager& r = resources;
    // Null icons share one cache key, so if nothing had loaded, the comparisons below could pass
    // without proving anything.
    ASSERT_FALSE(r.m_hRating[2].isNull());
    // Ratings and colours count from 1 and the arrays from 0: " 3 " is trimmed and gives
    // m_hRating[2]. Values outside the range give the icon for none, as 7 does for ratings and 0
    // for colours. The words after Special are case-sensitive, so Tagged finds no icon where
    // tagged does.
    const struct {
        const char* path;
        const QIcon* icon; // null: no icon
    } cases[] = {
        {"Rating:\\ 3 ", &r.m_hRating[2]},
        {"Rating:\\7", &r.m_hUnrated},
        {"Color:\\2", &r.m_hColor[1]},
        {"Color:\\0", &r.m_hNoColor},
        {"Special:\\tagged", &r.m_hTagged},
        {"Special:\\ notags ", &r.m_hNoTags},
        {"Special:\\Tagged", nullptr},
        {"category:\\", nullptr},
        {"Category:\\People", &r.m_hCategory},
        {"Tag:\\x", &r.m_hTag},
        {"QS:\\sea", &r.m_hQuickSearch},
        {"", nullptr},
        {"/home/ann", nullptr},
    };
    for (const auto& c : cases) {
        const QIcon icon = r.GetVirtualPathInfo(QString::fromUtf8(c.path));
        if (c.icon)
            EXPECT_TRUE(SameIcon(icon, *c.icon)) << c.path;
        else
            EXPECT_TRUE(icon.isNull()) << c.path;
    }
}

TEST_F(ResourceManagerTest, EveryRoleHasItsPictureAndTheKindIconsAnswerByResourceNumber) {
    const ResourceManager& r = resources;
    for (int id : {454, 456, 457, 458, 511, 512, 515, 446, 448, 449, 450, 451,
                   473, 471, 469, 468, 472, 470, 474, 475, 476, 477, 480, 481})
        EXPECT_FALSE(r.GetIcon(id).isNull()) << id;
    // An unknown number gives a null icon, not a substitute picture.
    EXPECT_TRUE(r.GetIcon(999).isNull());
    // A strip is a row of 16-pixel squares, so 7 cells make 112 by 16. The last valid index is one
    // below the count, and the count itself must give a null cell.
    const struct {
        const QImage* strip;
        int cells;
    } strips[] = {{&r.m_stripRating, 7}, {&r.m_stripColor, 7},   {&r.m_stripMarks, 3},  {&r.m_stripStack, 1},
                  {&r.m_stripKinds, 5},  {&r.m_stripBadges, 20}, {&r.m_stripStatus, 22}};
    for (const auto& s : strips) {
        EXPECT_EQ(s.strip->size(), QSize(16 * s.cells, 16));
        EXPECT_FALSE(ResourceManager::StripCell(*s.strip, s.cells - 1).isNull());
        EXPECT_TRUE(ResourceManager::StripCell(*s.strip, s.cells).isNull());
    }
    for (const QImage* bitmap : {&r.m_bmpRating, &r.m_bmpColor, &r.m_bmpMarks, &r.m_bmpFrame, &r.m_bmpBadges})
        EXPECT_TRUE(bitmap->hasAlphaChannel());
    ASSERT_EQ(r.m_imageList32.size(), 1);
    EXPECT_EQ(r.m_imageList32[0].size(), QSize(32, 32));
    EXPECT_EQ(r.m_imageList48[0].size(), QSize(48, 48));
}

TEST_F(ResourceManagerTest, NamesDefaultToTheMenuTexts) {
    const ResourceManager& r = resources;
    EXPECT_EQ(r.m_strRatingNames[0], "Rating 1");
    // Index 5 follows the five ratings and holds the name for having none; the colour names are
    // laid out the same way.
    EXPECT_EQ(r.m_strRatingNames[5], "Unrated");
    EXPECT_EQ(r.m_strColorNames[4], "Purple");
    EXPECT_EQ(r.m_strColorNames[5], "Uncolored");
    EXPECT_EQ(r.m_strYes, "Yes");
    EXPECT_EQ(r.m_strNo, "No");
}

TEST(ResourceManager, InterfaceFontIsOnePixelLargerAndAtLeastTwelve) {
    // The size grows by one away from zero and the sign is kept. For negative heights the result
    // is at least 12 in size: -9 would become -10 and is raised to -12, while -15 becomes -16.
    const int cases[][2] = {{-9, -12}, {-10, -12}, {-11, -12}, {-12, -13}, {-15, -16}, {-16, -17}, {13, 14}};
    for (const auto& c : cases)
        EXPECT_EQ(ResourceManager::InterfaceFontHeight(c[0]), c[1]) << c[0];
    // Segoe UI wins over Tahoma wherever it stands in the list, and the second argument is used
    // when neither is installed.
    EXPECT_EQ(ResourceManager::InterfaceFontFace({"Tahoma", "Segoe UI"}, "Sans"), "Segoe UI");
    EXPECT_EQ(ResourceManager::InterfaceFontFace({"MS Sans Serif", "Tahoma"}, "Sans"), "Tahoma");
    EXPECT_EQ(ResourceManager::InterfaceFontFace({"DejaVu Sans"}, "Sans"), "Sans");
}

TEST(ResourceManager, BadgeIndexCoversTheTwentyFormats) {
    // Valid kinds run from 0 to 19 and map to themselves; the neighbours on both sides give -1.
    const int cases[][2] = {{-1, -1}, {0, 0}, {19, 19}, {20, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(BadgeIndexFromKind(c[0]), c[1]) << c[0];
}

TEST(ResourceManager, LoadingPictureIsRetriedUntilItsFileIsThere) {
    QTemporaryDir dir;
    const QString file = dir.filePath("hit_bg2.png");
    ResourceManager resources;
    resources.SetLoadingImageFile(file);
    resources.Init();
    // A missing file gives null, and that result must not be remembered, or the later call could
    // not succeed.
    EXPECT_EQ(resources.GetLoadingImage(), nullptr);

    QImage background(200, 120, QImage::Format_ARGB32);
    background.fill(Qt::white);
    ASSERT_TRUE(background.save(file));
    CxImage* picture = resources.GetLoadingImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 200);
    // The text is written across the middle; the top stays untouched.
    const QImage pixels = picture->GetQImage();
    bool written = false;
    // The picture is 120 high, so its middle is 60 and the row scanned is 60 - 24 + 12 = 48. The
    // whole row is searched because where the letters fall depends on the font.
    for (int x = 0; x < pixels.width(); ++x)
        written = written || pixels.pixelColor(x, 60 - 24 + 12) != QColor(Qt::white);
    EXPECT_TRUE(written);
    EXPECT_EQ(pixels.pixelColor(100, 2), QColor(Qt::white));
    // Kept for the rest of the run, even when the file goes.
    QFile::remove(file);
    // The same pointer comes back, so the picture was neither reloaded nor replaced. The manager
    // keeps it, and the test does not delete it.
    EXPECT_EQ(resources.GetLoadingImage(), picture);
}
