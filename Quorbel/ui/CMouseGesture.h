#pragma once
// Mouse gestures: up to four strokes (up, down, left, right) drawn with the right button held,
// looked up in a gesture list and posted to the main frame as a command.
//
// The owner (a file list or a picture window) forwards its right-button presses and releases and
// its mouse moves, and does its own handling only when the tracker answers false. While a
// gesture is drawn the main frame's status bar shows its strokes and command and a trail follows
// the pointer over the owner. A right click without a stroke is handed back: the press and
// release are posted to the owner again (the tracker declines them, so the owner selects), then a
// context-menu event, which the owner takes through TakeContextMenu. User-interface thread only.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <memory>

#include "platform/WinTypes.h"

class CGestureList;
class QAbstractScrollArea;
class QWidget;
class CGestureTrail;

class CMouseGesture {
public:
    CMouseGesture(bool enabled, const CGestureList* gestures, QWidget* owner);
    virtual ~CMouseGesture();
    CMouseGesture(const CMouseGesture&) = delete;
    CMouseGesture& operator=(const CMouseGesture&) = delete;

    // Points are in the owner's coordinates. Each answers whether the event belongs to a gesture,
    // in which case the owner does nothing else with it.
    bool OnRButtonDown(const QPoint& point);
    bool OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& point);
    bool OnRButtonUp(const QPoint& point);

    // The owner's context-menu request: false while a gesture holds the mouse (the window system
    // asks for a menu on the press that starts it), else the tracker goes idle and the owner shows
    // its menu.
    bool TakeContextMenu();

    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    void SetShowTrail(bool show) { m_bShowTrail = show; }
    void SetShowText(bool show) { m_bShowText = show; }
    bool IsEnabled() const { return m_bEnabled; }
    bool IsShowTrail() const { return m_bShowTrail; }
    // The strokes recorded so far, oldest first ("RDR").
    QString StrokeName() const;
    // The trail as drawn so far, in the owner's coordinates.
    const QPolygon& TrailPoints() const { return m_trail; }
    QRect TrailBounds() const { return m_trailBounds; }

    // The status text of a stroke name: "ID_GESTURE", ": ", each stroke's text, " => " and the
    // command's text (empty for 0), the language texts of section "GESTURE".
    static QString StatusText(const QString& strokeName, UINT command);

    // A gesture is being drawn, or a click was handed back and the owner's menu has not come yet.
    bool m_bActive = false;

private:
    static constexpr int kRing = 5;
    bool HoldsCapture() const;
    void RecordStroke(char16_t stroke);
    void ShowStatusText(const QString& text) const;
    void HandBackClick(const QPoint& point);
    void EraseTrail();

    QWidget* m_pOwner;
    bool m_bEnabled;
    bool m_bShowText = true;
    bool m_bShowTrail = true;
    const CGestureList* m_pGestures;
    char16_t m_strokes[kRing] = {};
    int m_nHead = 0;
    int m_nTail = 0;
    QPolygon m_trail;
    QRect m_trailBounds;
    QPoint m_reference;
    QPoint m_last;
    bool m_bDrawing = false;
    // The owner's child: gone with the owner when a view deletes its viewport before the tracker.
    QPointer<CGestureTrail> m_pTrailWidget;
};

// A tracker for a scrolling view that has no handlers of its own to forward from (the file list's
// item views): it watches the view's viewport, which is the tracker's owner, takes the events a
// gesture uses and lets every other one through to the view.
class CMouseGestureFilter : public QObject {
public:
    CMouseGestureFilter(bool enabled, const CGestureList* gestures, QAbstractScrollArea* view);
    CMouseGesture& Gesture() { return *m_pGesture; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<CMouseGesture> m_pGesture;
};
