/*
 * Turns command elements into the small buttons of the caption bar, from copying and placing them
 * to drawing them and sending their commands. The quick access toolbar holds copies that point
 * back to their source elements, and a click follows those pointers to the element whose command
 * goes to the frame. SetCommands rebuilds the copies; Layout has to follow, since it gives them
 * their rectangles and refills the arrow's list of hidden buttons. An empty rectangle is the
 * shared mark of a hidden button, which drawing and hit testing pass over. Fills and borders come
 * from the visual manager, and drawing carries on without one.
 */
#include "Quorbel/shell/CQBCaptionBarElements.h"

#include <QAction>
#include <QFontMetrics>
#include <QPainter>

#include "QBUtils/LangHelper.h"
#include "Quorbel/shell/CQBCaptionBar.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/Messages.h"

namespace {

constexpr int kImageSize = 16;
// The room round a command's picture.
constexpr int kButtonMargin = 6;

// A copy's name as a tip: "&&" shows one ampersand, every other one goes.
QString NameWithoutMnemonics(const QString& name) {
    // "Save && &Exit" becomes "Save & Exit": the first of a pair is skipped and the second added
    // by the extra step of i. A single ampersand at the very end is dropped too.
    QString text;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] != QLatin1Char('&'))
            text += name[i];
        else if (i + 1 < name.size() && name[i + 1] == QLatin1Char('&'))
            text += name[++i];
    }
    return text;
}

// The picture in black, or in the light gray it casts one pixel lower.
QImage Tinted(const QImage& picture, const QColor& color) {
    // The alpha channel is needed here: SourceIn keeps the picture's own transparency and replaces
    // only its colour, so the fill takes the shape of the picture.
    QImage tinted = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), color);
    return tinted;
}

// The arrow's picture: down, or more buttons while some are hidden.
QImage ArrowPicture(bool moreButtons) {
    return QImage(moreButtons ? QStringLiteral(":/res/caption-more-buttons.png")
                              : QStringLiteral(":/res/caption-arrow-down.png"));
}

// May be null, so callers test the result or use a default before drawing or measuring.
CQBVisualManager* Manager() {
    return CQBVisualManager::GetInstance();
}

} // namespace

// --- CQBCRibbonButton -------------------------------------------------------------------------

CQBCRibbonButton::CQBCRibbonButton(UINT id, const QString& name, const QIcon& picture)
    : m_nID(id), m_strText(name), m_icon(picture) {
    UpdateTooltipInfo();
}

CQBCRibbonButton::~CQBCRibbonButton() = default;

// Takes over the texts and the enabled state, but not the rectangle, the mouse state, the owner or
// the quick access mode, which belong to the copy's own place. The source is kept as a bare
// pointer, so it must outlive the copy.
void CQBCRibbonButton::CopyFrom(const CQBCRibbonButton& source) {
    m_strToolTip = source.m_strToolTip;
    m_strDescription = source.m_strDescription;
    m_bEnabled = source.m_bEnabled;
    m_pOriginal = &source;
}

std::unique_ptr<CQBCRibbonButton> CQBCRibbonButton::CreateCopy() const {
    // The constructor loads the tooltip from the language text; CopyFrom then replaces it with the
    // source's, so a tooltip changed on the source is kept.
    auto copy = std::make_unique<CQBCRibbonButton>(m_nID, m_strText, m_icon);
    copy->CopyFrom(*this);
    return copy;
}

void CQBCRibbonButton::UpdateTooltipInfo() {
    ::UpdateTooltipInfo(m_nID, m_strToolTip, m_strDescription);
}

QSize CQBCRibbonButton::GetRegularSize(const QFontMetrics&) const {
    // 16 + 6 gives 22 by 22 pixels, whatever the font.
    return QSize(kImageSize + kButtonMargin, kImageSize + kButtonMargin);
}

