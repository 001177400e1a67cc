#pragma once
// An installation folder for start-up tests: "Config/config.ini", "Config/settings.ini" and the
// English language file, below a temporary folder that also holds the user's data folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QBUtils/Settings.h"

class TestInstallation {
public:
    // defaultSettings is the text of the installed "settings.ini".
    explicit TestInstallation(const QByteArray& defaultSettings = "[General]\n",
                              const QByteArray& config = "[General]\n") {
        QDir().mkpath(Program() + "Config");
        QDir().mkpath(Program() + "Language/English");
        Write(Program() + "Config/config.ini", config);
        Write(Program() + "Config/settings.ini", defaultSettings);
        Write(Program() + "Language/English/language.ini", "[QUORBEL]\n");
    }

    QString Root() const { return m_dir.path(); }
    QString Program() const { return m_dir.path() + "/prog/"; }
    QString LocalData() const { return m_dir.path() + "/local"; }
    QString SettingsFolder() const { return LocalData() + "/Halvenor/Quorbel/1.0/Setting/"; }

    static void Write(const QString& path, const QByteArray& text) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text);
    }
    // Puts the built-in options back once a test is done with its own settings files.
    static void ResetSettings() {
        theSettings.SetSettings(QString(), QString());
        theSettings.Load();
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
