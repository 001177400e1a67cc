#pragma once
// The picture window's mouse tools: process-wide objects that turn a left press, the moves and
// the release into drawing, moving and resizing its selection. The selection tool moves the
// selection or drags one of its handles; the rectangle tool starts a new selection at the press
// and hands the drag to the selection tool, which pulls the new rectangle's bottom-right corner.
//
// Points given to the tools are client coordinates of the window. The state of a drag (press,
// last points, mode, handle) is shared by the tools and process-wide: one drag at a time. The
// window keeps the mouse while a button is held (Qt's implicit grab), which is the tools' capture.
// User-interface thread only.
#include <QPoint>

#include "platform/WinTypes.h"

class CImageWnd;

class CDrawTool {
public:
    enum Kind { kSelection = 0, kRectangle = 2 };
    // The selection tool's mode.
    enum SelectMode { kNone = 0, kMove = 1, kSize = 2 };
    static constexpr UINT kShiftKey = 0x04; // MK_SHIFT of the key flags

    explicit CDrawTool(int kind);
    virtual ~CDrawTool();
    CDrawTool(const CDrawTool&) = delete;
    CDrawTool& operator=(const CDrawTool&) = delete;

    virtual void OnLButtonDown(CImageWnd* view, UINT flags, QPoint point);
    virtual void OnLButtonDblClk(CImageWnd*, UINT, QPoint) {}
    virtual void OnLButtonUp(CImageWnd* view, UINT flags, QPoint point);
    // cursorSet becomes true when the tool chose the cursor.
    virtual void OnMouseMove(CImageWnd* view, UINT flags, QPoint point, bool* cursorSet);
    virtual void OnEditProperties(CImageWnd*) {}
    virtual void OnCancel();

    // The registered tool of a kind, or null.
    static CDrawTool* FindTool(int kind);
    int Kind() const { return m_kind; }

    // The shared state of the drag.
    struct State {
        QPoint down;
        UINT downFlags = 0;
        QPoint last;
        int drawShape = kSelection;
        int selectMode = kNone;
        int dragHandle = 0;
        QPoint lastContent;
        bool captured = false;
    };
    static State& Shared();

private:
    const int m_kind;
};

class CSelectTool : public CDrawTool {
public:
    CSelectTool() : CDrawTool(kSelection) {}
    void OnLButtonDown(CImageWnd* view, UINT flags, QPoint point) override;
    void OnLButtonUp(CImageWnd* view, UINT flags, QPoint point) override;
    void OnMouseMove(CImageWnd* view, UINT flags, QPoint point, bool* cursorSet) override;
};

class CRectTool : public CDrawTool {
public:
    CRectTool() : CDrawTool(kRectangle) {}
    void OnLButtonDown(CImageWnd* view, UINT flags, QPoint point) override;
};
