/*
 * Draws the command bar and turns its button clicks into WM_COMMAND messages for the object given
 * at construction. One table drives the buttons: each row gives the command, which is also the
 * first tooltip's text number, the two pictures and the place. The fit button later swaps pictures
 * and tooltip, and a message enables or disables the rotate buttons.
 */
#include "QuorbelEye/PhotoCmdWnd.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/ui/SchemeColor.h"
#include "QuorbelEye/PhotoWnd.h"

namespace QuorbelEye {

namespace {

const QString kSection = QStringLiteral("PHOTOVIEWER");
// These are row positions in ButtonTable, so reordering its rows means changing them too.
constexpr int kFitButton = 4;
constexpr int kRotateLeftButton = 5;
constexpr int kRotateRightButton = 6;
// The fit button's pictures and tooltips: offering the 100 % zoom, and offering fit.
constexpr int kActualSizeNormal = 329, kActualSizeHot = 342;
constexpr int kFitNormal = 343, kFitHot = 344;
constexpr UINT kActualSizeTip = 32795, kFitTip = 32830;

} // namespace

CQBCButton::CQBCButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Entering and leaving repaint the button in its hot or normal picture.
    setAttribute(Qt::WA_Hover);
}

void CQBCButton::SetImages(const QPixmap& normal, const QPixmap& hot) {
    m_normal = normal;
    m_hot = hot;
    update();
}

// The hot picture needs an enabled button under the pointer; if it failed to load, the normal one
// stays.
const QPixmap& CQBCButton::CurrentImage() const {
    return isEnabled() && underMouse() && !m_hot.isNull() ? m_hot : m_normal;
}

void CQBCButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), SchemeColor(theSettings.m_crPhotoViewBackgroundList));
    const QPixmap& image = CurrentImage();
    if (image.isNull())
        return;
    if (!isEnabled())
        painter.setOpacity(0.35);
    // The size is taken in device-independent units, so a 64-pixel picture with a pixel ratio of 2
    // is centred as 32 wide.
    const QSize size = image.deviceIndependentSize().toSize();
    painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
                       image);
}

// The last number is the button's left edge relative to the bar's middle. The rows are not in
// screen order: sorted, the offsets run from -238 to 162 in steps of 50. In a bar 1024 wide the
// buttons start at x 274 to 674.
const std::vector<CPhotoCmdWnd::ButtonRow>& CPhotoCmdWnd::ButtonTable() {
    static const std::vector<ButtonRow> table = {
        {ID_VIEW_PREVIOUS, 322, 335, -38},
        {ID_VIEW_NEXT, 321, 334, 12},
        {32787, 323, 339, -238},
        {32788, 324, 340, -188},
        {32795, 329, 342, -138},
        {32790, 325, 336, 112},
        {32791, 326, 337, 162},
        {32789, 327, 338, 62},
        {32794, 328, 341, -88},
    };
    return table;
}

QPixmap CPhotoCmdWnd::Picture(int resource) {
    return QPixmap(QStringLiteral(":/QuorbelEye/%1.png").arg(resource));
}

CPhotoCmdWnd::CPhotoCmdWnd(QObject* view, QWidget* parent)
    : QWidget(parent), m_view(view), m_opacity(new QGraphicsOpacityEffect(this)) {
    setObjectName(QStringLiteral("PhotoNavWnd"));
    setFocusPolicy(Qt::NoFocus);
    setGraphicsEffect(m_opacity);
    const std::vector<ButtonRow>& table = ButtonTable();
    for (size_t index = 0; index < table.size(); ++index) {
        auto* button = new CQBCButton(this);
        button->resize(kButtonSize, kButtonSize);
        // The button must be in the list before SetButtonImages, which finds it by index.
        m_buttons.push_back(button);
        SetButtonImages(int(index), table[index].normalImage, table[index].hotImage, table[index].command);
        const UINT command = table[index].command;
        // The command is posted, not sent, so the click handling ends before the command runs.
        connect(button, &QAbstractButton::clicked, this,
                [this, command] { PostMessage(m_view, WM_COMMAND, command); });
    }
    LayoutButtons();
}

void CPhotoCmdWnd::SetButtonImages(int index, int normalImage, int hotImage, UINT tipId) {
    CQBCButton* button = m_buttons[size_t(index)];
    button->SetImages(Picture(normalImage), Picture(hotImage));
    // A missing text leaves the button without a tooltip.
    button->setToolTip(GetLangText(tipId, kSection));
}

void CPhotoCmdWnd::LayoutButtons() {
    const int middle = width() / 2;
    const std::vector<ButtonRow>& table = ButtonTable();
    for (size_t index = 0; index < table.size(); ++index)
        m_buttons[index]->move(middle + table[index].offset, kButtonTop);
}

// Only the look changes: the click still posts the command 32795 captured at construction,
// whichever offer is shown. A repeated mode returns early and loads no pictures.
void CPhotoCmdWnd::SetFitButton(bool fitMode) {
    const FitOffer offer = fitMode ? kOffersFit : kOffersActualSize;
    if (offer == m_nFitOffer)
        return;
    m_nFitOffer = offer;
    if (offer == kOffersFit)
        SetButtonImages(kFitButton, kFitNormal, kFitHot, kFitTip);
    else
        SetButtonImages(kFitButton, kActualSizeNormal, kActualSizeHot, kActualSizeTip);
}

void CPhotoCmdWnd::EnableRotateButtons(bool enable) {
    m_buttons[kRotateLeftButton]->setEnabled(enable);
    m_buttons[kRotateRightButton]->setEnabled(enable);
}

// The bounded value is kept as an integer for GetAlpha, while the effect takes a fraction: 120
// gives about 0.47.
void CPhotoCmdWnd::SetAlpha(int alpha) {
    m_nAlpha = qBound(0, alpha, 255);
    m_opacity->setOpacity(m_nAlpha / 255.0);
}

// The result is 1 for the handled message and 0 for others; a wParam of 0 disables both rotate
// buttons, which are then drawn faded.
LRESULT CPhotoCmdWnd::OnMessage(UINT code, WPARAM wParam, LPARAM) {
    if (code != UM_PHOTOCMD_ENABLE)
        return 0;
    EnableRotateButtons(wParam != 0);
    return 1;
}

bool CPhotoCmdWnd::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QWidget::event(event);
}

// The offsets count from the middle, so each change of width moves the buttons.
void CPhotoCmdWnd::resizeEvent(QResizeEvent*) {
    LayoutButtons();
}

void CPhotoCmdWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), SchemeColor(theSettings.m_crPhotoViewBackgroundList));
    // The pen is 2 wide, so the line at y 1 fills the top two rows. The flat cap keeps the lines
    // from running past their ends.
    QPen pen(SchemeColor(theSettings.m_crPhotoViewSplitLine), 2);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(0, 1, width(), 1);
    // The divider stands just left of the middle, between the previous button's left edge at -38
    // and the next button's at 12.
    const int x = width() / 2 - 1;
    painter.drawLine(x, kButtonTop, x, height() - kButtonTop);
}

} // namespace QuorbelEye
