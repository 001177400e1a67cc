/*
 * Lays out, paints and tracks the elements of the caption row and turns clicks on them into menu
 * choices, commands or a mode switch. RecalcLayout sets the rectangles that painting and HitTest
 * rely on, so it has to run after a change of size, font, buttons or caption text. The mouse
 * handlers share two non-owning pointers, m_pHighlighted and m_pPressed, which must be dropped
 * before the elements behind them go away. A menu or a mode switch may end with the bar destroyed,
 * so the code around them watches it with a QPointer and touches no member once it is gone.
 */
#include "Quorbel/shell/CQBCaptionBar.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QToolTip>
#include <QWindow>

#include "QBUtils/LangHelper.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/Commands.h"
#include "platform/Messages.h"

namespace {

constexpr UINT kOptionsCommand = 32866;
// The least width of a context caption.
constexpr int kCaptionWidth = 80;
// The quick access toolbar stays this far from the right end of the caption text.
constexpr int kQuickAccessGap = 50;

} // namespace

CQBCaptionBar::CQBCaptionBar(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt reports moves only while a button is down, and plain hovering would
    // highlight nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Qt then leaves the background uncleared, so paintEvent has to fill the whole widget itself
    // before it draws anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CQBCaptionBar::~CQBCaptionBar() = default;

bool CQBCaptionBar::Create(CMainFrame* frame) {
    if (!frame)
        return false;
    m_pFrame = frame;
    // A row of its own, fixed at the top as the menu bar's is.
    auto* holder = new QToolBar(QStringLiteral("Caption"), frame);
    holder->setObjectName(QStringLiteral("CaptionBarHolder"));
    holder->setMovable(false);
    holder->setFloatable(false);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(this);
    frame->addToolBar(Qt::TopToolBarArea, holder);
    // The break starts a new line in the area, so a toolbar added next does not share the
    // caption's row.
    frame->addToolBarBreak(Qt::TopToolBarArea);
    return true;
}

int CQBCaptionBar::GetCaptionHeight() const {
    // With a title bar metric of 24 and a frame width of 1 this gives 24 + 1 + 1 = 26.
    return style()->pixelMetric(QStyle::PM_TitleBarHeight) + 1 +
           style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

QSize CQBCaptionBar::sizeHint() const {
    // The huge width asks for all the room the row has, while the zero width of minimumSizeHint
    // lets the frame still be made narrow.
    return QSize(QWIDGETSIZE_MAX / 2, GetCaptionHeight());
}

QSize CQBCaptionBar::minimumSizeHint() const {
    return QSize(0, GetCaptionHeight());
}

// --- Elements ---------------------------------------------------------------------------------

CQBRibbonCategory* CQBCaptionBar::AddCategory(int, int, int, int) {
    // The four sizes are not used. The bar owns the category, and the returned pointer stays valid
    // as more are added, because the vector holds pointers and not the objects.
    m_categories.push_back(
        std::make_unique<CQBRibbonCategory>(QStringLiteral("Test"), this, ResourceManager::LoadBitmap(478)));
    return m_categories.back().get();
}

CQBCRibbonButton* CQBCaptionBar::FindByID(UINT id) const {
    // The quick access buttons come first, so an id present both there and in a category gives the
    // copy and not its original.
    for (const auto& button : m_quickAccess.Buttons())
        if (button->GetID() == id)
            return button.get();
    for (const auto& category : m_categories)
        if (CQBCRibbonButton* element = category->FindByID(id))
            return element;
    return nullptr;
}

void CQBCaptionBar::SetQuickAccessCommands(const QList<UINT>& ids) {
    // Comes before the new set, so that neither pointer is left on a button of the old one.
    DeactivateElements();
    m_quickAccess.SetCommands(this, ids, std::make_unique<CQBRibbonQuickAccessCustomizeButton>());
    RecalcLayout();
    update();
}

CQBRibbonContextCaption* CQBCaptionBar::AddContextCaption(UINT id, const QString& name, int color,
                                                          bool active) {
    // An id already present is updated in place, so repeated calls add no second caption. Neither
    // path lays out: a new caption or a longer name gets its rectangle at the next RecalcLayout.
    // The active flag goes to the caption alone; m_pActiveCaption changes only in
    // SetActiveContextCaption.
    if (CQBRibbonContextCaption* caption = FindContextCaption(id)) {
        caption->SetText(name);
        caption->SetColor(color);
        caption->SetActive(active);
        return caption;
    }
    auto caption = std::make_unique<CQBRibbonContextCaption>(name, id, color);
    caption->SetOwner(this);
    caption->SetActive(active);
    m_captions.push_back(std::move(caption));
    return m_captions.back().get();
}

CQBRibbonContextCaption* CQBCaptionBar::FindContextCaption(UINT id) const {
    for (auto it = m_captions.rbegin(); it != m_captions.rend(); ++it)
        if ((*it)->GetContextID() == id)
            return it->get();
    return nullptr;
}

void CQBCaptionBar::SetActiveContextCaption(CQBRibbonContextCaption* caption) {
    if (caption == m_pActiveCaption)
        return;
    m_pActiveCaption = caption;
    if (caption) {
        for (const auto& other : m_captions) {
            other->SetColor(other.get() == caption ? 2 : 0);
            other->SetActive(other.get() == caption);
        }
    }
    update();
}

int CQBCaptionBar::ActiveContextCaption() const {
    return m_pActiveCaption ? int(m_pActiveCaption->GetContextID()) : 0;
}

void CQBCaptionBar::DeactivateElements() {
    QToolTip::hideText();
    // Both pointers may name the same element; clearing it twice changes nothing.
    for (CQBCRibbonButton* element : {m_pHighlighted, m_pPressed})
        if (element) {
            element->SetHighlighted(false);
            element->SetPressed(false);
        }
    m_pHighlighted = m_pPressed = nullptr;
    update();
}

void CQBCaptionBar::SetMDIChildMaximized(QWidget*, bool maximized) {
    if (maximized == m_bMaximizeMode)
        return;
    m_bMaximizeMode = maximized;
    m_pHighlighted = m_pPressed = nullptr;
    RecalcLayout();
    update();
}

void CQBCaptionBar::UpdateCommands() {
    if (!m_pFrame)
        return;
    for (const auto& button : m_quickAccess.Buttons()) {
        const CQBCRibbonButton* source = button->GetOriginal();
        // A separator, or a button without an original, has no command whose state it could take.
        if (!source || button->IsSeparator())
            continue;
        QAction* action = m_pFrame->Action(source->GetID());
        // The action is brought up to date before it is read, or the button would copy an outdated
        // state. Only a button whose state differs is repainted.
        m_pFrame->Actions()->Update({action});
        if (button->IsEnabled() != action->isEnabled()) {
            button->SetEnabled(action->isEnabled());
            update(button->GetRect());
        }
    }
}

// --- Layout -----------------------------------------------------------------------------------

void CQBCaptionBar::RecalcLayout() {
    const QFontMetrics metrics(font());
    // QRect::right() is the last pixel inside, hence the + 1 and - 1 below. In a bar 400 wide and
    // 26 high the text rectangle ends at 397. A toolbar of 100 x 22 gets top (26 - 22) / 2 = 2 and
    // right min(100, 398 - 50) - 1 = 99; one 500 wide would be cut at 347.
    m_rectCaption = QRect(0, 0, width(), qMin(height(), GetCaptionHeight()));
    // No window buttons and no icon: the desktop's title bar has them.
    m_rectCaptionText = m_rectCaption.adjusted(0, 0, -2, 0);
    const QSize size = m_quickAccess.GetRegularSize(metrics);
    QRect quick = m_rectCaptionText;
    quick.setTop(quick.top() + qMax(0, (quick.height() - size.height()) / 2));
    quick.setHeight(size.height());
    quick.setRight(qMin(quick.left() + size.width(), m_rectCaptionText.right() + 1 - kQuickAccessGap) - 1);
    m_quickAccess.SetRect(quick);
    m_quickAccess.Layout(quick, metrics);
    // The first layout shows where the last button really ends, and the rectangle shrinks to that
    // but never grows. If it ends at 80, pulled is 82, the right edge moves from 99 to 81 and the
    // text starts at 88. The second layout below then places the buttons in the final rectangle.
    const int pulled = m_quickAccess.LastButtonRight() + 2;
    if (pulled <= quick.right()) {
        quick.setRight(pulled - 1);
        m_quickAccess.SetRect(quick);
    }
    m_rectCaptionText.setLeft(quick.right() + 1 + 6);
    m_quickAccess.Layout(quick, metrics);
    // The context captions from the right, the last added rightmost; they lie over the title.
    int right = m_rectCaptionText.right() + 1 - 14;
    for (auto it = m_captions.rbegin(); it != m_captions.rend(); ++it) {
        CQBRibbonContextCaption* caption = it->get();
        // A caption with id 0 takes no room and keeps the rectangle it had.
        if (caption->GetContextID() == 0)
            continue;
        // With a text right edge of 397 the first caption ends before 398 - 14 = 384. A name 60
        // wide still gets 80, so it covers 304 to 383 and the next one ends before 304.
        const int wide = qMax(kCaptionWidth, metrics.horizontalAdvance(caption->GetText()));
        caption->SetRect(QRect(right - wide, m_rectCaption.top(), wide, m_rectCaption.height()));
        right -= wide;
    }
}

void CQBCaptionBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RecalcLayout();
}

// --- Painting ---------------------------------------------------------------------------------

void CQBCaptionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    CQBVisualManager* manager = CQBVisualManager::GetInstance();
    // Without a visual manager the strip stays a plain palette fill, and the button text takes the
    // palette's colour.
    if (manager && !m_rectCaption.isEmpty())
        manager->OnDrawCaptionBarCaption(painter, this, m_rectCaption, m_rectCaptionText,
                                         m_quickAccess.GetRect());
    for (const auto& caption : m_captions)
        caption->OnDraw(painter);
    painter.setPen(manager ? manager->GetRibbonQuickAccessTextColor()
                           : palette().color(QPalette::ButtonText));
    m_quickAccess.OnDraw(painter);
}

