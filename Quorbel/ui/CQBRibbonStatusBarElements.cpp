/*
 * Supplies the widgets that go on a status bar. The command button mirrors a QAction and triggers
 * it on a click; its subclass instead sends one command on the press and another when the hold
 * ends, however it ends. The slider element reports positions through changed() and notes in an
 * event filter where a press began, so that IsChangeFinal can tell a passing position from a
 * settled one. The pane paints a picture or an icon into the space its left margin keeps free.
 */
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QStyleOptionSlider>
#include <functional>

#include "QBUtils/LangHelper.h"
#include "Quorbel/image/ImageFiles.h"
#include "platform/Messages.h"
#include "platform/Rect.h"
#include "platform/image/CxImage.h"

namespace {

// A single "&" goes, "&&" becomes "&".
QString WithoutMnemonics(const QString& text) {
    QString result;
    result.reserve(text.size());
    // For a double sign the index also steps over the second one: "Cut && &Paste" gives "Cut &
    // Paste". A single sign at the very end is dropped.
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            result += text[i];
        else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
            result += text[++i];
    }
    return result;
}

constexpr int kIconSize = 16;

// The slider of the zoom slider element, telling of each release after its own handling.
class RibbonSliderCtrl : public QSlider {
public:
    explicit RibbonSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}
    std::function<void()> released;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QSlider::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && released)
            released();
    }
};

} // namespace

// Splits the language text at its first line feed: "Enlarges the view\nZoom &In" gives that first
// part as the description and "Zoom In" as the tip. With no line feed, or nothing after it, the
// text is the tip alone. Both results stay empty for an id of 0 or -1 and for an id without text.
void UpdateTooltipInfo(UINT id, QString& tooltip, QString& description) {
    tooltip.clear();
    description.clear();
    if (id == 0 || id == UINT(-1))
        return;
    const QString text = GetLangText(id);
    if (text.isEmpty())
        return;
    const qsizetype feed = text.indexOf(QLatin1Char('\n'));
    if (feed < 0 || feed + 1 == text.size()) {
        tooltip = WithoutMnemonics(feed < 0 ? text : text.left(feed));
        return;
    }
    description = text.left(feed);
    tooltip = WithoutMnemonics(text.mid(feed + 1));
}

// --- CQBRibbonButton -----------------------------------------------------------------------------

CQBRibbonButton::CQBRibbonButton(UINT id, QAction* command, const QIcon& picture, QWidget* parent)
    : QToolButton(parent), m_nID(id), m_pCommand(command), m_bOwnPicture(!picture.isNull()) {
    setAutoRaise(true);
    setIconSize(QSize(kIconSize, kIconSize));
    if (m_bOwnPicture)
        setIcon(picture);
    UpdateTooltipInfo(id, m_strToolTip, m_strDescription);
    // Without a language text the command's own name is the tip.
    if (m_strToolTip.isEmpty() && m_pCommand)
        m_strToolTip = WithoutMnemonics(m_pCommand->text());
    setToolTip(m_strDescription.isEmpty() ? m_strToolTip
                                          : m_strToolTip + QLatin1Char('\n') + m_strDescription);
    if (m_pCommand) {
        connect(m_pCommand, &QAction::changed, this, &CQBRibbonButton::FollowCommand);
        // With the command as context, Qt drops the connection when the command is destroyed, so
        // the lambda cannot run on a deleted one.
        connect(this, &QToolButton::clicked, m_pCommand, [this] { m_pCommand->trigger(); });
    }
    // The signal tells only of later changes, so the present state is fetched once here.
    FollowCommand();
}

void CQBRibbonButton::SetPicture(const QIcon& picture) {
    // From now on FollowCommand leaves the icon alone when the command changes.
    m_bOwnPicture = true;
    setIcon(picture);
}

void CQBRibbonButton::FollowCommand() {
    if (!m_pCommand)
        return;
    if (!m_bOwnPicture)
        setIcon(m_pCommand->icon());
    setEnabled(m_pCommand->isEnabled());
    // Has to come before setChecked, which a button that is not checkable ignores.
    setCheckable(m_pCommand->isCheckable());
    setChecked(m_pCommand->isChecked());
    setAccessibleName(m_pCommand->text());
}

