#pragma once
// The screen capture library.
class QImage;

// Captures the primary screen in the given mode (0 the whole screen, 1 the foreground window with
// its frame, 2 its inside, 3 a region spanned by two clicks, 4 the window under the cursor) and
// returns the picture, which the caller owns, or null when the mode is not one of these, the user
// cancelled, nothing was chosen or no screen can be captured here. Runs on the caller's thread.
QImage* GetSnapType(int mode);
