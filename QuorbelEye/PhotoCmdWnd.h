#pragma once
// The viewer's command bar ("PhotoNavWnd"): nine picture buttons along the bottom of the frame,
// 26 x 26 at y 6, placed from the middle of the bar: previous and next, zoom in and out, 100 % or
// fit, rotate left and right, delete, browse in the main program. A click posts the button's
// command as WM_COMMAND to the view. It never takes the focus. User-interface thread only.
#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

#include <vector>

#include "platform/Messages.h"

class QGraphicsOpacityEffect;

namespace QuorbelEye {

// A button that paints its face colour and its normal or (under the pointer) hot picture,
// centred; a picture that is missing leaves the button empty.
class CQBCButton : public QAbstractButton {
public:
    explicit CQBCButton(QWidget* parent);
    void SetImages(const QPixmap& normal, const QPixmap& hot);
    const QPixmap& GetNormalImage() const { return m_normal; }
    const QPixmap& GetHotImage() const { return m_hot; }
    // The picture the next paint draws.
    const QPixmap& CurrentImage() const;
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_normal;
    QPixmap m_hot;
};

class CPhotoCmdWnd : public QWidget, public MessageReceiver {
public:
    static constexpr int kHeight = 40;
    static constexpr int kButtonTop = 6;
    static constexpr int kButtonSize = 26;
    // The fit button's offers: the 100 % zoom, or fit.
    enum FitOffer { kOffersActualSize = 0, kOffersFit = 1 };
    struct ButtonRow {
        UINT command;
        int normalImage;
        int hotImage;
        int offset; // x of the left edge from half the bar's width
    };
    static const std::vector<ButtonRow>& ButtonTable();
    // The picture of a resource number, ":/QuorbelEye/<number>.png".
    static QPixmap Picture(int resource);

    // view receives the buttons' commands (may be null).
    explicit CPhotoCmdWnd(QObject* view, QWidget* parent = nullptr);

    // The buttons at the table's places for the bar's width.
    void LayoutButtons();
    // The fit button offers fit (the window zooms freely) or the 100 % zoom (the window fits); a
    // request that matches the offer changes nothing.
    void SetFitButton(bool fitMode);
    FitOffer GetFitOffer() const { return m_nFitOffer; }
    void EnableRotateButtons(bool enable);
    CQBCButton* Button(int index) const { return m_buttons[size_t(index)]; }
    // The bar's alpha, 0 to 255.
    void SetAlpha(int alpha);
    int GetAlpha() const { return m_nAlpha; }

    // UM_PHOTOCMD_ENABLE: wParam enables or disables the rotation buttons.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetButtonImages(int index, int normalImage, int hotImage, UINT tipId);

    QObject* m_view;
    std::vector<CQBCButton*> m_buttons;
    FitOffer m_nFitOffer = kOffersActualSize;
    int m_nAlpha = 255;
    QGraphicsOpacityEffect* m_opacity;
};

} // namespace QuorbelEye
