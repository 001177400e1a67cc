// Stand-ins for the picture window's page stepping and slide-show timer, which its input and
// animation branch builds; they go when that lands. The timer only keeps its interval.
#include "Quorbel/image/CImageWnd.h"

bool CImageWnd::ShowFrame(int) {
    return true;
}

void CImageWnd::SetSlideShowTimer(int milliseconds) {
    m_nSlideInterval = qMax(0, milliseconds);
}
