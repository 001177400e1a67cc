// The favourites file: reading, writing, the lookup of its top element, and what a damaged file or
// a failing write leaves on disk.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Quorbel/catalogue/FavoritesFile.h"
#include "platform/image/SafeFileWrite.h"

namespace {

// A file that cannot be opened reads as empty, so a comparison with expected contents fails.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, not the test that called it. The file is closed on
// return, so the bytes are on disk for the next reader.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

FavoriteEntry Group(const QString& name, std::vector<FavoriteEntry> children = {}) {
    FavoriteEntry entry;
    entry.kind = FavoriteEntry::kGroup;
    entry.name = name;
    entry.children = std::move(children);
    return entry;
}

FavoriteEntry Fav(const QString& name, const QString& path, const QString& icon = QString()) {
    FavoriteEntry entry;
    entry.kind = FavoriteEntry::kFavorite;
    entry.name = name;
    entry.path = path;
    entry.icon = icon;
    return entry;
}

class FavoritesFileTest : public ::testing::Test {
protected:
    // The write failure is set through a free function, not on an object of the test, so it would
    // outlast a test that stopped early. Resetting it here keeps later tests from failing to save.
    void TearDown() override { SetWriteFailureForTests(WriteFailure::None); }
    QString File() const { return m_dir.filePath(QStringLiteral("favorites.xml")); }
    QTemporaryDir m_dir;
};

// A missing file has a state of its own, apart from a damaged one, so a first start is not taken
// for a loss of data.
TEST_F(FavoritesFileTest, NoFileGivesNoEntries) {
    const FavoritesLoadResult result = LoadFavorites(File());
    EXPECT_EQ(result.state, FavoritesLoad::kNoFile);
    EXPECT_TRUE(result.entries.empty());
}

TEST_F(FavoritesFileTest, NestedGroupsReloadEqual) {
    // The tree mixes what could get lost: a group inside a group, a group without children, an
    // icon on one entry only, and a favourite after a group at the top level.
    const std::vector<FavoriteEntry> entries = {
        Group(QStringLiteral("Trips"),
              {Fav(QStringLiteral("2024"), QStringLiteral("/p/2024")),
               Group(QStringLiteral("Inner"),
                     {Fav(QStringLiteral("x"), QStringLiteral("/x"), QStringLiteral("/i.png"))}),
               Group(QStringLiteral("Empty"))}),
        Fav(QStringLiteral("Top"), QStringLiteral("/top"))};
    ASSERT_TRUE(SaveFavorites(File(), entries));
    const FavoritesLoadResult result = LoadFavorites(File());
    EXPECT_EQ(result.state, FavoritesLoad::kLoaded);
    EXPECT_EQ(result.entries, entries);
}

TEST_F(FavoritesFileTest, ReservedCharactersRoundTrip) {
    // XML parsers turn a raw line break or tab inside an attribute into a space, so these two must
    // be written as character references to come back unchanged.
    const std::vector<FavoriteEntry> entries = {
        Group(QStringLiteral("A & B <\"quoted\"> 'x'"),
              {Fav(QStringLiteral("line\nbreak\ttab"), QStringLiteral("/a&b/<c>/\"d\"/'e'/ü"))})};
    ASSERT_TRUE(SaveFavorites(File(), entries));
    EXPECT_EQ(LoadFavorites(File()).entries, entries);
}

TEST_F(FavoritesFileTest, WritesOneElementPerLineWithoutDeclaration) {
    // The five lines are the opening favorites element, the opening group, the favourite, and the
    // two closing tags, which puts the favourite at index 2.
    const QByteArray text =
        FavoritesXml({Group(QStringLiteral("G"), {Fav(QStringLiteral("f"), QStringLiteral("/f"))})});
    EXPECT_TRUE(text.startsWith("<favorites>\r\n")) << text.constData();
    EXPECT_FALSE(text.contains("<?xml"));
    // Splitting at the line feed leaves the carriage return at the end of each piece, which is
    // what the loop looks for.
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 6); // five lines and the empty rest after the last line feed
    for (int line = 0; line < 5; ++line)
        EXPECT_TRUE(lines[line].endsWith('\r')) << line;
    // With an empty icon the element carries no icon attribute at all.
    EXPECT_TRUE(lines[2].contains("<fav name=\"f\" path=\"/f\"/>"));
}

TEST_F(FavoritesFileTest, SaveMakesAMissingSettingsFolder) {
    // The Setting folder does not exist yet, so the save has to make it before it can write.
    const QString file = m_dir.filePath(QStringLiteral("Setting/favorites.xml"));
    ASSERT_TRUE(SaveFavorites(file, {Fav(QStringLiteral("a"), QStringLiteral("/a"))}));
    EXPECT_EQ(LoadFavorites(file).entries.size(), 1u);
}

TEST_F(FavoritesFileTest, SaveKeepsTheOldFileAsBak) {
    WriteAll(File(), "<favorites><fav name=\"old\" path=\"/old\"/></favorites>");
    ASSERT_TRUE(SaveFavorites(File(), {Fav(QStringLiteral("new"), QStringLiteral("/new"))}));
    EXPECT_EQ(ReadAll(File() + QStringLiteral(".bak")),
              "<favorites><fav name=\"old\" path=\"/old\"/></favorites>");
    EXPECT_EQ(LoadFavorites(File()).entries,
              std::vector<FavoriteEntry>{Fav(QStringLiteral("new"), QStringLiteral("/new"))});
}

