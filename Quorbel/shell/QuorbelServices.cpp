/*
 * Passes each question of the model straight on to theApp and hands back its answer, so the model
 * needs only the AppServices interface and never the application object. The class keeps no state
 * of its own: what one call sets, a later call reads back from theApp. Only the report of a save
 * problem is handled here, as a message box.
 */
#include "Quorbel/shell/QuorbelServices.h"

#include <QWidget>

#include "QBCommon/MessageBoxes.h"
#include "Quorbel/shell/QuorbelApp.h"

QString QuorbelServices::DatabaseFolder() {
    return theApp.DatabaseFolder();
}

QString QuorbelServices::GetDatabaseFolder(const QString& version) {
    return theApp.GetDatabaseFolder(version);
}

QString QuorbelServices::Version() {
    return theApp.Version();
}

QString QuorbelServices::SettingsFolder() {
    return theApp.SettingsFolder();
}

QString QuorbelServices::OlderCataloguePath() {
    return theApp.OlderCataloguePath();
}

bool QuorbelServices::IsVideoFile(const QString& path) {
    return theApp.IsVideoFile(path);
}

bool QuorbelServices::IsAudioFile(const QString& path) {
    return theApp.IsAudioFile(path);
}

QString QuorbelServices::GetLastFolder(bool save) {
    return theApp.GetLastFolder(save);
}

void QuorbelServices::WriteLastFolder(bool save, const QString& folder) {
    theApp.WriteLastFolder(save, folder);
}

bool QuorbelServices::GetSaveMetadata() {
    return theApp.GetSaveMetadata();
}

bool QuorbelServices::GetSaveMultiple() {
    return theApp.GetSaveMultiple();
}

int QuorbelServices::DocType() {
    return theApp.DocType();
}

void QuorbelServices::SetDocType(int formatId) {
    theApp.SetDocType(formatId);
}

QString QuorbelServices::GetNewDocTitle() {
    return theApp.GetNewDocTitle();
}

// window comes as a plain QObject; the cast gives null when it is null or no QWidget, and the box
// then gets a null parent.
void QuorbelServices::TellSaveProblem(const QString& text, QObject* window) {
    QBAfxMessageBox(text, MB_OK | MB_ICONSTOP, qobject_cast<QWidget*>(window));
}
