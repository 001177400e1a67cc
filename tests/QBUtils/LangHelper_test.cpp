/*
 * Checks text lookup and the translation of live dialogs and menus against one small language
 * file, written anew for each test. SetUp must run InitLanguage on the shared g_oLangHelper first,
 * because the free functions GetLangText and LoadLangText take their texts from it. Numbers that
 * the file lacks are looked up in the built-in string table, to which SetUp adds two entries.
 */
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QBUtils/LangHelper.h"
#include "platform/Controls.h"
#include "platform/StringTable.h"

namespace {

// Numbers of built-in strings that no other test uses.
constexpr UINT kBuiltInOnly = 61001;
// Present in both places, to show that the file wins over the built-in text.
constexpr UINT kBuiltInAndFile = 61002;

class LangHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString file = m_dir.filePath("language.ini");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The doubled backslashes put a literal backslash and letter into the file; turning them
        // into characters is left to the code under test.
        out.write("[QUORBEL]\n"
                  "ID_TABS=a\\tb\\nc\n"
                  "ID_DOUBLE=a\\\\tb\n"
                  "ID_OTHER=a\\x\n"
                  "ID_TRAILING=ab\\\n"
                  "[IDSTR]\n"
                  "1=OK here\n"
                  "61002=from the file\n"
                  "32771=Prompt\\nFrom IDSTR\n"
                  "[MENU]\n"
                  "ID_EDIT_MODE=Bearbeiten\n"
                  "ID_VIEW=Ansicht\n"
                  "[DLG_OPTIONS]\n"
                  "CAPTION=Optionen\n"
                  "1001=Name:\n"
                  "1003=One\\nTwo\\nThree\n"
                  "1004=Grouped\n"
                  "2=Abbrechen\n"
                  "[MAINMENU]\n"
                  "32771=Open the picture\\nOpen\n"
                  "32772=Prompt only\\n\n"
                  "32773=Close\n"
                  "32774=Zoom in\\nZoom &in\n");
        // Closing flushes the text, which InitLanguage would otherwise not find on disk.
        out.close();
        ASSERT_TRUE(g_oLangHelper.InitLanguage(file, "QUORBEL", "IDSTR"));
        AddStringResources({{kBuiltInOnly, "built in"}, {kBuiltInAndFile, "built in too"}});
    }

    QTemporaryDir m_dir;
};

// The number travels in the "commandId" property. An action without it is left as it was, as the
// "No number" entry below shows.
QAction* AddCommand(QMenu* menu, const QString& text, UINT id) {
    QAction* action = menu->addAction(text);
    action->setProperty("commandId", id);
    return action;
}

} // namespace

