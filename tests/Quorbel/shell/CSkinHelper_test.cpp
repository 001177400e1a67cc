// The skin registry as start-up makes it and exit deletes it.
#include <gtest/gtest.h>

#include "Quorbel/shell/CSkinHelper.h"
#include "Quorbel/shell/StartupServices.h"
#include "Quorbel/shell/StaticTables.h"

namespace {

// Instance only looks, and gives null once the registry is deleted, while GetInstance still gives
// an object in the next test, where no start-up ran. In between, both must name the same object.
TEST(CSkinHelper, StartUpFillsItAndExitDeletesIt) {
    DefaultStartupServices services;
    ASSERT_TRUE(services.SetUpSkin(ToolbarCommandNames(), QStringLiteral("/opt/quorbel/Skin/Default")));
    const CSkinHelper* skin = CSkinHelper::Instance();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(CSkinHelper::GetInstance(), skin);
    EXPECT_EQ(skin->CommandNames().size(), 17);
    const struct {
        UINT id;
        const char* name;
    } rows[] = {{32976, "NewTab"}, {57635, "Cut"}, {57637, "Paste"}, {32857, "Up"}, {32866, "Options"}};
    for (const auto& row : rows)
        EXPECT_EQ(skin->CommandNames().value(row.id), row.name) << row.id;
    EXPECT_EQ(skin->SkinRoot(), "/opt/quorbel/Skin/Default");
    services.DeleteSkin();
    EXPECT_EQ(CSkinHelper::Instance(), nullptr);
}

// The second Init turns id 1 from "One" into "Uno" and brings id 2, so two names remain, not
// three, and the root changes from "a" to "b".
TEST(CSkinHelper, ALaterRowReplacesAnEarlierOne) {
    CSkinHelper* skin = CSkinHelper::GetInstance();
    ASSERT_NE(skin, nullptr);
    skin->Init({{1, QStringLiteral("One")}}, QStringLiteral("a"));
    skin->Init({{1, QStringLiteral("Uno")}, {2, QStringLiteral("Dos")}}, QStringLiteral("b"));
    EXPECT_EQ(skin->CommandNames().value(1), "Uno");
    EXPECT_EQ(skin->CommandNames().size(), 2);
    EXPECT_EQ(skin->SkinRoot(), "b");
    // The registry outlives a test, so it is deleted for the next one.
    CSkinHelper::DeleteInstance();
}

} // namespace
