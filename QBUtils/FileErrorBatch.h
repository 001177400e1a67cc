#pragma once
// The errors of one operation over many files: each failed file is shown in a box that asks Skip
// (go on with the next file), Skip All (go on, and ask no more) or Cancel (stop the operation), as
// the conflict dialog asks about a name that is taken. Without a batch of several files, or in one
// of a single file, a failure is shown with OK alone.
//
// The first batch made is the current one until it goes; batches made while it lives (an
// operation run inside another) share its answers. User-interface thread only.
#include <QString>

#include "platform/WinTypes.h"

class QWidget;

class FileErrorBatch {
public:
    // several: the operation works on more than one file, so that a failure may be skipped.
    explicit FileErrorBatch(bool several);
    ~FileErrorBatch();
    FileErrorBatch(const FileErrorBatch&) = delete;
    FileErrorBatch& operator=(const FileErrorBatch&) = delete;

    // Shows text about one failed file (icon: an MB_ICON* flag; an empty caption is the program's
    // own), unless Skip All was answered before. True when the operation goes on with its next
    // file; false after Cancel, and for a failure outside a batch of several.
    static bool Report(QWidget* owner, const QString& text, const QString& caption, UINT icon);
    // Whether the user cancelled the current batch.
    static bool Cancelled();

private:
    bool m_several;
    bool m_skipAll = false;
    bool m_cancelled = false;
    bool m_current = false;
};
