#pragma once
// The application facts the model asks for, answered for tests: per-user folders below a
// temporary root for a version of the program, the video and audio extension lists and the save
// store; what the user is told is kept. Installed as the application services while the object lives.
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "Quorbel/catalogue/AppServices.h"

class FactServices : public AppServices {
public:
    // The folders below a temporary folder of its own, or below root.
    FactServices() : m_ownRoot(std::make_unique<QTemporaryDir>()), m_root(m_ownRoot->path()) { Install(); }
    explicit FactServices(const QString& root) : m_root(root) { Install(); }
    ~FactServices() override { SetAppServices(nullptr); }
    FactServices(const FactServices&) = delete;
    FactServices& operator=(const FactServices&) = delete;

    // The folders of that version, made: "<root>/Quorbel<major>/<version>/Setting" and its
    // "Database".
    void SetVersion(const QString& version) {
        m_version = version;
        QDir().mkpath(GetDatabaseFolder(version));
    }

    QString DatabaseFolder() override { return GetDatabaseFolder(m_version); }
    QString GetDatabaseFolder(const QString& version) override {
        return SettingsFolderOf(version) + QStringLiteral("Database");
    }
    QString Version() override { return m_version; }
    QString SettingsFolder() override { return SettingsFolderOf(m_version); }
    QString OlderCataloguePath() override { return SettingsFolder() + QStringLiteral("quorbel.db"); }
    bool IsVideoFile(const QString& path) override { return videoExtensions.contains(Suffix(path)); }
    bool IsAudioFile(const QString& path) override { return audioExtensions.contains(Suffix(path)); }

    QString GetLastFolder(bool save) override { return save ? lastSaveFolder : lastOpenFolder; }
    void WriteLastFolder(bool save, const QString& folder) override {
        (save ? lastSaveFolder : lastOpenFolder) = folder;
    }
    bool GetSaveMetadata() override { return saveMetadata; }
    bool GetSaveMultiple() override { return saveMultiple; }
    int DocType() override { return docType; }
    void SetDocType(int formatId) override { docType = formatId; }
    QString GetNewDocTitle() override { return QStringLiteral("Untitled %1").arg(m_nextTitle++); }
    void TellDatabaseProblem(const QString& text) override { toldProblems.append(text); }
    void TellSaveProblem(const QString& text, QObject* window) override {
        toldSaveProblems.append({text, window});
    }

    // Upper-case extensions without the dot ("MP4").
    QStringList videoExtensions, audioExtensions;
    QString lastSaveFolder, lastOpenFolder;
    bool saveMetadata = true;
    bool saveMultiple = true;
    int docType = 0;
    // The catalogue's notices, and the save problems with the window they were told over, in order.
    QStringList toldProblems;
    struct Told {
        QString text;
        QObject* window;
    };
    QList<Told> toldSaveProblems;

private:
    void Install() {
        SetVersion(QStringLiteral("1.0"));
        SetAppServices(this);
    }
    QString SettingsFolderOf(const QString& version) const {
        const QString major = version.section(QLatin1Char('.'), 0, 0);
        return QStringLiteral("%1/Quorbel%2/%3/Setting/").arg(m_root, major, version);
    }
    static QString Suffix(const QString& path) { return QFileInfo(path).suffix().toUpper(); }

    std::unique_ptr<QTemporaryDir> m_ownRoot;
    QString m_root;
    QString m_version;
    int m_nextTitle = 1;
};
