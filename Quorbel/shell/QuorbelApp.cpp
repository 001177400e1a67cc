#include "Quorbel/shell/QuorbelApp.h"

#include <QDir>

CQuorbelApp theApp;

namespace {

// Joins path parts with single "/" separators, keeping a leading "/" of the first.
QString JoinPath(const QStringList& parts) {
    QString path;
    for (QString part : parts) {
        while (part.size() > 1 && part.endsWith(QLatin1Char('/')))
            part.chop(1);
        if (path.isEmpty())
            path = part;
        else
            path += (path.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
    }
    return path;
}

// The text after the last "." of the file name; empty when the name has none.
QString ExtensionOf(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool ExtensionListed(const QString& path, const QString& list) {
    const QString ext = ExtensionOf(path);
    return !ext.isEmpty() && list.contains(ext.toUpper());
}

} // namespace

void CQuorbelApp::SetUpPaths(const QString& programFolder, const QString& localDataRoot, const QString& owner,
                             const QString& name, const QString& version) {
    m_strProgramFolder = programFolder.endsWith(QLatin1Char('/')) ? programFolder : programFolder + "/";
    m_strOwner = owner;
    m_strName = name;
    m_strVersion = version;
    if (localDataRoot.isEmpty()) {
        m_strLocalDataRoot = m_strProgramFolder;
        m_strSettingsFolder = m_strProgramFolder;
    } else {
        m_strLocalDataRoot = localDataRoot;
        m_strSettingsFolder =
            JoinPath({localDataRoot, owner, name, version, QStringLiteral("Setting")}) + "/";
    }
    m_strOlderCataloguePath = m_strSettingsFolder + QStringLiteral("quorbel.db");
    m_strDatabaseFolder = m_strSettingsFolder + QStringLiteral("Database");
    // Failures are not errors here: the catalogues report their own when they cannot open.
    QDir().mkpath(m_strSettingsFolder);
    QDir().mkpath(m_strDatabaseFolder);
}

QString CQuorbelApp::GetDatabaseFolder(const QString& version) const {
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    const QString major = dot < 0 ? version : version.left(dot);
    return JoinPath({m_strLocalDataRoot, m_strOwner, QStringLiteral("Quorbel") + major, version,
                     QStringLiteral("Setting"), QStringLiteral("Database")});
}

QString CQuorbelApp::GetNewDocTitle() {
    const QString untitled =
        GetLangText(QStringLiteral("ID_UNTITLED"), QStringLiteral("QUORBEL"), QStringLiteral("Untitled"));
    return QStringLiteral("%1 %2").arg(untitled).arg(m_nUntitledCount++);
}

void CQuorbelApp::SetFormatLists(const QString& audioExtensions, const QString& videoExtensions) {
    m_strAudioExtensions = audioExtensions;
    m_strVideoExtensions = videoExtensions;
}

bool CQuorbelApp::IsVideoFile(const QString& path) const {
    return ExtensionListed(path, m_strVideoExtensions);
}

bool CQuorbelApp::IsAudioFile(const QString& path) const {
    return ExtensionListed(path, m_strAudioExtensions);
}

QString CQuorbelApp::GetLangText(const QString& key, const QString& section, const QString& def) const {
    if (m_langTextLookup) {
        const QString text = m_langTextLookup(key, section);
        if (!text.isNull())
            return text;
    }
    return def;
}
