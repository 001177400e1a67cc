#pragma once
// Points the capture library's profile into a temporary configuration folder for one test.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "../support/ScopedEnvironment.h"
#include "KestrinHelper/CaptureSettings.h"
#include "platform/ProfileFile.h"

class CaptureProfile {
public:
    CaptureProfile() { m_environment.Set("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path())); }

    QString File() const { return CaptureProfileFile(); }
    QString Folder() const { return m_dir.path(); }
    // The key's text in the file; null when it is not there.
    QString Value(const QString& key) const {
        return GetPrivateProfileString(QStringLiteral("WinCapture"), key, QString(), File());
    }
    bool Exists() const { return QFile::exists(File()); }
    bool Write(const QByteArray& contents) const {
        QFile file(File());
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }

private:
    QTemporaryDir m_dir;
    ScopedEnvironment m_environment;
};
