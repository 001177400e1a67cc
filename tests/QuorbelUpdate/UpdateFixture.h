#pragma once
// A program folder of the updater's own for a test, with its per-user data kept in the test's
// folder, and a checker the test drives.
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "QuorbelUpdate/QuorbelUpdateDlg.h"
#include "QuorbelUpdate/UpdateChecker.h"

namespace updatetest {

inline void WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Answers of a server that are no version file, though each could pass for one read carelessly.
// The gzip stream holds "[General]\nVersion=9.0\n", as a server may send a compressed file without
// saying so.
inline QByteArray GzipVersionFile() {
    return QByteArray::fromHex("1f8b08000000000002038b764fcd4b2d4acc89e50a4b2d2acecccfb3b5d433e00200"
                               "5b17063416000000");
}
inline QByteArray RandomBytes() {
    QRandomGenerator generator(72);
    QByteArray bytes(4096, Qt::Uninitialized);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes;
}
inline QByteArray TextWithoutGeneral() {
    return "Version=9.0\n[English]\nInformation=Newer\nUrl=qb/setup.deb\n";
}

class FakeChecker : public CUpdateChecker {
    Q_OBJECT
public:
    int CheckForUpdate(QLabel*, QProgressBar*, QString& newVersion) override {
        ++checks;
        newVersion = version;
        return result;
    }
    void StartCheck(CQuorbelUpdateDlg*) override { ++startedChecks; }
    void ShowNewVersionInfo(CQuorbelUpdateDlg* dialog, const QString& newVersion) override {
        shownVersion = newVersion;
        dialog->NewsBox()->setPlainText(news);
        dialog->OkButton()->setEnabled(true);
    }
    bool CanVerifyDownload() const override { return verifiable; }
    void OpenDownloadPage(CQuorbelUpdateDlg*) override { ++pagesOpened; }
    void StartDownload(CQuorbelUpdateDlg*) override {
        ++downloads;
        busy = true;
    }
    void Abort() override {
        aborted = true;
        // The transfer notices the abort at its next block.
        if (busy)
            QTimer::singleShot(0, this, [this] {
                busy = false;
                emit Stopped();
            });
    }
    bool IsBusy() const override { return busy; }

    int result = NoNewVersion;
    QString version = QStringLiteral("2.0");
    QString news;
    QString shownVersion;
    int checks = 0;
    int startedChecks = 0;
    int downloads = 0;
    int pagesOpened = 0;
    bool verifiable = true;
    bool busy = false;
    bool aborted = false;
};

// Points the per-user data at the test's folder for the life of the object.
class UpdateFolders : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(DataRoot()));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_oldData); }

    QString ProgramFile() const { return m_root.filePath("program/QuorbelUpdate"); }
    QString ProgramFolder() const { return m_root.filePath("program/"); }
    QString DataRoot() const { return m_root.filePath("data"); }

    QTemporaryDir m_root;
    QByteArray m_oldData;
};

} // namespace updatetest
