#pragma once
// Small value types bound to a window or a flag.
#include <QPointer>
#include <QWidget>

#include "platform/Rect.h"

// A rectangle initialised with a window's client area: (0, 0, width, height) of a live window,
// all zero for none or for a window that has been destroyed.
class CClientRect : public QBRect {
public:
    explicit CClientRect(const QWidget* window);
    explicit CClientRect(const QPointer<QWidget>& window) : CClientRect(window.data()) {}
    CClientRect& operator=(const QBRect& rect) {
        QBRect::operator=(rect);
        return *this;
    }
};

// Marks work in progress: the flag is 1 exactly while the guard lives. Guards do not nest: an
// inner guard's end clears the flag for the outer one too.
class CQBFlag {
public:
    explicit CQBFlag(int& flag) : m_flag(&flag) { *m_flag = 1; }
    ~CQBFlag() { *m_flag = 0; }
    CQBFlag(const CQBFlag&) = delete;
    CQBFlag& operator=(const CQBFlag&) = delete;

private:
    int* m_flag;
};
