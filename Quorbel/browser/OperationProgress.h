#pragma once
// The progress of one operation over many files on the user-interface thread (copies, moves,
// exports). Each step lets the timers, paints and posted messages run, so the window keeps
// drawing and workers that wait on this thread go on; the user's input waits until the progress
// window shows, which it does once the operation has taken a while. That window is modal, and its
// Cancel stops the operation. User-interface thread only (Step does nothing on another thread).
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

class OperationProgress {
public:
    OperationProgress(QWidget* owner, const QString& title);
    ~OperationProgress();
    OperationProgress(const OperationProgress&) = delete;
    OperationProgress& operator=(const OperationProgress&) = delete;

    void AddTotal(int files) { m_total += files; }
    // One file done (path names it); false once the user has cancelled.
    bool Step(const QString& path);
    // The window, null before it shows.
    QProgressDialog* Dialog() const { return m_dialog.get(); }

    // Tests: how long an operation runs before its window shows (700 ms; 0 shows it at the first
    // step).
    static void SetShowDelayForTests(int milliseconds);

private:
    QWidget* m_owner;
    QString m_strTitle;
    int m_total = 0;
    int m_done = 0;
    qint64 m_lastShown = 0;
    QElapsedTimer m_clock;
    std::unique_ptr<QProgressDialog> m_dialog;
};
