// The favourites tree: its file kept across runs, its commands and menu, opening on a click, and
// folders dropped onto it.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CFavTreeCtrl.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/QuorbelServices.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellVerbs.h"

namespace {

class FavList : public QObject {};

// The frame: the folders it was asked to open, each with the list's sync flag at that moment.
class FavFrame : public QuorbelServices {
public:
    QString GetNewDocTitle() override { return QString(); }
    QString SettingsFolder() override { return settings; }
    QObject* GetActiveFileList() override { return list; }
    void SetTreeSyncSuppressed(QObject*, bool suppressed) override { syncOff = suppressed; }
    bool OpenFolderPath(const QString& path, bool newTab) override {
        opened << QStringLiteral("%1%2%3").arg(QFileInfo(path).fileName(), newTab ? " in a new tab" : "",
                                               syncOff ? " with the list's sync off" : "");
        return true;
    }

    QString settings;
    QObject* list = nullptr;
    bool syncOff = false;
    QStringList opened;
};

class FavTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_root = QDir(m_dir.path()).canonicalPath();
        for (const char* folder : {"Photos", "Trips", "Work", "gone"})
            ASSERT_TRUE(QDir(m_root).mkpath(QString::fromLatin1(folder)));
        QFile file(Path("note.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        SetAppServices(&m_frame);
        SetMessageBoxHook([this](const MessageBoxRequest& box) {
            boxes << box.text;
            return IDYES;
        });
    }
    void TearDown() override {
        CFavTreeCtrl::SetPopupHook({});
        CFavTreeCtrl::SetClockForTests({});
        SetMessageBoxHook({});
        SetShellLauncher({});
        SetAppServices(nullptr);
    }
    QString Path(const char* name) const { return m_root + QLatin1Char('/') + QString::fromUtf8(name); }
    QString File() const { return Path("favorites.xml"); }
    std::unique_ptr<CFavTreeCtrl> MakeTree() {
        auto tree = std::make_unique<CFavTreeCtrl>();
        tree->SetFilePath(File());
        return tree;
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void Write(const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    static QStringList Texts(QTreeWidgetItem* parent) {
        QStringList texts;
        for (int i = 0; i < parent->childCount(); ++i)
            texts << parent->child(i)->text(0);
        return texts;
    }
    // A drag request at the middle of the item's row (the empty area below the items for null).
    TreeDropRequest Request(CFavTreeCtrl& tree, QTreeWidgetItem* item, int kind, const QStringList* files) {
        const QPoint local =
            item ? tree.visualItemRect(item).center() : QPoint(10, tree.viewport()->height() - 5);
        const QPoint screen = tree.viewport()->mapToGlobal(local);
        TreeDropRequest request;
        request.kind = kind;
        request.dropList = files;
        request.x = screen.x();
        request.y = screen.y();
        return request;
    }

    QTemporaryDir m_dir;
    QString m_root;
    FavFrame m_frame;
    QStringList boxes;
};

TEST_F(FavTreeTest, NoFileGivesAnEmptyTreeAndClosingWritesTheEntries) {
    auto tree = MakeTree();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    HTREEITEM group = tree->NewGroup(nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(0), QStringLiteral("New Favorite"));
    EXPECT_EQ(tree->AddFavorite(Path("Photos"), group), 1);
    EXPECT_EQ(tree->AddFavorite(Path("Work"), nullptr), 1);
    EXPECT_EQ(tree->AddFavorite(Path("note.txt"), nullptr), 0) << "a file is no favourite";
    EXPECT_EQ(tree->AddFavorite(Path("Trips"), group->child(0)), 0) << "a favourite holds nothing";
    tree.reset();
    const QByteArray text = Read(File());
    EXPECT_TRUE(text.startsWith("<favorites>")) << text.constData();
    EXPECT_TRUE(text.contains("<folder name=\"New Favorite\">")) << text.constData();
    EXPECT_TRUE(text.contains("<fav name=\"Photos\" path=\"" + Path("Photos").toUtf8() + "\"/>"));
    EXPECT_FALSE(QFile::exists(File() + ".bak")) << "there was no file to keep";

    tree = MakeTree();
    ASSERT_EQ(Texts(tree->invisibleRootItem()), (QStringList{"New Favorite", "Work"}));
    EXPECT_EQ(Texts(tree->topLevelItem(0)), QStringList{"Photos"});
    tree->DeleteItem(tree->topLevelItem(1));
    tree.reset();
    EXPECT_EQ(Read(File() + ".bak"), text);
    EXPECT_FALSE(Read(File()).contains("Work"));
}

TEST_F(FavTreeTest, AFolderDeletedGoesAndOneBelowAMissingMountPointStays) {
    Write(File(), "<favorites><fav name=\"gone\" path=\"" + Path("gone").toUtf8() +
                      "\"/><fav name=\"card\" path=\"" + Path("media/card/DCIM").toUtf8() +
                      "\"/></favorites>");
    ASSERT_TRUE(QDir(Path("gone")).removeRecursively());
    auto tree = MakeTree();
    EXPECT_EQ(Texts(tree->invisibleRootItem()), QStringList{"card"});
    tree.reset();
    EXPECT_FALSE(Read(File()).contains("gone"));
    EXPECT_TRUE(Read(File()).contains("DCIM"));
}

TEST_F(FavTreeTest, ADamagedFileIsKeptAndReported) {
    Write(File(), "<favorites><fav name=\"a\"");
    auto tree = MakeTree();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("favorites.xml.damaged")) << boxes[0].toStdString();
    tree.reset();
    EXPECT_EQ(Read(File() + ".damaged"), "<favorites><fav name=\"a\"");
}

TEST_F(FavTreeTest, RenamingRefusesEmptyAndInvalidNames) {
    auto tree = MakeTree();
    HTREEITEM group = tree->NewGroup(nullptr);
    tree->closePersistentEditor(group);
    struct Case {
        const char* name;
        bool taken;
    };
    for (const Case& test :
         {Case{"", false}, Case{"a/b", false}, Case{"a*b", false}, Case{"Trips 2024", true}}) {
        const QString before = group->text(0);
        boxes.clear();
        EXPECT_EQ(tree->RenameItem(group, QString::fromUtf8(test.name)), test.taken) << test.name;
        EXPECT_EQ(group->text(0), test.taken ? QString::fromUtf8(test.name) : before) << test.name;
        EXPECT_EQ(boxes.size(), test.taken ? 0 : 1) << test.name;
    }
}

TEST_F(FavTreeTest, TheNameBeingTypedShowsInTheApplicationsColours) {
    auto tree = MakeTree();
    tree->resize(300, 300);
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    tree->NewGroup(nullptr);
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The tree's own selection colour is its background, which would hide the selected name.
    EXPECT_NE(tree->palette().color(QPalette::Highlight),
              QApplication::palette(editor).color(QPalette::Highlight));
    EXPECT_EQ(editor->palette().color(QPalette::Highlight),
              QApplication::palette(editor).color(QPalette::Highlight));
    EXPECT_EQ(editor->palette().color(QPalette::Base), QApplication::palette(editor).color(QPalette::Base));
}

TEST_F(FavTreeTest, SortOrdersOneLevelByName) {
    auto tree = MakeTree();
    HTREEITEM group = tree->NewGroup(nullptr);
    for (const char* folder : {"Work", "Photos", "Trips"})
        tree->AddFavorite(Path(folder), group);
    HTREEITEM inner = tree->NewGroup(group);
    inner->setText(0, QStringLiteral("a inner"));
    tree->AddFavorite(Path("Work"), inner);
    tree->AddFavorite(Path("Photos"), inner);
    tree->SortItem(group);
    EXPECT_EQ(Texts(group), (QStringList{"a inner", "Photos", "Trips", "Work"}));
    EXPECT_EQ(Texts(group->child(0)), (QStringList{"Work", "Photos"})) << "not recursive";
}

TEST_F(FavTreeTest, DeleteAsksAndMovesTheSelectionUp) {
    auto tree = MakeTree();
    HTREEITEM group = tree->NewGroup(nullptr);
    tree->AddFavorite(Path("Photos"), group);
    tree->setCurrentItem(group->child(0));
    m_frame.opened.clear();
    EXPECT_TRUE(tree->DeleteItem(group->child(0)));
    EXPECT_EQ(boxes, QStringList{"Delete this favorite?"});
    EXPECT_EQ(tree->currentItem(), group);
    EXPECT_TRUE(m_frame.opened.isEmpty());
}

TEST_F(FavTreeTest, DropsAddOnlyFoldersAndAFavouriteRefusesThem) {
    auto tree = MakeTree();
    tree->resize(300, 300);
    tree->show();
    HTREEITEM group = tree->NewGroup(nullptr);
    tree->AddFavorite(Path("Photos"), nullptr);
    const QStringList both = {Path("note.txt"), Path("Trips")};
    const QStringList file = {Path("note.txt")};
    EXPECT_EQ(tree->GetDropEffect(Request(*tree, group, TreeDropRequest::kOver, &both)), kDropEffectLink);
    EXPECT_EQ(tree->DropHighlight(), group);
    EXPECT_EQ(tree->GetDropEffect(Request(*tree, group, TreeDropRequest::kOver, &file)), kDropEffectNone);
    EXPECT_EQ(tree->GetDropEffect(Request(*tree, tree->topLevelItem(1), TreeDropRequest::kOver, &both)),
              kDropEffectNone);
    EXPECT_EQ(tree->GetDropEffect(Request(*tree, nullptr, TreeDropRequest::kOver, &both)), kDropEffectLink)
        << "the empty area is the root";
    EXPECT_EQ(tree->GetDropEffect(Request(*tree, nullptr, TreeDropRequest::kLeave, nullptr)),
              kDropEffectNone);
    EXPECT_EQ(tree->DropHighlight(), nullptr);

    EXPECT_FALSE(tree->OnDropFiles(Request(*tree, tree->topLevelItem(1), TreeDropRequest::kDrop, &both)));
    EXPECT_TRUE(tree->OnDropFiles(Request(*tree, group, TreeDropRequest::kDrop, &both)));
    EXPECT_EQ(Texts(group), QStringList{"Trips"});
    EXPECT_EQ(tree->Entries()[0].children[0].path, Path("Trips"));
    const QStringList root = {QStringLiteral("/")};
    EXPECT_TRUE(tree->OnDropFiles(Request(*tree, nullptr, TreeDropRequest::kDrop, &root)));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("/"));
}

TEST_F(FavTreeTest, ATwoSecondHoverOpensAGroup) {
    qint64 now = 1000;
    CFavTreeCtrl::SetClockForTests([&now] { return now; });
    auto tree = MakeTree();
    tree->resize(300, 300);
    tree->show();
    HTREEITEM group = tree->NewGroup(nullptr);
    tree->AddFavorite(Path("Photos"), group);
    group->setExpanded(false);
    const QStringList folders = {Path("Trips")};
    tree->GetDropEffect(Request(*tree, group, TreeDropRequest::kEnter, &folders));
    now += 1900;
    tree->GetDropEffect(Request(*tree, group, TreeDropRequest::kOver, &folders));
    EXPECT_FALSE(group->isExpanded());
    now += 200;
    tree->GetDropEffect(Request(*tree, group, TreeDropRequest::kOver, &folders));
    EXPECT_TRUE(group->isExpanded());
}

TEST_F(FavTreeTest, AClickOnTheSelectedFavouriteOpensItAgain) {
    FavList list;
    m_frame.list = &list;
    auto tree = MakeTree();
    tree->AddFavorite(Path("Photos"), nullptr);
    tree->AddFavorite(Path("Work"), nullptr);
    tree->resize(300, 300);
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    const QPoint label = tree->visualItemRect(tree->topLevelItem(0)).topLeft() + QPoint(25, 5);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, label);
    EXPECT_EQ(m_frame.opened, QStringList{"Photos with the list's sync off"});
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, label);
    EXPECT_EQ(m_frame.opened,
              (QStringList{"Photos with the list's sync off", "Photos with the list's sync off"}));
    EXPECT_FALSE(m_frame.syncOff);
    m_frame.list = nullptr;
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_EQ(m_frame.opened.last(), QStringLiteral("Work in a new tab"));
}

