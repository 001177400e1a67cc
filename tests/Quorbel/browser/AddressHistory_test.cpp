// The address combo's stored history and the quick-search box's searches.
#include <QAbstractItemView>
#include <QFile>
#include <QTest>

#include "Quorbel/browser/AddressFieldFixture.h"
#include "Quorbel/shell/FrameMessages.h"
#include "platform/Messages.h"

namespace {

// Both histories use key names such as HistoryItem0, so a lookup needs the section as well.
constexpr const char* kAddress = CBreadcrumbComboBoxButton::kSection;
constexpr const char* kSearch = CBreadcrumbFindComboBoxButton::kSection;

// A tab frame that records what the address bar asks it to browse and, as a tab does, shows it
// in its bar while the message runs.
class RecordingFrame : public QWidget, public MessageReceiver {
public:
    LRESULT OnMessage(UINT code, WPARAM, LPARAM lParam) override {
        if (code != UM_BREADCRUMB_NAVIGATE)
            return 0;
        auto pidl = reinterpret_cast<LPCITEMIDLIST>(lParam);
        // Counted before the null check, so a message without a list raises `messages` but adds
        // nothing to `browsed`.
        ++messages;
        if (!pidl)
            return 0;
        // This calls back into the bar that is still sending the message, and SetPidl can reorder
        // its history meanwhile. Tests that leave `bar` null see only what the bar does by itself.
        if (bar)
            bar->SetPidl(pidl);
        QString path;
        g_oShellHelper.GetPath(pidl, path);
        browsed << path;
        return 0;
    }
    // Messages arrive as Qt events. Those the dispatcher does not take go on to QWidget, so the
    // frame still paints and resizes normally.
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QWidget::event(event); }

    CBreadcrumbBar* bar = nullptr;
    QStringList browsed;
    int messages = 0;
};