TEST_F(FavoritesFileTest, FailingWriteLeavesTheOldFile) {
    const QByteArray old = "<favorites><fav name=\"old\" path=\"/old\"/></favorites>";
    // The steps are failed one at a time, and the old contents are written anew before each, so
    // every round starts from the same file.
    for (WriteFailure step : {WriteFailure::Write, WriteFailure::Sync, WriteFailure::Rename}) {
        WriteAll(File(), old);
        SetWriteFailureForTests(step);
        QString error;
        EXPECT_FALSE(SaveFavorites(File(), {}, &error)) << int(step);
        // Switched off at once, so that the next round's failure is the only one in force.
        SetWriteFailureForTests(WriteFailure::None);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadAll(File()), old) << int(step);
        // The two files are the favourites file and its .bak copy, so a temporary file left behind
        // would make three.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";
    }
}

TEST_F(FavoritesFileTest, DamagedFileIsKeptAndGivesNoEntries) {
    // Only the last character of the closing tag is missing. The complete favourite before it must
    // still not be handed out, since a partly read tree could be saved over the full one.
    const QByteArray damaged = "<favorites><fav name=\"a\" path=\"/a\"></favorites";
    WriteAll(File(), damaged);
    const FavoritesLoadResult first = LoadFavorites(File());
    EXPECT_EQ(first.state, FavoritesLoad::kDamaged);
    EXPECT_TRUE(first.entries.empty());
    EXPECT_FALSE(first.error.isEmpty());
    EXPECT_EQ(first.keptAs, File() + QStringLiteral(".damaged"));
    EXPECT_EQ(ReadAll(first.keptAs), damaged);
    EXPECT_EQ(ReadAll(File()), damaged) << "the file itself is not touched by reading";
    // Two saves of the empty tree (the file, then its copy) leave the damaged copy.
    ASSERT_TRUE(SaveFavorites(File(), {}));
    // The first save moves the damaged bytes to .bak, and the second replaces that copy with the
    // empty tree. From then on the .damaged file is the only one that still holds them.
    ASSERT_TRUE(SaveFavorites(File(), {}));
    EXPECT_EQ(ReadAll(first.keptAs), damaged);
    // Another damaged file does not replace the first copy.
    WriteAll(File(), "<<");
    // The name .damaged is taken, so the next copy gets a number, starting at 2.
    EXPECT_EQ(LoadFavorites(File()).keptAs, File() + QStringLiteral(".damaged.2"));
    EXPECT_EQ(ReadAll(first.keptAs), damaged);
}

TEST_F(FavoritesFileTest, SkipsUnnamedAndForeignElements) {
    // The top element is found in upper case too. The unnamed folder is dropped together with the
    // favourite in it, and the unknown item, the favourite without a path and the one without a
    // name are each skipped. None of this makes the file count as damaged.
    WriteAll(File(),
             "<?other x?><!-- note --><FAVORITES><folder name=\"\"><fav name=\"lost\" path=\"/l\"/></folder>"
             "<item name=\"x\"/><fav name=\"nopath\"/><fav name=\"ok\" path=\"/ok\"/>"
             "<folder name=\"g\">text<!-- c --><fav path=\"/nameless\"/></folder></FAVORITES>");
    const FavoritesLoadResult result = LoadFavorites(File());
    ASSERT_EQ(result.state, FavoritesLoad::kLoaded);
    // Group g stays although its only favourite was skipped, because an empty group is valid.
    EXPECT_EQ(result.entries, (std::vector<FavoriteEntry>{Fav(QStringLiteral("ok"), QStringLiteral("/ok")),
                                                          Group(QStringLiteral("g"))}));
}

TEST(FindFavoritesElement, Lookup) {
    auto node = [](XmlNode::Type type, const char* name) {
        XmlNode made;
        made.type = type;
        made.name = QString::fromLatin1(name);
        made.attributes.insert(QStringLiteral("n"), QString::number(type));
        return made;
    };
    struct Case {
        const char* what;
        std::vector<XmlNode> children;
        int found; // index of the child found, -1 for none
    };
    const std::vector<Case> cases = {
        {"other case", {node(XmlNode::kElement, "x"), node(XmlNode::kElement, "Favorites")}, 1},
        {"a text node so named", {node(XmlNode::kText, "favorites")}, -1},
        {"a comment so named", {node(XmlNode::kComment, "favorites")}, -1},
        {"the first of two",
         {node(XmlNode::kText, "favorites"), node(XmlNode::kElement, "favorites"),
          node(XmlNode::kElement, "FAVORITES")},
         1},
        {"empty names", {node(XmlNode::kElement, "")}, -1},
        {"none", {}, -1},
    };
    for (const Case& test : cases) {
        XmlNode root;
        // The nodes are copied into root, so the pointer found must be compared with root's own
        // children and not with those of the test case.
        root.children = test.children;
        const XmlNode* found = FindFavoritesElement(&root);
        if (test.found < 0)
            EXPECT_EQ(found, nullptr) << test.what;
        else
            EXPECT_EQ(found, &root.children[test.found]) << test.what;
    }
    // A null root is allowed and finds nothing.
    EXPECT_EQ(FindFavoritesElement(nullptr), nullptr);
}

TEST(FindFavoritesElement, OnlyTopLevelElementsCount) {
    // The parser hangs the document's outermost element below root as a child. Here that is outer,
    // so favorites lies one level too deep to count.
    XmlNode root;
    ASSERT_TRUE(ParseXmlDocument("<outer><favorites/></outer>", root));
    EXPECT_EQ(FindFavoritesElement(&root), nullptr);
}

TEST(ParseXmlDocument, RefusesVeryDeepNesting) {
    QByteArray text;
    for (int level = 0; level < 1000; ++level)
        text += "<a>";
    XmlNode root;
    QString error;
    // Too deep a document is refused like a malformed one, by a false return and an error text.
    EXPECT_FALSE(ParseXmlDocument(text, root, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
