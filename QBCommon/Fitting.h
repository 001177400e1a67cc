#pragma once
// Fitting a w x h picture into a rectangle keeping its proportions and never enlarging it.
// Each function narrows `rc` to the picture's place; a side of the picture that is not smaller
// than the rectangle's leaves that side of the rectangle as it was. A picture without area
// (w or h of 0 or below) has no place and leaves `rc` unchanged.
#include "platform/Rect.h"

// Centred in rc.
void RatioRect(QBRect& rc, int w, int h);
// Against the left and bottom edges.
void RatioLeftRect(QBRect& rc, int w, int h);
// Against the right and top edges.
void RatioRightRect(QBRect& rc, int w, int h);