QString CQBCRibbonButton::GetToolTipText() const {
    // No tip while the element's menu is open.
    if (m_bDroppedDown)
        return QString();
    QString text = m_strToolTip;
    if (text.isEmpty() && m_bQuickAccessMode && m_pOriginal)
        text = NameWithoutMnemonics(m_strText);
    CMainFrame* frame = m_pOwner ? m_pOwner->Frame() : nullptr;
    if (!frame)
        return text;
    // The key is read from the frame's action at each call, so a changed shortcut shows at once:
    // "Save" with Ctrl+S gives "Save (Ctrl+S)".
    const QKeySequence key = frame->Action(m_nID)->shortcut();
    if (!key.isEmpty())
        text += QStringLiteral(" (%1)").arg(key.toString(QKeySequence::NativeText));
    return text;
}

bool CQBCRibbonButton::NotifyCommand(bool delay) {
    const CQBCRibbonButton* source = this;
    // Climbs from copy to source until an element has no original, clearing the mouse state of
    // each copy on the way. For an element that is no copy the loop does not run and source stays
    // this element.
    for (CQBCRibbonButton* element = this; element->m_pOriginal;
         element = const_cast<CQBCRibbonButton*>(element->m_pOriginal)) {
        element->m_bHighlighted = element->m_bPressed = false;
        source = element->m_pOriginal;
    }
    // The ids 0 and UINT(-1) stand for no command. The copies have lost their highlight by now
    // even though false is returned.
    if (source->m_nID == 0 || source->m_nID == UINT(-1))
        return false;
    // The owner of the source comes first; the clicked copy's own owner serves only when the
    // source has none.
    CQBCaptionBar* bar = source->m_pOwner ? source->m_pOwner : m_pOwner;
    CMainFrame* frame = bar ? bar->Frame() : nullptr;
    if (!frame)
        return false;
    auto* original = const_cast<CQBCRibbonButton*>(source);
    // The loop stops before clearing the last element of the chain, so that is done here.
    original->m_bHighlighted = original->m_bPressed = false;
    bar->update();
    // A posted message runs after this call has returned, a sent one before. No member is read
    // afterwards, and it should stay so: a handler that led to SetCommands would have destroyed
    // this copy.
    if (delay)
        PostMessage(frame, WM_COMMAND, source->m_nID, 0);
    else
        SendMessage(frame, WM_COMMAND, source->m_nID, 0);
    return true;
}

void CQBCRibbonButton::OnDraw(QPainter& painter) const {
    if (m_rect.isEmpty())
        return;
    if (CQBVisualManager* manager = Manager()) {
        manager->OnFillCustomButton(painter, m_rect, *this);
        manager->OnDrawCustomButtonBorder(painter, m_rect, *this);
    }
    // Centres the picture: in a rectangle of 22 by 22 at 0,0 the centres are 10,10 and 7,7, so it
    // starts at 3,3 and has three pixels free on each side.
    const QRect picture(QPoint(0, 0), QSize(kImageSize, kImageSize));
    m_icon.paint(&painter, picture.translated(m_rect.center() - picture.center()), Qt::AlignCenter,
                 m_bEnabled ? QIcon::Normal : QIcon::Disabled);
}

// --- CQBRibbonContextCaption ------------------------------------------------------------------

CQBRibbonContextCaption::CQBRibbonContextCaption(const QString& name, UINT contextId, int color)
    : CQBCRibbonButton(0, name), m_nContextId(contextId), m_nColor(color),
      // The desktop composes no glass here: the separator of the plain caption.
      m_separator(ResourceManager::LoadBitmap(514)), m_underline(ResourceManager::LoadBitmap(461)) {}