// Chooses entry `index` in the combo's drop-down as the user does, by the keyboard.
void ChooseInDropDown(QComboBox* combo, int index) {
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // Setting the current index only marks the row in the open list. Return then makes it a user's
    // choice, which QComboBox reports as an activation, unlike a change of index from code.
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

class AddressHistoryTest : public AddressFieldFixture {};

TEST_F(AddressHistoryTest, APresentLocationMovesToTheTopAlsoInAnotherCase) {
    for (const char* text : {"/a", "/b", "/c", "/B"})
        Combo()->AddItem(text, nullptr);
    // After three additions the order is /c, /b, /a. "/B" matches "/b" without regard to case, so
    // the old entry goes and the new spelling takes the top.
    EXPECT_EQ(Texts(Combo()), QStringList({"/B", "/c", "/a"}));
    EXPECT_EQ(Stored(kAddress, "HistoryItem0"), "/B");
    EXPECT_EQ(Stored(kAddress, "HistoryItem2"), "/a");
    // Four additions made only three entries, so index 3 has no key.
    EXPECT_EQ(Stored(kAddress, "HistoryItem3"), "<none>");
}

TEST_F(AddressHistoryTest, WithTheLimitAtThreeFourLocationsKeepTheLastThree) {
    Combo()->SetHistoryLimit(3);
    for (const char* text : {"/a", "/b", "/c", "/d"})
        Combo()->AddItem(text, nullptr);
    // The newest is first, so "/a", the oldest, is the one that falls out.
    EXPECT_EQ(Texts(Combo()), QStringList({"/d", "/c", "/b"}));
}

TEST_F(AddressHistoryTest, AReloadGivesTheTextsAndListsBack) {
    MakeDir("one");
    const OwnedList one = ListOf(Path("one"));
    Combo()->AddItem(Path("one"), one.get());
    Combo()->AddItem("QS:\\cats", nullptr);
    // The folder was added at index 0 and pushed to 1 by the second entry; its stored list has to
    // move along with its text.
    EXPECT_EQ(Stored(kAddress, "HistoryItemData1"), PidlToBase64(one.get()));
    // An entry without a list gets no data key at all, rather than an empty one.
    EXPECT_EQ(Stored(kAddress, "HistoryItemData0"), "<none>");

    // A second bar reads the same profile, so what it shows can only come from the stored keys.
    CBreadcrumbBar other;
    ASSERT_TRUE(other.ReloadHistory());
    CBreadcrumbComboBoxButton* reloaded = other.GetAddressCombo();
    EXPECT_EQ(Texts(reloaded), QStringList({"QS:\\cats", Path("one")}));
    EXPECT_EQ(reloaded->ItemList(0), QString());
    EXPECT_EQ(reloaded->ItemList(1), PidlToBase64(one.get()));
}

TEST_F(AddressHistoryTest, ADamagedListReloadsAsAnEntryWithoutOne) {
    MakeDir("one");
    Combo()->AddItem(Path("one"), ListOf(Path("one")).get());
    // The asterisk is not in the Base64 alphabet, so the stored list cannot be decoded. The reload
    // must keep the text and drop only the list.
    ASSERT_TRUE(WritePrivateProfileString(kAddress, "HistoryItemData0", "AAAA*AAA", theApp.ProfileFile()));
    ASSERT_TRUE(bar->ReloadHistory());
    EXPECT_EQ(Texts(Combo()), QStringList({Path("one")}));
    EXPECT_EQ(Combo()->ItemList(0), QString());
}

TEST_F(AddressHistoryTest, ClearingLeavesNoTextOrListInTheProfile) {
    MakeDir("one");
    Combo()->AddItem(Path("one"), ListOf(Path("one")).get());
    Combo()->AddItem("/b", nullptr);
    bar->ClearAddressHistory();
    EXPECT_EQ(Combo()->count(), 0);
    // Checking the keys of the whole section catches data keys left behind as well as texts.
    EXPECT_EQ(GetPrivateProfileKeys(kAddress, theApp.ProfileFile()), QStringList());
}

TEST_F(AddressHistoryTest, SavingAShorterHistoryDeletesTheListsWithTheTexts) {
    for (const char* name : {"one", "two", "three"}) {
        MakeDir(name);
        Combo()->AddItem(Path(name), ListOf(Path(name)).get());
    }
    // A limit of 0 still leaves the newest entry. Of the three pairs of keys written before, only
    // the pair with index 0 may remain after saving.
    Combo()->SetHistoryLimit(0);
    Combo()->SaveHistory();
    EXPECT_EQ(GetPrivateProfileKeys(kAddress, theApp.ProfileFile()),
              QStringList({"HistoryItem0", "HistoryItemData0"}));
}

TEST_F(AddressHistoryTest, SettingTheLimitWritesNothing) {
    for (const char* text : {"/a", "/b", "/c"})
        Combo()->AddItem(text, nullptr);
    QFile file(theApp.ProfileFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are compared because the limit shortens the list in memory only: the combo
    // drops to one entry while the profile keeps all three.
    const QByteArray before = file.readAll();
    file.close();
    Combo()->SetHistoryLimit(1);
    EXPECT_EQ(Combo()->count(), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(AddressHistoryTest, ChoosingAnOlderEntryBrowsesACopyOfItsList) {
    RecordingFrame frame;
    auto* tabBar = new CBreadcrumbBar(&frame);
    frame.bar = tabBar;
    frame.resize(1000, 40);
    frame.show();
    MakeDir("one");
    MakeDir("two");
    tabBar->SetPidl(ListOf(Path("one")).get());
    // Each SetPidl adds its folder to the history, so "two" is now at index 0 and "one" at index
    // 1.
    tabBar->SetPidl(ListOf(Path("two")).get());
    tabBar->SetEditMode(true);
    // The frame answers with SetPidl while the choice is still being handled, which moves "one" to
    // the top. The list being browsed must therefore not depend on the entry's old position.
    ChooseInDropDown(tabBar->GetAddressCombo(), 1);
    EXPECT_EQ(frame.browsed, QStringList({Path("one")}));
    EXPECT_EQ(Texts(tabBar->GetAddressCombo()), QStringList({Path("one"), Path("two")}));
}

TEST_F(AddressHistoryTest, AnEntryWithoutAListIsHandedOverAsNone) {
    RecordingFrame frame;
    auto* tabBar = new CBreadcrumbBar(&frame);
    frame.show();
    // Added first, so the next addition pushes this entry to index 1, the one chosen below.
    tabBar->GetAddressCombo()->AddItem("QS:\\cats", nullptr);
    tabBar->GetAddressCombo()->AddItem("/b", nullptr);
    tabBar->SetEditMode(true);
    ChooseInDropDown(tabBar->GetAddressCombo(), 1);
    EXPECT_EQ(frame.messages, 1);
    EXPECT_TRUE(frame.browsed.isEmpty());
    // The frame has no `bar` set here, so this path was put in by the bar itself and not by an
    // answer from the frame.
    EXPECT_EQ(tabBar->GetPath(), "QS:\\cats");
}

// Leaves the bar in crumb mode, where the search box can be used, and records the commands it
// sends.
class QuickSearchTest : public AddressFieldFixture {
protected:
    void SetUp() override {
        AddressFieldFixture::SetUp();
        bar->SetCommandSink([this](UINT id) {
            commands << id;
            return true;
        });
        bar->show();
    }
    QList<UINT> commands;
};

TEST_F(QuickSearchTest, TheSameWordTwiceKeepsOneEntryOnTop) {
    for (const char* word : {"cat", "dog", "Cat"})
        Search()->AddSearchItem(word);
    // "Cat" replaces "cat" and takes the top place, which pushes "dog" down to index 1.
    EXPECT_EQ(Texts(Search()), QStringList({"Cat", "dog"}));
    EXPECT_EQ(Stored(kSearch, "HistoryItem0"), "Cat");
    EXPECT_EQ(Stored(kSearch, "HistoryItem2"), "<none>");
}

TEST_F(QuickSearchTest, ElevenSearchesWriteElevenAndReadBackTen) {
    for (int i = 0; i < 11; ++i)
        Search()->AddSearchItem(QStringLiteral("word%1").arg(i));
    // word10 is the newest at index 0, so word0 ends up at index 10, the eleventh key.
    EXPECT_EQ(Stored(kSearch, "HistoryItem10"), "word0");
    CBreadcrumbBar other;
    other.ReloadHistory();
    // Reading back stops at ten entries, indexes 0 to 9, which leaves out word0.
    EXPECT_EQ(other.GetSearchButton()->count(), 10);
    EXPECT_EQ(other.GetSearchButton()->currentText(), "word10");
}

TEST_F(QuickSearchTest, EnterOnAnEmptyBoxSendsNothing) {
    Search()->setFocus();
    QTest::keyClick(Search(), Qt::Key_Return);
    EXPECT_TRUE(commands.isEmpty());
    // The same key now has to send the command, which shows that the silence above came from the
    // empty box.
    QTest::keyClicks(Search(), "cat");
    QTest::keyClick(Search(), Qt::Key_Return);
    EXPECT_EQ(commands, QList<UINT>({CBreadcrumbBar::kSearchCommand}));
    EXPECT_EQ(Search()->GetSearchPath(), "QS:\\cat");
}

TEST_F(QuickSearchTest, ChoosingAnOlderSearchRunsItAndMovesItUp) {
    for (const char* word : {"cat", "dog", "owl"})
        Search()->AddSearchItem(word);
    // The newest search is first, so the order is owl, dog, cat and index 2 is "cat".
    ChooseInDropDown(Search(), 2);
    EXPECT_EQ(commands, QList<UINT>({CBreadcrumbBar::kSearchCommand}));
    EXPECT_EQ(Texts(Search()), QStringList({"cat", "owl", "dog"}));
    EXPECT_EQ(Search()->GetSearchPath(), "QS:\\cat");
}

} // namespace
