#pragma once
// The cursors of the capture dialog, 32 x 32 pixels in black and white: 131 aims a region's first
// corner (hot spot 16,16), 132 spans it (11,11), 133 points at a window (6,0).
#include <QCursor>

enum { IDC_REGION_AIM = 131, IDC_REGION_SPAN = 132, IDC_OBJECT = 133 };

QCursor CaptureCursor(int id);