void CQBRibbonContextCaption::OnDraw(QPainter& painter) const {
    if (m_rect.isEmpty())
        return;
    CQBVisualManager* manager = Manager();
    // The manager fills the background and returns the text colour that suits it; without a
    // manager there is no fill and the name is black.
    const QColor text = manager ? manager->OnFillContextCaption(painter, m_rect, m_nColor, m_bHighlighted)
                                : QColor(Qt::black);
    if (m_bActive) {
        // A missing picture is left out; the fill and the name still show.
        if (!m_separator.isNull()) {
            painter.drawImage(QPoint(m_rect.left() + 1, m_rect.top()), m_separator);
            painter.drawImage(QPoint(m_rect.right(), m_rect.top()), m_separator);
        }
        // Covers the last two pixel rows of the caption with the first 77 by 2 pixels of the
        // picture.
        if (!m_underline.isNull())
            painter.drawImage(QPoint(m_rect.left() + 2, m_rect.bottom() - 1), m_underline,
                              QRect(0, 0, 77, 2));
    }
    painter.save();
    painter.setPen(text);
    // Leaving out the five bottom rows lifts the centred name clear of the underline. A name too
    // wide for the area ends in an ellipsis.
    const QRect area = m_rect.adjusted(0, 0, 0, -5);
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_strText, Qt::ElideRight, area.width()));
    painter.restore();
}

// --- CQBRibbonSeparator -----------------------------------------------------------------------

CQBRibbonSeparator::CQBRibbonSeparator() : CQBCRibbonButton(0, QString()) {}

void CQBRibbonSeparator::OnDraw(QPainter& painter) const {
    if (m_rect.isEmpty() || !m_bQuickAccessMode)
        return;
    // Right is the last pixel inside, hence the + 1. For a separator 4 wide at x 10, right is 13
    // and centre 12, so the line covers columns 11 and 12, the middle two.
    const int centre = (m_rect.left() + m_rect.right() + 1) / 2;
    if (CQBVisualManager* manager = Manager())
        manager->OnDrawCaptionSeparator(
            painter, QRect(QPoint(centre - 1, m_rect.top() + 3), QPoint(centre, m_rect.bottom() - 3)));
}

// --- CQBRibbonQuickAccessCustomizeButton ------------------------------------------------------

CQBRibbonQuickAccessCustomizeButton::CQBRibbonQuickAccessCustomizeButton() : CQBCRibbonButton(0, QString()) {}

QString CQBRibbonQuickAccessCustomizeButton::GetToolTipText() const {
    return m_bDroppedDown ? QString()
                          : GetLangText(QStringLiteral("ID_CAPTION_MAIN_MENU"), QString(), QString());
}

QSize CQBRibbonQuickAccessCustomizeButton::GetRegularSize(const QFontMetrics&) const {
    // Measured with the plain arrow even while the other picture is drawn, so the room Layout
    // reserves does not depend on which buttons it then hides.
    const QImage picture = ArrowPicture(false);
    return QSize(picture.width() + 14, picture.height() * 2);
}

void CQBRibbonQuickAccessCustomizeButton::OnDraw(QPainter& painter) const {
    if (m_rect.isEmpty())
        return;
    if (CQBVisualManager* manager = Manager()) {
        manager->OnFillCustomButton(painter, m_rect, *this);
        manager->OnDrawCustomButtonBorder(painter, m_rect, *this);
    }
    QImage picture = ArrowPicture(!m_hidden.empty());
    // Only the more-buttons picture is mirrored for right-to-left layouts; the down arrow is drawn
    // as it is.
    if (!m_hidden.empty() && m_pOwner && m_pOwner->layoutDirection() == Qt::RightToLeft)
        picture = picture.mirrored(true, false);
    const QRect place(QPoint(0, 0), picture.size());
    const QPoint at = m_rect.center() - place.center();
    // The gray shadow goes first, one pixel lower, so that the black picture lies over it.
    painter.drawImage(at + QPoint(0, 1), Tinted(picture, QColor(0xC0, 0xC0, 0xC0)));
    painter.drawImage(at, Tinted(picture, Qt::black));
}

