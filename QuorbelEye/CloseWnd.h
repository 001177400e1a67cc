#pragma once
// The close button of full screen ("CloseWnd"): a quarter circle of 48 pixels in the top right
// corner of the frame's client, drawn at half opacity with the close picture, hot under the
// pointer; a left click inside the quarter closes the frame. It never takes the focus.
// User-interface thread only.
#include <QPixmap>
#include <QWidget>

namespace QuorbelEye {

class CCloseWnd : public QWidget {
public:
    static constexpr int kSize = 96;
    static constexpr int kAlpha = 127;
    static constexpr QPoint kImagePos{20, 53};

    explicit CCloseWnd(QWidget* parent = nullptr);

    bool IsHot() const { return m_bHot; }
    // The picture the next paint draws: hot (332) under the pointer, else normal (331).
    const QPixmap& CurrentImage() const { return m_bHot ? m_hot : m_normal; }
    // The visible quarter: the circle (0, 0, 96, 96) cut to its lower left quarter.
    static QRegion Quarter();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetHot(bool hot);

    QPixmap m_normal;
    QPixmap m_hot;
    bool m_bHot = false;
};

} // namespace QuorbelEye