// --- Mouse ------------------------------------------------------------------------------------

CQBCRibbonButton* CQBCaptionBar::HitTest(const QPoint& point) const {
    // The buttons are painted last and tested first, so where a caption reaches under them the
    // click goes to what is seen on top.
    if (CQBCRibbonButton* button = m_quickAccess.HitTest(point))
        return button;
    for (const auto& caption : m_captions)
        if (caption->GetRect().contains(point))
            return caption.get();
    return nullptr;
}

void CQBCaptionBar::SetHighlighted(CQBCRibbonButton* element) {
    if (element == m_pHighlighted) {
        // The element may have lost its flag while the pointer stayed, so the flag is set again
        // even though nothing else changes.
        if (element)
            element->SetHighlighted(true);
        return;
    }
    QToolTip::hideText();
    if (m_pHighlighted)
        m_pHighlighted->SetHighlighted(false);
    m_pHighlighted = element;
    if (element)
        element->SetHighlighted(true);
    update();
}

void CQBCaptionBar::mouseMoveEvent(QMouseEvent* event) {
    // A move with the left button up means that its release went elsewhere, so the pressed look
    // must not stay.
    if (m_pPressed && !(event->buttons() & Qt::LeftButton))
        m_pPressed->SetPressed(false);
    SetHighlighted(HitTest(event->position().toPoint()));
}

