#pragma once
// The application object's per-user paths and the small questions other subsystems ask it.
//
// The start-up path step fills the paths before either catalogue is opened; afterwards they are
// read from any thread and never change. The untitled counter is used on the user-interface
// thread only.
#include <QString>

class CQuorbelApp {
public:
    // The paths the catalogues need, from the program's own folder, the branding values of
    // "Config/config.ini" in it (section "General") and the user's local data folder. FALSE when
    // the program's folder is unknown.
    bool InitPaths() { return InitPaths(ProgramDirectory(), LocalDataDirectory()); }
    bool InitPaths(const QString& programFolder, const QString& localDataRoot);
    // A value of section "General" of the configuration file.
    QString GetConfigString(const QString& key, const QString& def = QString()) const;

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

    // The catalogue steps of start-up: the older archive catalogue, then "qb_main.db". FALSE when
    // start-up must end (the older catalogue can be neither read nor created); both catalogue
    // objects are gone again then, and nothing was written.
    bool OpenCatalogues();
    // The catalogue steps of exit: the older catalogue written back with its backup, then both
    // catalogue objects deleted.
    void CloseCatalogues();

private:
    static QString ProgramDirectory();
    // ~/.local/share: where the desktop keeps each user's application data.
    static QString LocalDataDirectory();

    QString m_strProgramFolder;
    QString m_strConfigFile;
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
};

extern CQuorbelApp theApp;
