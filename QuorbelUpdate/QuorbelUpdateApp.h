#pragma once
// The updater's start-up: folders and configuration, language, and the silent check that the main
// program asks for with "/silent".
#include <QString>
#include <QStringList>

class CUpdateChecker;

class CQuorbelUpdateApp {
public:
    virtual ~CQuorbelUpdateApp() = default;

    // Runs the updater for the arguments (the program name first); the program ends afterwards,
    // so this always returns false.
    bool InitInstance(const QStringList& arguments, CUpdateChecker& checker);

    // Fills the folders and configuration for the program file and the per-user data root ("" when
    // the system gives none), creates the folders, copies the default settings once and loads
    // theSettings. False when the program file is unknown.
    bool LoadAppConfig(const QString& programFile, const QString& dataRoot);
    // The same for this process's program file and data root; tests start from folders of their own.
    virtual bool LoadAppConfig();
    // Opens the language file chosen in the settings and records its name.
    void InitAppLanguage();

    const QString& ProgramFolder() const { return m_strProgramFolder; }
    const QString& LanguageFolder() const { return m_strLanguageFolder; }
    const QString& ConfigFile() const { return m_strConfigFile; }
    const QString& SettingsFolder() const { return m_strSettingsFolder; }
    const QString& UserSettingsFile() const { return m_strUserSettingsFile; }
    const QString& SavingFile() const { return m_strSavingFile; }
    const QString& DefaultSettingsFile() const { return m_strDefaultSettingsFile; }
    const QString& DataFolder() const { return m_strDataFolder; }
    const QString& TempFolder() const { return m_strTempFolder; }
    const QString& Owner() const { return m_strOwner; }
    const QString& Name() const { return m_strName; }
    const QString& Version() const { return m_strVersion; }
    const QString& Description() const { return m_strDescription; }
    const QString& Website() const { return m_strWebsite; }
    const QString& UpdateUrl() const { return m_strUpdateUrl; }
    const QString& Language() const { return m_strLanguage; }

protected:
    // Shows the dialog modally; returns when it is closed.
    virtual void RunDialog(bool silent, const QString& newVersion, CUpdateChecker& checker);

private:
    QString ConfigString(const QString& section, const QString& key, const QString& defaultValue) const;

    QString m_strProgramFolder;
    QString m_strLanguageFolder;
    QString m_strConfigFolder;
    QString m_strConfigFile;
    QString m_strSettingsFolder;
    QString m_strUserSettingsFile;
    QString m_strSavingFile;
    QString m_strDefaultSettingsFile;
    QString m_strDataFolder;
    QString m_strTempFolder;
    QString m_strOwner;
    QString m_strName;
    QString m_strVersion;
    QString m_strDescription;
    QString m_strWebsite;
    QString m_strUpdateUrl;
    QString m_strLanguage;
};