TEST_F(FavTreeTest, TheMenuEnablesByTheItemUnderTheClick) {
    auto tree = MakeTree();
    HTREEITEM group = tree->NewGroup(nullptr);
    tree->closePersistentEditor(group);
    tree->AddFavorite(Path("Photos"), nullptr);
    tree->resize(300, 300);
    tree->show();
    QStringList enabled;
    CFavTreeCtrl::SetPopupHook([&enabled](QMenu* menu) {
        enabled.clear();
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isEnabled())
                enabled << action->text();
    });
    auto rightClickOn = [&tree](QTreeWidgetItem* item) {
        const QPoint point = item ? tree->visualItemRect(item).center() : QPoint(10, 280);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, tree->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(tree->viewport(), &event);
    };
    rightClickOn(group);
    EXPECT_EQ(enabled, (QStringList{"New &Folder", "Add to &Favorites...", "&Delete", "Rena&me", "&Sort"}));
    rightClickOn(tree->topLevelItem(1));
    EXPECT_EQ(enabled, (QStringList{"Open in &New Tab", "&Explorer...", "Shell P&roperties...", "&Edit",
                                    "&Delete", "Rena&me"}));
    rightClickOn(nullptr);
    EXPECT_EQ(enabled, QStringList{"New &Folder"});
}

