#pragma once
// The application's answers to what the model asks: its folders, version, format lists and save
// store, from theApp. The application installs one as the default services before the catalogues
// open; the main frame builds on it, adding its windows and panes.
#include "Quorbel/catalogue/AppServices.h"

class QuorbelServices : public AppServices {
public:
    QString DatabaseFolder() override;
    QString GetDatabaseFolder(const QString& version) override;
    QString Version() override;
    QString SettingsFolder() override;
    QString OlderCataloguePath() override;
    bool IsVideoFile(const QString& path) override;
    bool IsAudioFile(const QString& path) override;
    QString GetLastFolder(bool save) override;
    void WriteLastFolder(bool save, const QString& folder) override;
    bool GetSaveMetadata() override;
    bool GetSaveMultiple() override;
    int DocType() override;
    void SetDocType(int formatId) override;
    QString GetNewDocTitle() override;
    void TellSaveProblem(const QString& text, QObject* window) override;
};
