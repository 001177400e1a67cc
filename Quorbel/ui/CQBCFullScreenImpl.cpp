/*
 * Moves a top-level window onto one screen and back. What Leave restores is only as good as what
 * Enter last saved, so the two are called in turn, Enter first.
 */
#include "Quorbel/ui/CQBCFullScreenImpl.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QScreen* CQBCFullScreenImpl::ScreenOfMostOf(const QRect& window) {
    QScreen* best = QGuiApplication::primaryScreen();
    // With -1 the first listed screen is taken even without an overlap, and the strict comparison
    // keeps the earlier of two equal areas.
    qint64 bestArea = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(window);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

void CQBCFullScreenImpl::Enter(QWidget* frame) {
    m_rcRestore = frame->geometry();
    m_bMaximized = frame->isMaximized();
    QScreen* screen = ScreenOfMostOf(frame->frameGeometry());
    // The flag is set first: the layouts that the resize runs already see full screen.
    m_bFullScreen = true;
    if (frame->windowHandle() && screen)
        frame->windowHandle()->setScreen(screen);
    if (screen) {
        m_rcFullScreen = screen->geometry();
        frame->setGeometry(m_rcFullScreen);
    }
    frame->showFullScreen();
}

void CQBCFullScreenImpl::Leave(QWidget* frame) {
    m_bFullScreen = false;
    if (m_bMaximized) {
        frame->showMaximized();
    } else {
        frame->showNormal();
        // Comes after showNormal, so that the rectangle applies to the normal window and not to
        // the full-screen one.
        frame->setGeometry(m_rcRestore);
    }
}
