/*
 * Looks texts up in a language file and puts them on windows and menus. InitProgramLanguage picks
 * the language and stores its file and sections in g_oLangHelper, the one object that the free
 * functions read; until a file is set, a lookup by number ends at the built-in strings. Such a
 * lookup reads the profile file, turns the escapes into characters and falls back to the string
 * resource when the result is empty. The LoadLangText functions walk the controls or actions and
 * apply these lookups, with a rule for each kind of item.
 */
#include "QBUtils/LangHelper.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QWidget>

#include "platform/Commands.h"
#include "platform/Controls.h"
#include "platform/ProfileFile.h"
#include "platform/StringTable.h"

CLangHelper g_oLangHelper;

namespace {

// Values were read into a buffer of 1300 characters; language files are written to that size.
constexpr qsizetype kMaxTextLength = 1299;
// Numbers up to this one are the standard buttons, which always take a text.
constexpr int kLastStandardId = 11;

QString ReplaceEscapes(QString text) {
    // The size is read again on each pass because a replacement shortens the text, and a backslash
    // at the very end is left alone. A doubled backslash is no escape: the first one stays and the
    // second still joins a following t or n.
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != '\\')
            continue;
        if (text[at + 1] == 't')
            text.replace(at, 2, QChar('\t'));
        else if (text[at + 1] == 'n')
            text.replace(at, 2, QChar('\n'));
    }
    return text;
}

// The key of a popup in "MENU": "&Edit Mode" is "ID_EDIT_MODE".
QString PopupKey(const QString& title) {
    QString key = title;
    // Each "&" goes and each blank becomes its own underscore, so "Cut && Paste" gives
    // "ID_CUT__PASTE" with two of them.
    key.remove('&');
    key.replace(' ', '_');
    return "ID_" + key.toUpper();
}

void RefillComboBox(QComboBox* combo, const QString& text) {
    // The platform's list boxes sent no selection notices while they were refilled.
    const QSignalBlocker blocker(combo);
    // Must be read before clear, which loses the selection. The index is all that is kept, so the
    // items in the language file have to stand in the same order as the built-in ones.
    const int selected = combo->currentIndex();
    combo->clear();
    // Empty lines take no index: "A", an empty line and "B" become the items 0 and 1.
    combo->addItems(text.split('\n', Qt::SkipEmptyParts));
    combo->setCurrentIndex(selected);
}

void TranslateControl(QWidget* control, const QString& section) {
    const int id = GetDlgCtrlID(control);
    if (id <= kLastStandardId) {
        QString text = GetLangText(UINT(id), section);
        // The lookup above has already tried the built-in string of this number, so the identifier
        // section is reached only when that is empty too.
        if (text.isEmpty())
            text = GetLangText(UINT(id), g_oLangHelper.IdSection());
        SetWindowText(control, text);
        return;
    }
    const QString text = GetLangText(UINT(id), section);
    if (text.isEmpty())
        return;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        RefillComboBox(combo, text);
    else
        SetWindowText(control, text);
}

void TranslateActions(const QList<QAction*>& actions, const QString& section, bool wholeCommandTexts) {
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        if (QMenu* popup = action->menu()) {
            // The key comes from the title shown at this moment, so the popup must still carry its
            // built-in title here.
            const QString text = PopupLangText(action->text());
            if (!text.isEmpty())
                action->setText(text);
            TranslateActions(popup->actions(), section, wholeCommandTexts);
            continue;
        }
        const UINT id = CommandActions::CommandIdOf(action);
        const QString text = wholeCommandTexts ? GetLangText(id, section) : CommandLangText(id, section);
        // The test for 0 is needed for whole texts, since GetLangText, unlike CommandLangText,
        // does not turn that number away.
        if (id != 0 && !text.isEmpty())
            action->setText(text);
    }
}

} // namespace

CLangHelper::CLangHelper()
    : m_strLanguage(QStringLiteral("English")), m_strMainSection(QStringLiteral("MAINSTR")),
      m_strIdSection(QStringLiteral("IDSTR")) {}

CLangHelper::~CLangHelper() = default;

bool CLangHelper::InitLanguage(const QString& file, const QString& mainSection, const QString& idSection) {
    m_strLangFile = file;
    m_strMainSection = mainSection;
    m_strIdSection = idSection;
    return QFileInfo(file).isFile();
}

QString CLangHelper::LoadStr(const QString& key, const QString& section) const {
    return ReplaceEscapes(LoadStrEx(key, section));
}

