/*
 * Lays out a bar in a left and a right part and lets the user show or hide its elements. The
 * methods that add an element go through Insert, which puts the widget into a layout and its
 * record into m_elements; lookup, removal and the configuration menu work from that list. The
 * menu's rows are made once and refreshed before each opening. The information label is in neither
 * the list nor a layout: it lies over the bar and follows its size.
 */
#include "Quorbel/ui/CQBRibbonStatusBar.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>

#include "QBUtils/LangHelper.h"
#include "platform/Controls.h"

namespace {

// A longer text is shown by its first 49 characters.
constexpr int kMaxShownText = 50;
constexpr int kShownTextCut = 49;

} // namespace

CQBRibbonStatusBarCustomizeButton::CQBRibbonStatusBarCustomizeButton(QWidget* element, QWidget* separator,
                                                                     const QString& label, QObject* parent)
    : QAction(label, parent), m_pElement(element), m_pSeparator(separator), m_strLabel(label) {
    setCheckable(true);
    // Uses triggered, which setChecked does not emit, so Refresh can set the check mark without
    // switching the element.
    connect(this, &QAction::triggered, this, [this] {
        // The row can outlive its element, for instance after RemoveElementByID; the QPointer is
        // null then.
        if (!m_pElement)
            return;
        // isHidden tells the element's own state, while isVisible would also be false for a shown
        // element in a hidden bar.
        const bool show = m_pElement->isHidden();
        m_pElement->setVisible(show);
        if (m_pSeparator)
            m_pSeparator->setVisible(show);
        if (auto* bar = qobject_cast<CQBRibbonStatusBar*>(m_pElement->parentWidget()))
            bar->RecalcLayout();
        if (QWidget* frame = m_pElement->window())
            frame->update();
    });
}

QString CQBRibbonStatusBarCustomizeButton::ShownText(const QWidget* element) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(element))
        text = label->text();
    else if (const auto* edit = qobject_cast<const QLineEdit*>(element))
        text = edit->text();
    // A text of 50 characters is still shown whole; one of 51 is cut to 49.
    return text.size() > kMaxShownText ? text.left(kShownTextCut) : text;
}

void CQBRibbonStatusBarCustomizeButton::Refresh() {
    const QString shown = m_pElement ? ShownText(m_pElement) : QString();
    setText(shown.isEmpty() ? m_strLabel : m_strLabel + QLatin1Char('\t') + shown);
    setChecked(m_pElement && !m_pElement->isHidden());
    setEnabled(m_pElement);
}

CQBRibbonStatusBar::CQBRibbonStatusBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    m_left = new QHBoxLayout;
    m_left->setSpacing(4);
    m_right = new QHBoxLayout;
    m_right->setSpacing(4);
    layout->addLayout(m_left);
    // The stretch takes up the spare width and so keeps the second part at the right edge.
    layout->addStretch(1);
    layout->addLayout(m_right);
    // The bar never makes the frame wider: what does not fit is cut.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

// The returned reference points into m_elements and is good only until the list next changes.
CQBRibbonStatusBar::Element& CQBRibbonStatusBar::Insert(QHBoxLayout* part, int index, UINT id,
                                                        QWidget* element, const QString& label) {
    element->setParent(this);
    SetDlgCtrlID(element, int(id));
    element->setToolTip(element->toolTip().isEmpty() ? label : element->toolTip());
    part->insertWidget(index, element);
    m_elements.append({id, element, label, nullptr, part == m_right, false});
    return m_elements.last();
}

void CQBRibbonStatusBar::AddElement(UINT id, QWidget* element, const QString& label, bool hidden) {
    // The count includes the separators, so it is the end of the layout and not the number of
    // panes.
    Element& entry = Insert(m_left, m_left->count(), id, element, label);
    auto* separator = new QFrame(this);
    entry.separator = separator;
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    m_left->addWidget(separator);
    element->setHidden(hidden);
    separator->setHidden(hidden);
    // Ties the separator to its pane, which is why RemoveElementByID deletes only the widget.
    connect(element, &QObject::destroyed, separator, &QObject::deleteLater);
}

void CQBRibbonStatusBar::AddExtendedElement(UINT id, QWidget* element, const QString& label) {
    Insert(m_right, m_right->count(), id, element, label);
}

void CQBRibbonStatusBar::AddDynamicElement(UINT id, QWidget* element) {
    Insert(m_right, 0, id, element, QString()).dynamic = true;
}

