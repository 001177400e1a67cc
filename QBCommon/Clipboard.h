#pragma once
// Text for other programs through the clipboard. User-interface thread only.
#include <QString>

// Replaces the clipboard's content with the text; false for an empty text or when there is no
// clipboard (no application object).
bool SetClipString(const QString& text);
