/*
 * Forwards the mode to RunCaptureDialog and returns its pointer unchanged.
 */
#include "KestrinHelper/KestrinHelper.h"

#include "KestrinHelper/CWinCapture.h"

QImage* GetSnapType(int mode) {
    return RunCaptureDialog(mode);
}
