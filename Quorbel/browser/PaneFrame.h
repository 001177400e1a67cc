#pragma once
// The client area of a pane that frames one child window: the child 1 pixel inside on every side,
// a 1-pixel frame in the palette's shadow colour around it, the focus passed to the child. The
// pane deletes its child before the frame when the child must go while the pane is whole.
//
// User-interface thread only.
#include <QPointer>
#include <QWidget>

class PaneFrame : public QWidget {
public:
    explicit PaneFrame(QWidget* child);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_pChild;
};
