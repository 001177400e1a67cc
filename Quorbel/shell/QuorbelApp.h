#pragma once
// The application object's per-user paths and the small questions other subsystems ask it.
//
// The start-up path step fills the paths before either catalogue is opened; afterwards they are
// read from any thread and never change. The untitled counter and the language-text look-up are
// used on the user-interface thread only.
#include <QString>
#include <functional>

class CQuorbelApp {
public:
    // Finds a language text by key and section; a null text when the language has none.
    using LangTextLookup = std::function<QString(const QString& key, const QString& section)>;

    // Builds every per-user path below localDataRoot (the program folder when it is empty) from
    // the branding values, and creates the settings folder and the database folder.
    void SetUpPaths(const QString& programFolder, const QString& localDataRoot, const QString& owner,
                    const QString& name, const QString& version);

    const QString& ProgramFolder() const { return m_strProgramFolder; }
    const QString& Owner() const { return m_strOwner; }
    const QString& Name() const { return m_strName; }
    const QString& Version() const { return m_strVersion; }
    // The per-user settings folder, ending with "/".
    const QString& SettingsFolder() const { return m_strSettingsFolder; }
    const QString& OlderCataloguePath() const { return m_strOlderCataloguePath; }
    // The folder of "qb_main.db" and the thumbnail databases, without a trailing "/".
    const QString& DatabaseFolder() const { return m_strDatabaseFolder; }

    // The database folder of another version of the program: the product word carries that
    // version's major number. Only builds the text.
    QString GetDatabaseFolder(const QString& version) const;

    // "Untitled 1", "Untitled 2", ...: every call takes the next number.
    QString GetNewDocTitle();

    void SetFormatLists(const QString& audioExtensions, const QString& videoExtensions);
    bool IsVideoFile(const QString& path) const;
    bool IsAudioFile(const QString& path) const;

    void SetLangTextLookup(LangTextLookup lookup) { m_langTextLookup = std::move(lookup); }
    // The language text of key in section (the main section when empty), or def.
    QString GetLangText(const QString& key, const QString& section = QString(),
                        const QString& def = QString()) const;

private:
    QString m_strProgramFolder;
    QString m_strLocalDataRoot;
    QString m_strOwner = QStringLiteral("Halvenor");
    QString m_strName = QStringLiteral("Quorbel");
    QString m_strVersion = QStringLiteral("1.0");
    QString m_strSettingsFolder;
    QString m_strOlderCataloguePath;
    QString m_strDatabaseFolder;
    QString m_strAudioExtensions;
    QString m_strVideoExtensions;
    int m_nUntitledCount = 1;
    LangTextLookup m_langTextLookup;
};

extern CQuorbelApp theApp;