void CQBRibbonQuickAccessCustomizeButton::OnLButtonDown(const QPoint&) {
    // A press during the open menu keeps the arrow lit and does not open a second one.
    if (m_bDroppedDown) {
        m_bHighlighted = true;
        return;
    }
    // While buttons are hidden the arrow stands for them and opens nothing.
    if (!m_hidden.empty() || !m_pOwner)
        return;
    m_bDroppedDown = m_bHighlighted = true;
    m_pOwner->update();
    const bool rtl = m_pOwner->layoutDirection() == Qt::RightToLeft;
    // The menu hangs from the corner where reading starts. bottom() is the last row inside the
    // button, so one more pixel puts the menu just below it.
    const QPoint corner = rtl ? m_rect.bottomRight() : m_rect.bottomLeft();
    m_pOwner->ShowMainMenu(m_pOwner, m_pOwner->mapToGlobal(corner + QPoint(0, 1)), this, Qt::LeftButton);
    // Runs once ShowMainMenu returns, so the arrow must outlive that call. SetCommands without a
    // new arrow moves this same object over and does not delete it.
    m_bDroppedDown = false;
}

// --- CQBRibbonQuickAccessToolBar --------------------------------------------------------------

CQBRibbonQuickAccessCustomizeButton* CQBRibbonQuickAccessToolBar::Arrow() const {
    // Only the last button is looked at, so the arrow has to stay at the end of the list; the
    // result is null when something else is there.
    return m_buttons.empty() ? nullptr
                             : dynamic_cast<CQBRibbonQuickAccessCustomizeButton*>(m_buttons.back().get());
}

void CQBRibbonQuickAccessToolBar::SetCommands(CQBCaptionBar* bar, const QList<UINT>& ids,
                                              std::unique_ptr<CQBRibbonQuickAccessCustomizeButton> arrow) {
    // Noted before the current arrow is moved into the parameter, after which the two cases could
    // not be told apart.
    const bool newArrow = arrow != nullptr;
    if (!arrow && Arrow()) {
        // Taken out before the clear below, which would delete it. Arrow() has just checked the
        // type, so the static cast holds.
        arrow.reset(static_cast<CQBRibbonQuickAccessCustomizeButton*>(m_buttons.back().release()));
        m_buttons.pop_back();
    }
    m_buttons.clear();
    m_pOwner = bar;
    // The defaults are recorded on a call that brings an arrow while none are stored. Separators
    // and ids without an element stay out: with 10, 0, 99 and no element for 99, the buttons are a
    // copy, a separator and the arrow, and the defaults hold just 10.
    const bool recording = newArrow && m_defaultCommands.isEmpty();
    for (UINT id : ids) {
        std::unique_ptr<CQBCRibbonButton> button;
        if (id == 0) {
            button = std::make_unique<CQBRibbonSeparator>();
        } else if (CQBCRibbonButton* element = bar->FindByID(id)) {
            button = element->CreateCopy();
            if (recording) {
                m_defaultCommands.append(id);
                m_defaultVisible.append(true);
            }
        } else {
            continue;
        }
        button->SetOwner(bar);
        button->SetQuickAccessMode(true);
        m_buttons.push_back(std::move(button));
    }
    if (arrow) {
        arrow->SetOwner(bar);
        m_buttons.push_back(std::move(arrow));
    }
}

QSize CQBRibbonQuickAccessToolBar::GetRegularSize(const QFontMetrics& metrics) const {
    QSize size;
    for (const auto& button : m_buttons) {
        const QSize own = button->GetRegularSize(metrics);
        size = QSize(size.width() + own.width(), qMax(size.height(), own.height()));
    }
    // The margin counts only when there is something besides the arrow. Two commands and a
    // separator take 22 + 22 + 4 = 48, plus the arrow's width and at least 6.
    if (m_buttons.size() > 1) {
        const CQBVisualManager* manager = Manager();
        size.rwidth() += qMax(manager ? manager->GetRibbonQuickAccessToolBarRightMargin() : 0, 6);
    }
    // Layout makes the command buttons one pixel lower than the bar; this row gives them back
    // their full height.
    size.rheight() += 1;
    return size;
}