// --- CQBOriRibbonButton --------------------------------------------------------------------------

CQBOriRibbonButton::CQBOriRibbonButton(UINT id, QAction* command, bool showPrevious, QWidget* parent)
    : CQBRibbonButton(id, command, QIcon(), parent), m_bShowPrevious(showPrevious) {
    // The button sends its commands itself while held: a click routes nothing more.
    disconnect(this, &QToolButton::clicked, nullptr, nullptr);
}

void CQBOriRibbonButton::SendCommand(UINT id) {
    SendMessage(window(), WM_COMMAND, WPARAM(id));
}

void CQBOriRibbonButton::ShowCurrentIfHeld() {
    if (!m_bHeldPrevious && !m_bHeldSaved)
        return;
    // Cleared before sending: several events can end the same hold, and the command itself may
    // cause one of them, yet a press is answered by a single kShowCurrent.
    m_bHeldPrevious = m_bHeldSaved = false;
    SendCommand(kShowCurrent);
}

void CQBOriRibbonButton::mousePressEvent(QMouseEvent* event) {
    CQBRibbonButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Set before the command goes out, so that a hold ended by the command's own effects is
    // already known to ShowCurrentIfHeld.
    m_bHeldPrevious = m_bShowPrevious;
    m_bHeldSaved = !m_bShowPrevious;
    SendCommand(m_bShowPrevious ? kShowPrevious : kShowSaved);
}

void CQBOriRibbonButton::mouseReleaseEvent(QMouseEvent* event) {
    CQBRibbonButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        ShowCurrentIfHeld();
}

// Hiding, and likewise the deactivation, disabling and lost mouse grab handled below, can end a
// hold without a release reaching the button.
void CQBOriRibbonButton::hideEvent(QHideEvent* event) {
    CQBRibbonButton::hideEvent(event);
    ShowCurrentIfHeld();
}

void CQBOriRibbonButton::changeEvent(QEvent* event) {
    CQBRibbonButton::changeEvent(event);
    if ((event->type() == QEvent::ActivationChange && !isActiveWindow()) ||
        (event->type() == QEvent::EnabledChange && !isEnabled()))
        ShowCurrentIfHeld();
}

bool CQBOriRibbonButton::event(QEvent* event) {
    if (event->type() == QEvent::UngrabMouse)
        ShowCurrentIfHeld();
    return CQBRibbonButton::event(event);
}

// --- CQBMFCRibbonSlider --------------------------------------------------------------------------

