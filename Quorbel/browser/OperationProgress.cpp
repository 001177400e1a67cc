/*
 * Counts the finished files of an operation and lets events run between them. Once the operation
 * has outlasted the delay, Step creates the modal progress window, and from then on its answer
 * follows that window's Cancel. The clock started in the constructor serves both the delay and the
 * refresh interval.
 */
#include "Quorbel/browser/OperationProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>

namespace {

constexpr int kDefaultShowDelay = 700;
int g_showDelay = kDefaultShowDelay;

} // namespace

OperationProgress::OperationProgress(QWidget* owner, const QString& title)
    : m_owner(owner), m_strTitle(title) {
    m_clock.start();
}

OperationProgress::~OperationProgress() = default;

void OperationProgress::SetShowDelayForTests(int milliseconds) {
    // A negative value restores the default delay.
    g_showDelay = milliseconds < 0 ? kDefaultShowDelay : milliseconds;
}

bool OperationProgress::Step(const QString& path) {
    ++m_done;
    if (QThread::currentThread() != qApp->thread())
        return true;
    if (!m_dialog && m_clock.elapsed() >= g_showDelay) {
        m_dialog = std::make_unique<QProgressDialog>(m_owner);
        m_dialog->setWindowTitle(m_strTitle);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setRange(0, qMax(m_total, 1));
    }
    if (!m_dialog) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }
    // The window is brought up to date, and the events run, at most every 50 ms.
    if (m_done == m_total || m_clock.elapsed() - m_lastShown > 50 || g_showDelay == 0) {
        m_lastShown = m_clock.elapsed();
        m_dialog->setLabelText(path.section(QLatin1Char('/'), -1));
        // The maximum grows with m_done when more files finish than AddTotal announced, so
        // setValue stays within the range.
        m_dialog->setRange(0, qMax(m_total, m_done));
        m_dialog->setValue(m_done);
        QCoreApplication::processEvents();
    }
    return !m_dialog->wasCanceled();
}