void CQBCaptionBar::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    SetHighlighted(nullptr);
}

void CQBCaptionBar::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        OnRightClick(point, event->buttons());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    SetHighlighted(HitTest(point));
    if (CQBCRibbonButton* element = HitTest(point)) {
        // The bar may be deleted while the element handles the press, so only this local guard may
        // be asked afterwards.
        QPointer<CQBCaptionBar> alive(this);
        element->SetPressed(true);
        // Has to be set before OnLButtonDown: ShowMainMenu clears it when the menu closes, and a
        // later assignment would bring the finished press back.
        m_pPressed = element;
        update();
        // The arrow's press runs the main menu's own event loop.
        element->OnLButtonDown(point);
        if (alive)
            update();
        return;
    }
    // windowHandle() is null until the window has a native one. From here the desktop runs the
    // drag.
    if (m_rectCaption.contains(point))
        if (QWindow* window = this->window()->windowHandle())
            window->startSystemMove();
}

void CQBCaptionBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    CQBCRibbonButton* element = HitTest(point);
    QPointer<CQBCaptionBar> alive(this);
    if (element && element->IsContextCaption()) {
        auto* caption = static_cast<CQBRibbonContextCaption*>(element);
        // The frame is asked first and may refuse, in which case the old caption stays active. The
        // guard stands last in the condition because it is the switch that might destroy the bar.
        if (caption != m_pActiveCaption && m_pFrame &&
            m_pFrame->SwitchCaptionMode(int(caption->GetContextID())) && alive)
            SetActiveContextCaption(caption);
    } else if (element && element == m_pPressed) {
        // A button acts only when the release lands on the element that took the press; dragging
        // off it before letting go cancels the click.
        element->OnClick();
    }
    if (!alive)
        return;
    if (m_pPressed)
        m_pPressed->SetPressed(false);
    m_pPressed = nullptr;
    // The cursor is asked afresh, since it may have moved while the click was being handled and
    // the event's position would highlight the wrong element.
    SetHighlighted(HitTest(mapFromGlobal(QCursor::pos())));
    update();
}

void CQBCaptionBar::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Qt delivers the second press of a double click here and not to mousePressEvent, so over an
    // element it does nothing.
    if (event->button() != Qt::LeftButton || HitTest(point) || !m_rectCaption.contains(point))
        return;
    QWidget* frame = window();
    if (frame->isMaximized())
        frame->showNormal();
    else
        frame->showMaximized();
}

