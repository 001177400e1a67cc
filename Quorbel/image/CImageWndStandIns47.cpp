// A stand-in for the picture window's page stepping, which its input and animation branch builds;
// it goes when that lands.
#include "Quorbel/image/CImageWnd.h"

bool CImageWnd::ShowFrame(int) {
    return true;
}