TEST_F(LangHelperTest, TurnsOnlyTabAndLineFeedEscapesIntoCharacters) {
    // A backslash does not escape another one. ID_DOUBLE holds two backslashes and a t: the first
    // stays and the second forms a tab with the t. Unknown escapes and a lone backslash at the end
    // stay too.
    struct Case {
        const char* key;
        QString expected;
    } cases[] = {
        {"ID_TABS", "a\tb\nc"},  {"ID_DOUBLE", "a\\\tb"}, {"ID_OTHER", "a\\x"},
        {"ID_TRAILING", "ab\\"}, {"ID_MISSING", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g_oLangHelper.LoadStr(c.key), c.expected) << c.key;
    // LoadStrEx returns the text as stored, escapes included.
    EXPECT_EQ(g_oLangHelper.LoadStrEx("ID_TABS"), "a\\tb\\nc");
    EXPECT_EQ(g_oLangHelper.LoadStr(QString()), "");
    // Section and key are found regardless of case.
    EXPECT_EQ(g_oLangHelper.LoadStr("caption", "dlg_options"), "Optionen");
}

TEST_F(LangHelperTest, TextsByNumberFallBackToTheBuiltInStrings) {
    // Number 0 means no text, so the default comes back at once.
    EXPECT_EQ(GetLangText(0u, QString(), "x"), "x");
    EXPECT_EQ(GetLangText(0u), "");
    EXPECT_EQ(GetLangText(1u), "OK here");
    EXPECT_EQ(GetLangText(kBuiltInOnly), "built in");
    EXPECT_EQ(GetLangText(kBuiltInAndFile), "from the file");
    // A named section replaces the identifier section for the lookup.
    EXPECT_EQ(GetLangText(1001u, "DLG_OPTIONS"), "Name:");
    EXPECT_EQ(GetLangText("ID_NONE", QString(), "fallback"), "fallback");
    EXPECT_EQ(GetLangText("ID_NONE"), "");
    // The default steps in only when nothing was found, not when a text has odd escapes.
    EXPECT_EQ(GetLangText("ID_OTHER", QString(), "fallback"), "a\\x");
}

TEST_F(LangHelperTest, MissingFileIsReportedAndReadsAsEmpty) {
    // A separate helper keeps the shared one on its valid file.
    CLangHelper helper;
    EXPECT_EQ(helper.MainSection(), "MAINSTR");
    EXPECT_EQ(helper.IdSection(), "IDSTR");
    EXPECT_EQ(helper.Language(), "English");
    // The result is false, yet the section names are still taken over. Texts by key then read as
    // empty, while texts by number still reach the built-in table.
    EXPECT_FALSE(helper.InitLanguage(m_dir.filePath("none.ini"), "QUORBEL", "IDS"));
    EXPECT_EQ(helper.MainSection(), "QUORBEL");
    EXPECT_EQ(helper.IdSection(), "IDS");
    EXPECT_EQ(helper.LoadStr("ID_TABS"), "");
    EXPECT_EQ(helper.LoadStr(kBuiltInOnly), "built in");
}

TEST_F(LangHelperTest, TranslatesADialogByControlNumbers) {
    QDialog dialog;
    dialog.setWindowTitle("Options");
    auto* name = new QLabel("Name", &dialog);
    SetDlgCtrlID(name, 1001);
    auto* untranslated = new QLabel("Keep me", &dialog);
    SetDlgCtrlID(untranslated, 1002);
    auto* unnumbered = new QLabel("Unnumbered", &dialog);
    // Number 1 is absent from DLG_OPTIONS, so its text comes from IDSTR; number 2 is in the
    // section and is taken from there.
    auto* ok = new QPushButton("OK", &dialog);
    SetDlgCtrlID(ok, 1);
    auto* cancel = new QPushButton("Cancel", &dialog);
    SetDlgCtrlID(cancel, 2);
    // Number 9 has no text anywhere and the button ends up blank, unlike label 1002, which keeps
    // its own.
    auto* help = new QPushButton("Help", &dialog);
    SetDlgCtrlID(help, 9);
    auto* group = new QGroupBox("Group", &dialog);
    // A grandchild of the dialog: translation must go below the direct children.
    auto* grouped = new QLabel("In a group", group);
    SetDlgCtrlID(grouped, 1004);

    LoadLangText(&dialog, "DLG_OPTIONS");

    EXPECT_EQ(dialog.windowTitle(), "Optionen");
    EXPECT_EQ(name->text(), "Name:");
    EXPECT_EQ(untranslated->text(), "Keep me");
    EXPECT_EQ(unnumbered->text(), "Unnumbered");
    EXPECT_EQ(ok->text(), "OK here");
    EXPECT_EQ(cancel->text(), "Abbrechen");
    EXPECT_EQ(help->text(), "");
    EXPECT_EQ(grouped->text(), "Grouped");

    QDialog other;
    other.setWindowTitle("Other");
    LoadLangText(&other, "DLG_NONE");
    // The title is set even if CAPTION is missing, so an unknown section clears it.
    EXPECT_EQ(other.windowTitle(), "");
    LoadLangText(static_cast<QWidget*>(nullptr), "DLG_OPTIONS");
}

TEST_F(LangHelperTest, RefillsAComboBoxAndKeepsItsSelection) {
    // The three lines of text 1003 become three items. Index 1 still exists afterwards and is
    // kept; index 3 does not and becomes -1, as for a box that had no selection.
    struct Case {
        QStringList before;
        int selected;
    } cases[] = {{{"1", "2", "3", "4"}, 1}, {{"1", "2", "3", "4"}, 3}, {{}, -1}};
    for (const Case& c : cases) {
        QDialog dialog;
        auto* combo = new QComboBox(&dialog);
        SetDlgCtrlID(combo, 1003);
        combo->addItems(c.before);
        combo->setCurrentIndex(c.selected);
        int changes = 0;
        // Counts signals, since a refill must not run handlers that react to a changed selection.
        QObject::connect(combo, &QComboBox::currentIndexChanged, [&changes] { ++changes; });

        LoadLangText(&dialog, "DLG_OPTIONS");

        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        EXPECT_EQ(items, QStringList({"One", "Two", "Three"}));
        EXPECT_EQ(combo->currentIndex(), c.selected < 3 ? c.selected : -1);
        EXPECT_EQ(changes, 0);
    }
}

TEST_F(LangHelperTest, TranslatesMenusByPopupTitleAndCommandNumber) {
    QMenuBar bar;
    // A popup has no number, so its key is made from its title: "&Edit Mode" loses the ampersand
    // and becomes ID_EDIT_MODE.
    QMenu* edit = bar.addMenu("&Edit Mode");
    // A command's text holds a prompt, a line feed and the menu title, and the part after the line
    // feed is used. If that part is empty the old title stays; without a line feed, as in "Close",
    // the whole text is the title.
    QAction* open = AddCommand(edit, "Open it", 32771);
    edit->addSeparator();
    QAction* promptOnly = AddCommand(edit, "Keep", 32772);
    QMenu* view = edit->addMenu("View");
    QAction* zoom = AddCommand(view, "Zoom", 32774);
    QAction* noId = edit->addAction("No number");
    // No ID_TOOLS exists, so the title stays, but the commands inside are still translated.
    QMenu* untranslated = bar.addMenu("&Tools");
    QAction* close = AddCommand(untranslated, "Close it", 32773);

    LoadLangText(&bar, "MAINMENU");

    EXPECT_EQ(edit->title(), "Bearbeiten");
    EXPECT_EQ(view->title(), "Ansicht");
    EXPECT_EQ(untranslated->title(), "&Tools");
    EXPECT_EQ(open->text(), "Open");
    EXPECT_EQ(promptOnly->text(), "Keep");
    EXPECT_EQ(zoom->text(), "Zoom &in");
    EXPECT_EQ(noId->text(), "No number");
    EXPECT_EQ(close->text(), "Close");

    // With no section a command's number is looked up in the identifier section.
    QMenu popup;
    QAction* openAgain = AddCommand(&popup, "Öffnen", 32771);
    LoadLangText(&popup, QString());
    EXPECT_EQ(openAgain->text(), "From IDSTR");
    LoadLangText(static_cast<QMenu*>(nullptr), "MAINMENU");
}

TEST(LangResource, MapsLanguageNamesExactly) {
    // Names are matched with case: "korean" gets the same file as English, as does an empty name.
    struct Case {
        const char* language;
        const char* file;
    } cases[] = {
        {"Chinese", "MFC90CHS.dll"}, {"Chinese Traditional", "MFC90CHT.dll"},
        {"Germany", "MFC90DEU.dll"}, {"French", "MFC90FRA.dll"},
        {"Italian", "MFC90ITA.dll"}, {"Japanese", "MFC90JPN.dll"},
        {"Korean", "MFC90KOR.dll"},  {"korean", "MFC90ENU.dll"},
        {"English", "MFC90ENU.dll"}, {"", "MFC90ENU.dll"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLangHelper::GetLangResource("/opt/quorbel", c.language), QString("/opt/quorbel/") + c.file)
            << c.language;
}
