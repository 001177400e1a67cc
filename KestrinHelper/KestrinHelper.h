#pragma once
// The screen capture library.
class QImage;

// Captures the screen in the given mode (0 full screen, 1 foreground window, 2 its client area,
// 3 region, 4 window under the cursor) and returns the picture, which the caller owns, or null
// when the user cancelled, the mode is not one of these or the mode is not available yet.
QImage* GetSnapType(int mode);
