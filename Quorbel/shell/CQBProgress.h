#pragma once
// The frame's progress reporter for picture operations: each new value is posted to the frame as
// UM_PROGRESS (0 to 100 while running, 101 at the end); the same value again posts nothing. Safe
// on any thread: it only swaps its value and posts.
#include "platform/image/CxImage.h"

class QObject;

class CQBProgress : public CxImageProgress {
public:
    explicit CQBProgress(QObject* frame);

    void SetProgress(long value) override;
    void End() override;

private:
    // The frame outlives the operations that report to it.
    QObject* m_pFrame;
};
