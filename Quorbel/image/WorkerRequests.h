#pragma once
// What the picture routines ask of the worker that runs them, without knowing the worker.
#include <QSize>

class CItemFile;

// A job that its worker may cancel while it runs. Asked from the worker's thread.
class StopTest {
public:
    virtual ~StopTest() = default;
    virtual bool Cancelled() const = 0;
};

// A worker that makes an item's picture at the detail a window needs (the thumbnail manager).
// User-interface thread.
class ResampleRequests {
public:
    virtual ~ResampleRequests() = default;
    // The item's picture fitted to size with the fit mode; shrink: made no larger than it.
    virtual void ResampleToRect(CItemFile* item, const QSize& size, int mode, bool shrink) = 0;
    // The item's picture at a zoom.
    virtual void ResampleByZoom(CItemFile* item, double zoom, bool shrink) = 0;
};