void CQBRibbonQuickAccessToolBar::Layout(const QRect& rect, const QFontMetrics& metrics) {
    CQBRibbonQuickAccessCustomizeButton* arrow = Arrow();
    if (!arrow)
        return;
    // Emptied before anything else, because after SetCommands the list can still point to buttons
    // that no longer exist.
    arrow->HiddenElements().clear();
    if (rect.isEmpty()) {
        for (const auto& button : m_buttons)
            button->SetRect(QRect());
        m_commandsRect = QRect();
        return;
    }
    const QSize arrowSize = arrow->GetRegularSize(metrics);
    // The first column the arrow needs when everything fits tightly. In a bar 100 wide from 0 with
    // an arrow of 20 it is 80: three buttons of 22 end at 68, and a fourth would reach 90 and is
    // hidden.
    const int rightLimit = rect.right() + 1 - arrowSize.width();
    int x = rect.left() + 2;
    for (const auto& button : m_buttons) {
        if (button.get() == arrow)
            break;
        const QSize size = button->GetRegularSize(metrics);
        if (x + size.width() > rightLimit) {
            button->SetRect(QRect());
            arrow->HiddenElements().push_back(button.get());
            // Goes on with the rest, so a narrower element after a hidden one can still be placed,
            // such as a separator of 4 ending at 72.
            continue;
        }
        button->SetRect(QRect(x, rect.top(), size.width(), rect.height() - 1));
        x += size.width();
    }
    // The arrow follows the last placed button and does not stick to the right edge.
    arrow->SetRect(QRect(x, rect.top(), arrowSize.width(), rect.height() - 2));
    // With buttons hidden, the arrow itself closes the list, which is then one longer than the
    // number of hidden buttons.
    if (!arrow->HiddenElements().empty())
        arrow->HiddenElements().push_back(arrow);
    m_commandsRect =
        QRect(QPoint(rect.left(), rect.top()), QPoint(arrow->GetRect().left() - 1, rect.bottom()));
}

int CQBRibbonQuickAccessToolBar::LastButtonRight() const {
    // Starts from m_rect, which Layout does not set; SetRect has to have been called with the
    // bar's place.
    int right = m_rect.left();
    for (const auto& button : m_buttons)
        if (!button->GetRect().isEmpty())
            right = button->GetRect().right() + 1;
    return right;
}

CQBCRibbonButton* CQBRibbonQuickAccessToolBar::HitTest(const QPoint& point) const {
    // Hidden buttons have an empty rectangle that contains no point, so they need no test of their
    // own. The pointer returned is good until the next SetCommands.
    for (const auto& button : m_buttons)
        if (!button->IsSeparator() && button->GetRect().contains(point))
            return button.get();
    return nullptr;
}

void CQBRibbonQuickAccessToolBar::OnDraw(QPainter& painter) const {
    if (CQBVisualManager* manager = Manager())
        manager->OnDrawRibbonButtonsGroup(painter, m_rect);
    for (const auto& button : m_buttons)
        button->OnDraw(painter);
}

// --- CQBRibbonCategory ------------------------------------------------------------------------

CQBRibbonCategory::CQBRibbonCategory(const QString& name, CQBCaptionBar* owner, const QImage& smallImages)
    : m_strName(name), m_pOwner(owner), m_smallImages(smallImages) {}

CQBCRibbonButton* CQBRibbonCategory::AddElement(UINT id, const QString& name, int image) {
    auto element =
        std::make_unique<CQBCRibbonButton>(id, name, QIcon(ResourceManager::StripCell(m_smallImages, image)));
    element->SetOwner(m_pOwner);
    // The vector holds pointers, so the element keeps its address as the category grows; the
    // copies' links to their sources depend on that.
    m_elements.push_back(std::move(element));
    return m_elements.back().get();
}

CQBCRibbonButton* CQBRibbonCategory::FindByID(UINT id) const {
    // With an id added twice, the element added first is found.
    for (const auto& element : m_elements)
        if (element->GetID() == id)
            return element.get();
    return nullptr;
}
