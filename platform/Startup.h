#pragma once
// Checks made by every program before it creates its QApplication.

// True when Qt can open a window: a display, a Wayland socket, or a platform plugin chosen through
// QT_QPA_PLATFORM. Otherwise prints why to standard error, naming the program, and returns false,
// because Qt itself would abort with a less helpful message.
bool EnsureDisplayAvailable(const char* program);
