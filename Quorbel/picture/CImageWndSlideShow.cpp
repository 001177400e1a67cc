// The picture window's slide show: a timer that asks the tab's work view for the next picture of
// the film strip, full screen while it runs when the settings ask for it.
#include "QBUtils/Settings.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/ImageWndHost.h"

bool CImageWnd::SetSlideShow(bool on) {
    m_bSlideShow = on;
    ImageWndHost* host = GetImageWndHost();
    const bool fullScreenWanted = theSettings.m_nSlideFullScreen != 0;
    if (on) {
        m_slideTimer.start(qMax(1, theSettings.m_nSlideDelay) * 1000);
        if (fullScreenWanted && !host->IsFullScreen())
            host->ToggleFullScreen();
    } else {
        m_slideTimer.stop();
        if (fullScreenWanted && host->IsFullScreen())
            host->ToggleFullScreen();
    }
    return true;
}

void CImageWnd::StopSlideShow() {
    if (m_bSlideShow)
        SetSlideShow(false);
}

void CImageWnd::OnSlideShowTimer() {
    const int sequence = theSettings.m_nSlideSequence;
    const int step = sequence == 1   ? CFilmstripListCtrl::kMovePrevious
                     : sequence == 2 ? CFilmstripListCtrl::kMoveRandom
                                     : CFilmstripListCtrl::kMoveNext;
    ImageWndHost* host = GetImageWndHost();
    if (host->ShowFilmstripItem(this, step))
        return;
    if (theSettings.m_nSlideRepeat) {
        const int wrap = sequence == 1   ? CFilmstripListCtrl::kMoveLast
                         : sequence == 2 ? CFilmstripListCtrl::kMoveRandom
                                         : CFilmstripListCtrl::kMoveFirst;
        if (host->ShowFilmstripItem(this, wrap))
            return;
    }
    // The end of the show: full screen stays for the last picture.
    m_slideTimer.stop();
    m_bSlideShow = false;
}
