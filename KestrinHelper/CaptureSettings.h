#pragma once
// The capture library's own settings: section "WinCapture" of "KestrinHelper.ini" in the user's
// configuration folder (XDG_CONFIG_HOME, normally ~/.config). The main program keeps a section of
// the same name in its own profile with other keys; the two are separate files.
//
// Every value is an integer. A key that is missing, or whose value does not start with a number,
// reads as its default, so a damaged file gives the defaults. Used on the user-interface thread.
#include <QString>

#include "platform/WinTypes.h"

// The full path of the library's profile.
QString CaptureProfileFile();
int GetCaptureProfileInt(const QString& key, int defaultValue);
bool WriteCaptureProfileInt(const QString& key, int value);

// How the selection frame of one capture type is drawn, and the shape the result is cut to.
struct CaptureFrameSettings {
    int shape;      // CDrawUtil::Shape
    int showLabel;  // size label beside the frame
    int penWidth;   // in multiples of a window border
    int cornerSize; // width and height of the rounded rectangle's corner ellipses, pixels

    friend bool operator==(const CaptureFrameSettings&, const CaptureFrameSettings&) = default;
};

// What the capture dialog reads when it starts and writes when it closes.
struct CaptureSettings {
    CaptureFrameSettings object{1, 1, 3, 25}; // the Object type, keys "CMW..."
    CaptureFrameSettings region{1, 1, 1, 25}; // the Region type, keys "CMR..."
    COLORREF backColor = RGB(255, 0, 255);    // fills what an ellipse or rounded cut leaves out
    int playSound = 1;
    int showHelper = 1;

    static CaptureSettings Load();
    // Writes "CaptureType" and everything above but "ShowHelper", which is written whenever the
    // helper panel is toggled (SaveShowHelper). False when a write failed.
    bool Save(int captureType) const;
    static bool SaveShowHelper(int show);

    friend bool operator==(const CaptureSettings&, const CaptureSettings&) = default;
};
