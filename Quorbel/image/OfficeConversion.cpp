/*
 * Runs the external converter as a child process and reports the result by signal. Start sets up
 * the folders, the process and the time limit; the run then ends through OnProcessFinished, the
 * limit timer or Stop, and each of them takes the process out of m_pProcess. The output folder
 * owns the PDF: dropping m_pOutput deletes the file, so the path given by finished holds until the
 * next Start, Stop or destruction.
 */
#include "Quorbel/image/OfficeConversion.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <unistd.h>

#include "QBCommon/TempFiles.h"

namespace {

// Null when there is no temporary root or the folder cannot be made. QTemporaryDir deletes the
// folder with its contents when it is destroyed.
std::unique_ptr<QTemporaryDir> PrivateFolder(const QString& prefix) {
    const QString root = QBTempPath();
    if (root.isEmpty())
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(root + prefix + QStringLiteral("-XXXXXX"));
    return folder->isValid() ? std::move(folder) : nullptr;
}

} // namespace

COfficeConversion::COfficeConversion(int timeLimitMs, QObject* parent)
    : QObject(parent), m_nTimeLimitMs(timeLimitMs) {
    m_limit.setSingleShot(true);
    // KillProcess cuts the connections first, so the killed process adds no second finished.
    connect(&m_limit, &QTimer::timeout, this, [this] {
        KillProcess();
        m_pOutput.reset();
        emit finished(QString());
    });
}

COfficeConversion::~COfficeConversion() {
    Stop();
}

QString COfficeConversion::FindOfficeProgram() {
    QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    return program;
}

QStringList COfficeConversion::ConversionArguments(const QString& profileUrl, const QString& outDir,
                                                   const QString& document) {
    return {QStringLiteral("--headless"),
            QStringLiteral("--norestore"),
            QStringLiteral("-env:UserInstallation=") + profileUrl,
            QStringLiteral("--convert-to"),
            QStringLiteral("pdf"),
            QStringLiteral("--outdir"),
            outDir,
            document};
}

bool COfficeConversion::Start(const QString& document) {
    Stop();
    const QString program = FindOfficeProgram();
    if (program.isEmpty())
        return false;
    // The profile is kept for later conversions; the output folder is new each time.
    if (!m_pProfile)
        m_pProfile = PrivateFolder(QStringLiteral("office-profile"));
    m_pOutput = PrivateFolder(QStringLiteral("office-pdf"));
    if (!m_pProfile || !m_pOutput) {
        m_pOutput.reset();
        return false;
    }
    m_strDocument = document;
    m_pProcess = std::make_unique<QProcess>();
    m_pProcess->setProgram(program);
    m_pProcess->setArguments(
        ConversionArguments(QUrl::fromLocalFile(m_pProfile->path()).toString(), m_pOutput->path(), document));
    m_pProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_pProcess->setStandardOutputFile(QProcess::nullDevice());
    m_pProcess->setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so that a kill also ends the office program the converter starts.
    m_pProcess->setChildProcessModifier([] { setpgid(0, 0); });
    connect(m_pProcess.get(), &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        OnProcessFinished(exitCode, status == QProcess::CrashExit);
    });
    // QProcess emits no finished for a program that failed to start. A crash does reach the
    // handler above, so other errors are left alone here.
    connect(m_pProcess.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            OnProcessFinished(-1, true);
    });
    m_pProcess->start();
    m_limit.start(m_nTimeLimitMs);
    return true;
}

// Releasing m_pProcess before the signal makes IsRunning false by then, so a receiver can call
// Start at once.
void COfficeConversion::OnProcessFinished(int exitCode, bool crashed) {
    if (!m_pProcess)
        return;
    m_limit.stop();
    // The process object goes once its signal has returned.
    m_pProcess.release()->deleteLater();
    // The result is looked for under the document's name without its last suffix: "report.v2.docx"
    // gives "report.v2.pdf".
    const QString pdf =
        m_pOutput ? m_pOutput->filePath(QFileInfo(m_strDocument).completeBaseName() + QStringLiteral(".pdf"))
                  : QString();
    if (crashed || exitCode != 0 || pdf.isEmpty() || !QFileInfo(pdf).isFile()) {
        m_pOutput.reset();
        emit finished(QString());
        return;
    }
    emit finished(pdf);
}

void COfficeConversion::KillProcess() {
    m_limit.stop();
    if (!m_pProcess)
        return;
    std::unique_ptr<QProcess> process = std::move(m_pProcess);
    process->disconnect(this);
    const qint64 pid = process->processId();
    // The child leads its own group, so its pid is also the group's id and the minus sign
    // addresses the group. A pid of 0 would make kill hit this program's own group.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    process->kill();
    process->waitForFinished(1000);
}

// The process goes first, so that it no longer writes into the folder being removed.
void COfficeConversion::Stop() {
    KillProcess();
    m_pOutput.reset();
}