CQBMFCRibbonSlider::CQBMFCRibbonSlider(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pZoomOut = new QToolButton(this);
    m_pZoomOut->setText(QStringLiteral("\u2212"));
    auto* slider = new RibbonSliderCtrl(this);
    // The slider takes the release first; then the position is told once more, now final.
    slider->released = [this] { emit changed(); };
    m_pSlider = slider;
    m_pSlider->setFixedWidth(100);
    m_pZoomIn = new QToolButton(this);
    m_pZoomIn->setText(QStringLiteral("+"));
    for (QToolButton* button : {m_pZoomOut, m_pZoomIn}) {
        button->setAutoRaise(true);
        // The buttons are watched as well, since a press on one of them counts as a press off the
        // thumb.
        button->installEventFilter(this);
    }
    layout->addWidget(m_pZoomOut);
    layout->addWidget(m_pSlider);
    layout->addWidget(m_pZoomIn);
    m_pSlider->installEventFilter(this);
    connect(m_pSlider, &QSlider::valueChanged, this, &CQBMFCRibbonSlider::changed);
    connect(m_pZoomOut, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(m_pZoomIn, &QToolButton::clicked, this, [this] { Step(1); });
}

void CQBMFCRibbonSlider::SetRange(int minimum, int maximum) {
    // A new range can move the value; blocked signals keep that from being reported as a change by
    // the user.
    const QSignalBlocker quiet(m_pSlider);
    m_pSlider->setRange(minimum, maximum);
}

void CQBMFCRibbonSlider::SetPageSize(int page) {
    m_pSlider->setPageStep(page);
}

void CQBMFCRibbonSlider::SetPos(int position) {
    const QSignalBlocker quiet(m_pSlider);
    m_pSlider->setValue(position);
}

int CQBMFCRibbonSlider::GetPos() const {
    return m_pSlider->value();
}

// While the thumb is dragged the left button is down and the answer is false; the changed() sent
// after the release finds it up. A press on the groove or a zoom button sets m_bReleasedOffThumb
// at its release, and the flag then holds until the next press. Changes by key or wheel are final
// at once when the button is up.
bool CQBMFCRibbonSlider::IsChangeFinal() const {
    return m_bReleasedOffThumb || !(QGuiApplication::mouseButtons() & Qt::LeftButton);
}

void CQBMFCRibbonSlider::Step(int pages) {
    // The slider keeps the value in its range: with a page of 10 and a maximum of 100, a step up
    // from 95 gives 100, and another changes and reports nothing.
    m_pSlider->setValue(m_pSlider->value() + pages * m_pSlider->pageStep());
}

void CQBMFCRibbonSlider::OnPress(QObject* watched, const QPoint& at) {
    m_bReleasedOffThumb = false;
    m_bPressedOnThumb = false;
    if (watched != m_pSlider)
        return;
    QStyleOptionSlider option;
    // The option is filled by hand because QSlider's initStyleOption is protected. It has to match
    // the slider's present state, or the hit test would look for the thumb in the wrong place.
    option.initFrom(m_pSlider);
    option.orientation = m_pSlider->orientation();
    option.minimum = m_pSlider->minimum();
    option.maximum = m_pSlider->maximum();
    option.sliderPosition = m_pSlider->sliderPosition();
    option.sliderValue = m_pSlider->value();
    option.pageStep = m_pSlider->pageStep();
    option.singleStep = m_pSlider->singleStep();
    option.subControls = QStyle::SC_All;
    m_bPressedOnThumb = m_pSlider->style()->hitTestComplexControl(QStyle::CC_Slider, &option, at,
                                                                  m_pSlider) == QStyle::SC_SliderHandle;
}

// A filter runs before the watched widget handles the event, so the flags are already set when
// that handling emits changed(). The event itself is passed on.
bool CQBMFCRibbonSlider::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    if ((press || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (press)
            OnPress(watched, static_cast<QMouseEvent*>(event)->position().toPoint());
        else
            m_bReleasedOffThumb = !m_bPressedOnThumb;
    }
    return QWidget::eventFilter(watched, event);
}

// --- CQBMFCRibbonStatusBarPane -------------------------------------------------------------------

CQBMFCRibbonStatusBarPane::CQBMFCRibbonStatusBarPane(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    // 20 pixels: the image takes x 1 to 16, and the rest separates it from the text.
    setContentsMargins(kIconSize + 4, 0, 0, 0);
}

CQBMFCRibbonStatusBarPane::~CQBMFCRibbonStatusBarPane() = default;

// The pane takes ownership: the picture it held before is deleted here, and the caller must not
// delete the new one.
void CQBMFCRibbonStatusBarPane::SetImage(CxImage* picture) {
    m_pPicture.reset(picture);
    update();
}

void CQBMFCRibbonStatusBarPane::ClearImage() {
    m_pPicture.reset();
    update();
}

void CQBMFCRibbonStatusBarPane::SetIcon(const QPixmap& icon) {
    m_icon = icon;
    update();
}

QRect CQBMFCRibbonStatusBarPane::ImageRect() const {
    // Centred vertically: in a pane 22 high the image starts at y 3.
    return QRect(1, (height() - kIconSize) / 2, kIconSize, kIconSize);
}

QSize CQBMFCRibbonStatusBarPane::sizeHint() const {
    const QSize text = QLabel::sizeHint();
    // The label's own hint already includes the left margin, so only the height may need raising
    // to fit the image.
    return QSize(text.width(), qMax(text.height(), kIconSize));
}

void CQBMFCRibbonStatusBarPane::paintEvent(QPaintEvent* event) {
    // The label paints first and finishes with its own painter before a second one is opened on
    // the same widget.
    QLabel::paintEvent(event);
    QPainter painter(this);
    // A valid picture goes before the icon; an invalid one falls back to it.
    if (m_pPicture && m_pPicture->IsValid())
        DrawImageFitted(&painter, m_pPicture.get(), QBRect::FromQRect(ImageRect()));
    else if (!m_icon.isNull())
        painter.drawPixmap(ImageRect(), m_icon);
}
