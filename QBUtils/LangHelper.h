#pragma once
// Texts of the chosen language.
//
// Every text the user sees has a built-in English form; the language file ("language.ini", a
// profile file) replaces it where it holds a text. Sections: the main section (keys "ID_..."),
// the identifier section (decimal command, control and string numbers), "MENU" (popup titles),
// and one section per dialog, page or panel ("CAPTION" and the decimal control numbers).
//
// Values may hold the escapes \t and \n for a tab and a line feed; no other backslash is special.
// A menu command's value may be a status-bar prompt and the menu text separated by a line feed;
// a combo box's value is its list of items, one per line.
//
// Reads go through the profile-file cache, so looking texts up one by one does not read the file
// each time. Used on the user-interface thread.
#include <QString>

#include "platform/WinTypes.h"

class QMenu;
class QMenuBar;
class QWidget;

class CLangHelper {
public:
    CLangHelper();
    virtual ~CLangHelper();

    // Stores the file and the two sections; false when the file does not exist (the names are
    // stored all the same).
    bool InitLanguage(const QString& file, const QString& mainSection, const QString& idSection);

    // The text of key in section (the main section for a null section) with its escapes turned
    // into characters; "" for a null or missing key.
    QString LoadStr(const QString& key, const QString& section = QString()) const;
    // The same with the escapes left as written.
    QString LoadStrEx(const QString& key, const QString& section = QString()) const;
    // The text of the decimal number in section (the identifier section for a null section), else
    // the program's built-in string of that number, else "".
    QString LoadStr(UINT id, const QString& section = QString()) const;

    // folder + "/" + the file of the class library's translated resources for the language.
    static QString GetLangResource(const QString& folder, const QString& language);

    const QString& LanguageFile() const { return m_strLangFile; }
    const QString& Language() const { return m_strLanguage; }
    const QString& MainSection() const { return m_strMainSection; }
    const QString& IdSection() const { return m_strIdSection; }

private:
    QString m_strLangFile;
    QString m_strLanguage;
    QString m_strMainSection;
    QString m_strIdSection;
};

extern CLangHelper g_oLangHelper;

// The language a program of the suite starts in: "Language" of section "Language" in the user's
// settings file; when that is empty, or languageRoot (ending with "/") holds no "language.ini" in
// its folder, the same key of the installed default settings file ("English" when missing).
QString ChooseLanguage(const QString& languageRoot, const QString& userSettingsFile,
                       const QString& defaultSettingsFile);
// The file of a language: languageRoot + language + "/language.ini".
QString LanguageFileOf(const QString& languageRoot, const QString& language);
// Opens the chosen language's file in g_oLangHelper with the main section "QUORBEL" and the
// identifier section "IDSTR"; false when the file is missing (the built-in texts serve then).
bool InitProgramLanguage(const QString& languageRoot, const QString& userSettingsFile,
                         const QString& defaultSettingsFile);

// The text of g_oLangHelper; when that is empty, defaultText (a null default gives "").
QString GetLangText(const QString& key, const QString& section = QString(),
                    const QString& defaultText = QString());
QString GetLangText(UINT id, const QString& section = QString(), const QString& defaultText = QString());

// Translates a dialog-like window from its section: the title from "CAPTION" (set even when
// empty), then every numbered control (platform/Controls.h). A control's text is GetLangText of
// its number in the section (which falls back to the built-in string of that number). A control
// numbered 12 or above keeps its text when that is empty; a combo box is refilled with the lines of
// the text and keeps its selected index. A control numbered 11 or below (the standard buttons)
// tries the identifier section next and is set even when the text stays empty. Nothing happens for
// a null window.
void LoadLangText(QWidget* window, const QString& section);
// The command rule: the text of command id in section, the part after the first line feed when it
// holds one; "" for the ids 0 and -1 and for a command without a text.
QString CommandLangText(UINT id, const QString& section = QString());
// The popup rule: the text of a popup title in "MENU" under "ID_<TITLE>" (the title without "&",
// blanks as "_", upper case: "Sort &By" is "ID_SORT_BY"); "" when it has none.
QString PopupLangText(const QString& title);

// Translates a menu tree: popups by the popup rule, commands (their "commandId") by the command
// rule, or by their whole text in section with wholeCommandTexts (the toolbars' drop-downs);
// empty texts leave the item as it is. Nothing happens for null.
void LoadLangText(QMenu* menu, const QString& section, bool wholeCommandTexts = false);
void LoadLangText(QMenuBar* menuBar, const QString& section);