QString CLangHelper::LoadStrEx(const QString& key, const QString& section) const {
    if (key.isEmpty() || m_strLangFile.isEmpty())
        return QString("");
    // Only a null section means the main section; an empty but non-null one is used as it stands.
    const QString& name = section.isNull() ? m_strMainSection : section;
    // The cut comes before the escapes are replaced, so a written \t counts as two characters
    // towards the limit.
    return GetPrivateProfileString(name, key, QString(""), m_strLangFile).left(kMaxTextLength);
}

QString CLangHelper::LoadStr(UINT id, const QString& section) const {
    // The number 57 is looked up under the key "57". When a dialog's own section lacks it, the
    // next stop is the string resource, not the identifier section.
    const QString text = LoadStr(QString::number(id), section.isNull() ? m_strIdSection : section);
    return text.isEmpty() ? LoadStringResource(id) : text;
}

QString CLangHelper::GetLangResource(const QString& folder, const QString& language) {
    static const QHash<QString, QString> files = {
        {"Chinese", "MFC90CHS.dll"}, {"Chinese Traditional", "MFC90CHT.dll"},
        {"Germany", "MFC90DEU.dll"}, {"French", "MFC90FRA.dll"},
        {"Italian", "MFC90ITA.dll"}, {"Japanese", "MFC90JPN.dll"},
        {"Korean", "MFC90KOR.dll"},
    };
    // Names match exactly, and a name outside the table, "English" included, gets the ENU file:
    // "res" and "French" give "res/MFC90FRA.dll".
    return folder + '/' + files.value(language, QStringLiteral("MFC90ENU.dll"));
}

QString GetLangText(const QString& key, const QString& section, const QString& defaultText) {
    const QString text = g_oLangHelper.LoadStr(key, section);
    return text.isEmpty() && !defaultText.isNull() ? defaultText : text;
}

QString GetLangText(UINT id, const QString& section, const QString& defaultText) {
    const QString text = g_oLangHelper.LoadStr(id, section);
    return text.isEmpty() && !defaultText.isNull() ? defaultText : text;
}

QString CommandLangText(UINT id, const QString& section) {
    if (id == 0 || id == UINT(-1))
        return QString("");
    const QString text = GetLangText(id, section);
    const qsizetype lineFeed = text.indexOf('\n');
    // A value of "Opens a file", a line feed and "Open" gives "Open". Only the first line feed
    // splits, so later ones stay in the result.
    return lineFeed < 0 ? text : text.mid(lineFeed + 1);
}

QString PopupLangText(const QString& title) {
    return GetLangText(PopupKey(title), "MENU");
}

void LoadLangText(QWidget* window, const QString& section) {
    if (!window)
        return;
    window->setWindowTitle(GetLangText("CAPTION", section));
    for (QWidget* control : DialogControls(window))
        TranslateControl(control, section);
}

void LoadLangText(QMenu* menu, const QString& section, bool wholeCommandTexts) {
    if (menu)
        TranslateActions(menu->actions(), section, wholeCommandTexts);
}

void LoadLangText(QMenuBar* menuBar, const QString& section) {
    if (menuBar)
        TranslateActions(menuBar->actions(), section, false);
}

QString LanguageFileOf(const QString& languageRoot, const QString& language) {
    return languageRoot + language + QStringLiteral("/language.ini");
}

QString ChooseLanguage(const QString& languageRoot, const QString& userSettingsFile,
                       const QString& defaultSettingsFile) {
    // The values are read into buffers of 520 characters.
    const QString section = QStringLiteral("Language");
    const QString language = GetPrivateProfileString(section, section, QString(), userSettingsFile).left(519);
    // A user's language whose folder has lost its file is passed over here. The default language
    // below is returned untested, and InitLanguage then reports whether its file exists.
    if (!language.isEmpty() && QFileInfo::exists(LanguageFileOf(languageRoot, language)))
        return language;
    return GetPrivateProfileString(section, section, QStringLiteral("English"), defaultSettingsFile)
        .left(519);
}

bool InitProgramLanguage(const QString& languageRoot, const QString& userSettingsFile,
                         const QString& defaultSettingsFile) {
    const QString language = ChooseLanguage(languageRoot, userSettingsFile, defaultSettingsFile);
    return g_oLangHelper.InitLanguage(LanguageFileOf(languageRoot, language), QStringLiteral("QUORBEL"),
                                      QStringLiteral("IDSTR"));
}
