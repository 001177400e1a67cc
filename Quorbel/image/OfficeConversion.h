#pragma once
// Turns an office document into PDF with the office suite's own converter, when one is installed:
// "soffice" (else "libreoffice") on PATH, started with an argument list, headless, with a profile
// of its own in the program's private temporary folder (so that it neither waits for nor changes
// a running office session) and writing into a private folder made for the conversion.
//
// A conversion never blocks: finished comes on the thread of the object, with the PDF's path or
// empty when the converter failed, wrote nothing or ran past the time limit (it is then killed,
// with everything it started). Stop kills a running conversion without a signal and removes what
// it wrote; so does the destructor, which also removes the profile. One conversion at a time.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QProcess;
class QTemporaryDir;

class COfficeConversion : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeLimitMs = 60000;

    explicit COfficeConversion(int timeLimitMs = kTimeLimitMs, QObject* parent = nullptr);
    ~COfficeConversion() override;

    // The converter's path, or empty when none is installed.
    static QString FindOfficeProgram();
    // The converter's arguments: profile is a folder URL ("file:///..."), outDir a folder.
    static QStringList ConversionArguments(const QString& profileUrl, const QString& outDir,
                                           const QString& document);

    // Starts converting the document; false (and no signal) when no converter is installed or
    // no private folder can be made.
    bool Start(const QString& document);
    void Stop();
    bool IsRunning() const { return m_pProcess != nullptr; }

signals:
    void finished(const QString& pdf);

private:
    void OnProcessFinished(int exitCode, bool crashed);
    void KillProcess();

    int m_nTimeLimitMs;
    QTimer m_limit;
    std::unique_ptr<QProcess> m_pProcess;
    std::unique_ptr<QTemporaryDir> m_pProfile;
    std::unique_ptr<QTemporaryDir> m_pOutput;
    QString m_strDocument;
};
