#pragma once
// The drawing window of the Histogram pane ("Histogram", control 1): the red, green, blue and grey
// outlines of the pane's record drawn over each other over a black-to-white scale strip along the
// bottom 10 pixels. Each channel is switched by its context menu (menu 314 popup 8, commands
// 33435 to 33438). The outlines are drawn only while the record is ready; without one the window
// shows its background and the strip. On a screen deeper than 8 bits the outlines are filled
// closed curves, otherwise 2-pixel lines.
//
// A size change asks the pane for outlines of the new size (UM_HISTOGRAM_REQUEST, posted), except
// while the frame restores a saved layout. User-interface thread only.
#include <QPainterPath>
#include <QWidget>

#include "platform/Commands.h"

class CHistogramBar;
class QPoint;
struct HistogramData;

// The drawing window changed size: the pane builds the outlines again (posted, no arguments).
inline constexpr UINT UM_HISTOGRAM_REQUEST = 0x185C;

// One closed cardinal curve through the points (tension 0.5: the tangent at a point is a sixth of
// the way from its previous to its next point), as cubic Bezier segments.
QPainterPath ClosedCardinalPath(const QPoint* points, int count, double tension = 0.5);

class CHistogramWnd : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    enum Channel { kRed, kGreen, kBlue, kGrey, kChannels };
    static constexpr UINT kFirstChannelCommand = 33435;

    // The pane gets the requests for new outlines.
    explicit CHistogramWnd(CHistogramBar* pane, QWidget* parent = nullptr);

    // The record whose outlines are drawn while it is ready (not owned; null: none); redraws.
    void SetData(HistogramData* data);
    HistogramData* GetData() const { return m_pData; }
    bool IsChannelOn(int channel) const { return m_bChannels[channel]; }
    void ToggleChannel(int channel);

    // Tests: paints as on a screen of that depth (0: the real one).
    static void SetScreenDepthForTest(int depth);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool HasOutlines() const;
    void PaintFilled(QPainter& painter) const;
    void PaintLines(QPainter& painter) const;
    void PaintStrip(QPainter& painter) const;

    CHistogramBar* m_pPane;
    bool m_bChannels[kChannels] = {true, true, true, true};
    int m_nPenWidth = 2;
    HistogramData* m_pData = nullptr;
};