void CQBCaptionBar::OnRightClick(const QPoint& point, Qt::MouseButtons buttons) {
    CQBCRibbonButton* element = HitTest(point);
    // The strip's menu is the desktop's system menu, on its title bar; a caption has none.
    if (!element || element->IsContextCaption())
        return;
    // The button state goes along so that ShowMainMenu can refuse while the left button is held
    // too.
    ShowMainMenu(this, mapToGlobal(point), element, buttons);
}

void CQBCaptionBar::contextMenuEvent(QContextMenuEvent* event) {
    // The right button's press has done what the bar does: no toolbar menu of the frame.
    event->accept();
}

bool CQBCaptionBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        CQBCRibbonButton* element = HitTest(help->pos());
        const QString text = element ? element->GetToolTipText() : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            const QString description = element->GetDescription();
            // Shown under the bar at the element's left edge.
            QToolTip::showText(mapToGlobal(QPoint(element->GetRect().left(), height())),
                               description.isEmpty() ? text : text + QLatin1Char('\n') + description, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void CQBCaptionBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ThemeChange)
        if (CQBVisualManager* manager = CQBVisualManager::GetInstance())
            manager->OnUpdateSystemColors();
    // Button sizes and caption widths come from the font's metrics, so the old rectangles no
    // longer fit.
    if (event->type() == QEvent::FontChange)
        RecalcLayout();
}

// --- Main menu --------------------------------------------------------------------------------

std::unique_ptr<QMenu> CQBCaptionBar::BuildMainMenu(int captionMode) const {
    auto menu = std::make_unique<QMenu>();
    // Entries of their own: the choice is sent to the frame once, as a command.
    auto entry = [this, &menu](UINT id) {
        auto* action = new QAction(FrameCommandText(id), menu.get());
        // The entry is not connected to the frame's action; this number is what ties it to the
        // command.
        action->setProperty("commandId", id);
        if (m_pFrame) {
            QAction* command = m_pFrame->Action(id);
            m_pFrame->Actions()->Update({command});
            action->setText(command->text());
            action->setIcon(command->icon());
            action->setEnabled(command->isEnabled());
            action->setCheckable(command->isCheckable());
            action->setChecked(command->isChecked());
            if (!command->shortcut().isEmpty())
                action->setShortcut(command->shortcut());
            // The frame's own action has the same key. The narrow context lets the entry display
            // it without competing for it, which Qt would treat as an ambiguous shortcut.
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        return action;
    };
    FillMainMenu(menu.get(), captionMode == 1 ? 128 : 130, entry);
    menu->addSeparator();
    QAction* options = entry(kOptionsCommand);
    options->setText(QStringLiteral("&Options..."));
    menu->addAction(options);
    // Runs after the last entry is in, so Options is localised with the rest.
    LoadLangText(menu.get(), QString());
    return menu;
}

int CQBCaptionBar::ShowMainMenu(QWidget* owner, const QPoint& globalAt, CQBCRibbonButton* element,
                                Qt::MouseButtons buttons) {
    if ((buttons & Qt::LeftButton) && (buttons & Qt::RightButton))
        return 0;
    if (element && !element->IsHighlighted()) {
        element->SetHighlighted(true);
        update();
    }
    // Without a frame the menu is that of mode 1, with its entries left in their default state.
    const std::unique_ptr<QMenu> menu = BuildMainMenu(m_pFrame ? m_pFrame->CaptionMode() : 1);
    // The menu blocks until it closes, and the owner may be gone by then. The bar passes itself as
    // owner, so this guards its own members as well.
    QPointer<QWidget> alive(owner);
    QAction* chosen = menu->exec(globalAt);
    if (!alive)
        return 0;
    if (element) {
        element->SetHighlighted(false);
        element->SetPressed(false);
        element->SetDroppedDown(false);
        // With both pointers dropped, the next move highlights afresh, and the release that
        // follows the menu finds no matching press and so does not click the arrow.
        if (element == m_pHighlighted)
            m_pHighlighted = nullptr;
        if (element == m_pPressed)
            m_pPressed = nullptr;
    }
    update();
    const UINT id = chosen ? CommandActions::CommandIdOf(chosen) : 0;
    // Posted and not called directly, so the command runs after the menu and the mouse handler
    // have returned; it may well close the window they belong to. The result is 0 whether or not
    // something was chosen.
    if (id && m_pFrame)
        PostMessage(m_pFrame, WM_COMMAND, id, 0);
    return 0;
}