bool CQBRibbonStatusBar::RemoveElementByID(UINT id) {
    bool removed = false;
    // Runs backwards, so that removing an entry does not shift those still to be looked at.
    for (int i = int(m_elements.size()) - 1; i >= 0; --i) {
        if (m_elements[i].id != id)
            continue;
        delete m_elements[i].widget;
        m_elements.removeAt(i);
        removed = true;
    }
    return removed;
}

QWidget* CQBRibbonStatusBar::FindByID(UINT id) const {
    for (const Element& element : m_elements)
        if (element.id == id)
            return element.widget;
    return nullptr;
}

QString CQBRibbonStatusBar::LabelOf(const QWidget* element) const {
    for (const Element& entry : m_elements)
        if (entry.widget == element)
            return entry.label;
    return QString();
}

// Each shown widget, separators included, counts with its size hint and one spacing. In a bar 400
// wide with margins of 2, a pane of 80 and a separator of 3 use 84 + 7 at a spacing of 4, which
// leaves 305. The result is negative when the elements ask for more than the bar has.
int CQBRibbonStatusBar::GetSpaceLeft() const {
    int used = 0;
    for (QLayout* part : {static_cast<QLayout*>(m_left), static_cast<QLayout*>(m_right)})
        for (int i = 0; i < part->count(); ++i)
            if (QWidget* widget = part->itemAt(i)->widget(); widget && !widget->isHidden())
                used += widget->sizeHint().width() + part->spacing();
    const QMargins margins = layout()->contentsMargins();
    return width() - used - margins.left() - margins.right();
}

void CQBRibbonStatusBar::RecalcLayout() {
    // Dropping the cached sizes first makes activate lay the bar out now and not at a later event.
    layout()->invalidate();
    layout()->activate();
    update();
}

void CQBRibbonStatusBar::SetInformation(const QString& text) {
    // The label is made for the first text that is not empty; clearing before that has nothing to
    // hide.
    if (!m_pInformation) {
        if (text.isEmpty())
            return;
        m_pInformation = new QLabel(this);
        m_pInformation->setAutoFillBackground(true);
        m_pInformation->setContentsMargins(4, 0, 4, 0);
    }
    m_pInformation->setText(text);
    // No layout places the label, so its rectangle is set by hand here and again in resizeEvent.
    m_pInformation->setGeometry(rect());
    m_pInformation->setVisible(!text.isEmpty());
    // Elements added since the label was made would otherwise lie above it.
    m_pInformation->raise();
}

QString CQBRibbonStatusBar::Information() const {
    return m_pInformation && !m_pInformation->isHidden() ? m_pInformation->text() : QString();
}

void CQBRibbonStatusBar::AddRows(QMenu* menu, bool extended) {
    for (const Element& entry : m_elements)
        if (entry.extended == extended && !entry.dynamic)
            menu->addAction(
                new CQBRibbonStatusBarCustomizeButton(entry.widget, entry.separator, entry.label, menu));
}

QMenu* CQBRibbonStatusBar::PrepareConfigurationMenu() {
    // The rows come from the elements present now, so elements meant for the menu are added before
    // its first opening.
    if (!m_pConfigMenu) {
        m_pConfigMenu = new QMenu(this);
        m_pConfigMenu->addSection(GetLangText(QStringLiteral("ID_STATUSBAR_CAPTION"),
                                              QStringLiteral("QUORBEL"),
                                              QStringLiteral("Status Bar Configuration")));
        AddRows(m_pConfigMenu, false);
        // Asked first, so that the menu does not end in a separator with no rows below it.
        const bool anyExtended = std::any_of(m_elements.begin(), m_elements.end(), [](const Element& entry) {
            return entry.extended && !entry.dynamic;
        });
        if (anyExtended) {
            m_pConfigMenu->addSeparator();
            AddRows(m_pConfigMenu, true);
        }
    }
    // The cast passes over the section title and the separator, which are plain actions.
    for (QAction* action : m_pConfigMenu->actions())
        if (auto* row = qobject_cast<CQBRibbonStatusBarCustomizeButton*>(action))
            row->Refresh();
    return m_pConfigMenu;
}

void CQBRibbonStatusBar::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // No menu opens while the left button is down, as in the middle of a slider drag.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        return;
    PrepareConfigurationMenu()->popup(event->globalPos());
}

void CQBRibbonStatusBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_pInformation)
        m_pInformation->setGeometry(rect());
}