TEST_F(FavTreeTest, ExplorerAndPropertiesGoToTheFileManager) {
    QStringList calls;
    ShellLauncher launcher;
    launcher.open = [&calls](const QString& path) {
        calls << "open " + path;
        return true;
    };
    launcher.callFileManager = [&calls](const QString& method, const QStringList& uris) {
        calls << method + " " + uris.join(' ');
        return true;
    };
    launcher.hasFileManager = [] { return true; };
    SetShellLauncher(launcher);
    auto tree = MakeTree();
    tree->AddFavorite(Path("Photos"), nullptr);
    tree->OnCommand(CFavTreeCtrl::kExplorer, tree->topLevelItem(0));
    tree->OnCommand(CFavTreeCtrl::kProperties, tree->topLevelItem(0));
    const QString uri = QUrl::fromLocalFile(Path("Photos")).toString();
    EXPECT_EQ(calls, (QStringList{"ShowFolders " + uri, "ShowItemProperties " + uri}));
}

TEST_F(FavTreeTest, APaneCommandActsOnTheSelectedItem) {
    m_frame.settings = m_root;
    // The light scheme's colours for the picture kept below.
    const COLORREF saved[] = {theSettings.m_crBackground, theSettings.m_crText,
                              theSettings.m_crHiliBackground, theSettings.m_crHiliText};
    theSettings.m_crBackground = 0xFFFFFF;
    theSettings.m_crText = 0x000000;
    theSettings.m_crHiliBackground = 0xD77800;
    theSettings.m_crHiliText = 0xFFFFFF;
    Write(File(), "<favorites><folder name=\"Trips\"><fav name=\"Photos\" path=\"" + Path("Photos").toUtf8() +
                      "\"/></folder></favorites>");
    CFavBar pane(134, QStringLiteral("Favorites"));
    CFavTreeCtrl* tree = pane.GetTreeCtrl();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    tree->setCurrentItem(tree->topLevelItem(0));
    CommandUI sort(CFavTreeCtrl::kSort);
    EXPECT_TRUE(pane.RouteUpdate(sort));
    EXPECT_TRUE(sort.enabled);
    CommandUI open(CFavTreeCtrl::kOpenInNewTab);
    EXPECT_TRUE(pane.RouteUpdate(open));
    EXPECT_FALSE(open.enabled);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    m_frame.opened.clear();
    EXPECT_TRUE(pane.RouteCommand(CFavTreeCtrl::kSelectedFolders));
    EXPECT_EQ(m_frame.opened, QStringList{"Photos in a new tab"});
    pane.resize(260, 160);
    tree->topLevelItem(0)->setExpanded(true);
    // Kept beside the test program (or in QB_SCREENSHOTS) for a look.
    const QString folder = qEnvironmentVariableIsEmpty("QB_SCREENSHOTS")
                               ? QCoreApplication::applicationDirPath()
                               : qEnvironmentVariable("QB_SCREENSHOTS");
    const QString shot = QDir(folder).filePath(QStringLiteral("favorites-pane.png"));
    EXPECT_TRUE(pane.grab().save(shot));
    theSettings.m_crBackground = saved[0];
    theSettings.m_crText = saved[1];
    theSettings.m_crHiliBackground = saved[2];
    theSettings.m_crHiliText = saved[3];
}

} // namespace
