/*
 * Draws the two-column grid and turns mouse and key input into calls on its rows. The delegate
 * looks up the property behind each cell and lets it paint itself, and that painting also records
 * whether the value was cut off, which the tooltip code reads later. Clicks, double clicks and
 * typed characters are routed by the grid to the virtual handlers of the property under the
 * pointer or of the current one. Editing goes through one QLineEdit laid over the value cell,
 * which the grid watches with an event filter and closes on Enter, Escape or loss of focus. A
 * property reaches its grid through the tree it was added to, so its redraw and edit calls do
 * nothing before that.
 */
#include "Quorbel/taskpane/CQBPropertyGridCtrl.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <utility>

#include "Quorbel/ui/ResourceManager.h"

namespace {

// The margin of a value's text inside its cell.
constexpr int kTextMargin = 3;
// The name column's share of the width, in percent.
constexpr int kNameShare = 45;

// Hands each cell to its property: a group's row in the group colours, a row's name and value.
class PropertyGridDelegate : public QStyledItemDelegate {
public:
    explicit PropertyGridDelegate(CQBPropertyGridCtrl* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        CQBPropertyGridProperty* property = m_grid->PropertyOf(index);
        if (!property)
            return;
        // The drawing handlers may change the font and pen, so the painter's state is kept here
        // and put back for the next cell.
        painter->save();
        painter->setFont(option.font);
        const QPalette& colours = m_grid->palette();
        if (property->IsGroup()) {
            painter->fillRect(option.rect, m_grid->GroupBackground());
            painter->setPen(m_grid->GroupText());
            painter->setFont(m_grid->BoldFont());
            painter->drawText(option.rect.adjusted(kTextMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              property->GetName());
        } else {
            // Only the name cell of the selected row is highlighted; its value cell keeps the
            // normal background and text colour.
            const bool current = option.state & QStyle::State_Selected;
            painter->fillRect(option.rect, current && index.column() == 0 ? colours.color(QPalette::Highlight)
                                                                          : colours.color(QPalette::Base));
            QPalette::ColorRole role =
                current && index.column() == 0 ? QPalette::HighlightedText : QPalette::Text;
            // A disabled row takes its text from the palette's Disabled group, which
            // SetCustomColors leaves alone, so it still differs from enabled rows under custom
            // colours.
            painter->setPen(
                colours.color(property->IsEnabled() ? QPalette::Active : QPalette::Disabled, role));
            if (index.column() == 0)
                property->OnDrawName(*painter, option.rect);
            else
                property->OnDrawValue(*painter, option.rect);
        }
        painter->restore();
    }

private:
    CQBPropertyGridCtrl* m_grid;
};

} // namespace

// --- Properties ---

CQBPropertyGridProperty::CQBPropertyGridProperty(const QString& groupName) : m_bGroup(true) {
    setText(0, groupName);
}

CQBPropertyGridProperty::CQBPropertyGridProperty(const QString& name, const QString& value, quintptr data)
    : m_bGroup(false), m_data(data) {
    setText(0, name);
    setText(1, value);
}

// Null while the item is in no tree. The cast holds only as long as properties are added to no
// other kind of tree widget.
CQBPropertyGridCtrl* CQBPropertyGridProperty::Grid() const {
    return static_cast<CQBPropertyGridCtrl*>(treeWidget());
}

void CQBPropertyGridProperty::SetValue(const QString& value) {
    if (value == GetValue())
        return;
    setText(1, value);
}

void CQBPropertyGridProperty::Enable(bool enable) {
    m_bEnabled = enable;
    Redraw();
}

void CQBPropertyGridProperty::SetModified(bool modified) {
    m_bModified = modified;
    Redraw();
}

// Both cells are joined into one rectangle, since a changed state can alter the name's colour as
// well as the value's font.
void CQBPropertyGridProperty::Redraw() {
    if (CQBPropertyGridCtrl* grid = Grid())
        grid->viewport()->update(grid->NameRect(this).united(grid->ValueRect(this)));
}

// Multiple values are tested first, so such a row stays italic even when it is also marked as
// modified.
QFont CQBPropertyGridProperty::ValueFont(const QFont& normal) const {
    if (m_bMultipleValues)
        return g_oResourceManager.m_fontGuiItalic;
    CQBPropertyGridCtrl* grid = Grid();
    if (m_bModified && grid && grid->IsMarkModifiedProperties())
        return grid->BoldFont();
    return normal;
}

void CQBPropertyGridProperty::OnDrawName(QPainter& painter, const QRect& rect) {
    painter.drawText(rect.adjusted(kTextMargin, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(GetName(), Qt::ElideRight, rect.width() - kTextMargin));
}

void CQBPropertyGridProperty::OnDrawValue(QPainter& painter, const QRect& rect) {
    // The font is set before the metrics are taken; measured the other way round, a bold or italic
    // value would be judged by the width of the normal font.
    painter.setFont(ValueFont(painter.font()));
    const QRect text = rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const QFontMetrics metrics = painter.fontMetrics();
    // The flag is as fresh as the last paint. In a cell 100 pixels wide the text has 94 after both
    // margins, so a value of 95 is drawn with an ellipsis and gets a tooltip, and one of 94 does
    // not.
    m_bValueTruncated = metrics.horizontalAdvance(GetValue()) > text.width();
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(GetValue(), Qt::ElideRight, text.width()));
}

// The base version ignores the point. The editor gets the same font as the drawn value, so the
// text does not change its look when editing starts.
bool CQBPropertyGridProperty::OnEdit(const QPoint&) {
    CQBPropertyGridCtrl* grid = Grid();
    if (m_bGroup || !m_bAllowEdit || !m_bEnabled || !grid)
        return false;
    grid->OpenEditor(this, ValueFont(grid->font()));
    return true;
}

void CQBPropertyGridProperty::OnClickName(const QPoint&) {}

bool CQBPropertyGridProperty::OnDblClk(const QPoint& point) {
    return OnEdit(point);
}

bool CQBPropertyGridProperty::PushChar(QChar) {
    return false;
}

// --- The grid ---

CQBPropertyGridCtrl::CQBPropertyGridCtrl(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderHidden(true);
    setItemDelegate(new PropertyGridDelegate(this));
    // The tree's own editors stay off; a value is edited only through OnEdit and OpenEditor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    // mouseDoubleClickEvent folds the groups itself.
    setExpandsOnDoubleClick(false);
    setIndentation(12);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_groupBackground = palette().color(QPalette::Button);
    m_groupText = palette().color(QPalette::ButtonText);
}

CQBPropertyGridCtrl::~CQBPropertyGridCtrl() = default;

void CQBPropertyGridCtrl::AddProperty(CQBPropertyGridProperty* property) {
    // The group must be in the tree before it is spanned and unfolded, because both are states of
    // the view and not of a loose item.
    addTopLevelItem(property);
    if (property->IsGroup()) {
        property->setFirstColumnSpanned(true);
        property->setExpanded(true);
    }
}

// Returns the first match from top to bottom, so data values should be unique within a grid. A
// top-level group is never returned itself, even for the 0 its data holds by default.
CQBPropertyGridProperty* CQBPropertyGridCtrl::FindItemByData(quintptr data, bool searchSub) const {
    for (int top = 0; top < topLevelItemCount(); ++top) {
        auto* property = static_cast<CQBPropertyGridProperty*>(topLevelItem(top));
        if (!property->IsGroup() && property->GetData() == data)
            return property;
        if (!searchSub)
            continue;
        for (int row = 0; row < property->childCount(); ++row) {
            auto* child = static_cast<CQBPropertyGridProperty*>(property->child(row));
            if (child->GetData() == data)
                return child;
        }
    }
    return nullptr;
}

CQBPropertyGridProperty* CQBPropertyGridCtrl::PropertyAt(const QPoint& point) const {
    return static_cast<CQBPropertyGridProperty*>(itemAt(point));
}

CQBPropertyGridProperty* CQBPropertyGridCtrl::PropertyOf(const QModelIndex& index) const {
    return static_cast<CQBPropertyGridProperty*>(itemFromIndex(index));
}

// Empty for a row that is hidden or inside a folded group, so a point test against it fails and a
// repaint of it does nothing.
QRect CQBPropertyGridCtrl::NameRect(const CQBPropertyGridProperty* property) const {
    return visualRect(indexFromItem(property, 0));
}

QRect CQBPropertyGridCtrl::ValueRect(const CQBPropertyGridProperty* property) const {
    return visualRect(indexFromItem(property, 1));
}

// An invalid background or text colour leaves the palette's present entry as it is. The group
// colours fall back to the button colours of the palette just set.
void CQBPropertyGridCtrl::SetCustomColors(const QColor& background, const QColor& text,
                                          const QColor& groupBackground, const QColor& groupText) {
    QPalette colours = palette();
    if (background.isValid())
        colours.setColor(QPalette::Base, background);
    if (text.isValid())
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            colours.setColor(group, QPalette::Text, text);
    setPalette(colours);
    m_groupBackground = groupBackground.isValid() ? groupBackground : colours.color(QPalette::Button);
    m_groupText = groupText.isValid() ? groupText : colours.color(QPalette::ButtonText);
    viewport()->update();
}

QFont CQBPropertyGridCtrl::BoldFont() const {
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

// Needs the point to be in the value cell itself; the name cell of a row with a cut-off value
// gives no tip.
QString CQBPropertyGridCtrl::ValueTipAt(const QPoint& point) const {
    CQBPropertyGridProperty* property = PropertyAt(point);
    if (!property || property->IsGroup() || !ValueRect(property).contains(point) ||
        !property->IsValueTruncated())
        return QString();
    return property->GetValue();
}

void CQBPropertyGridCtrl::OpenEditor(CQBPropertyGridProperty* property, const QFont& font) {
    // There is one editor at a time; one still open here is dropped without keeping its text.
    CloseEditor(false);
    // The editor is a child of the viewport because ValueRect is in viewport coordinates.
    auto* editor = new QLineEdit(property->GetValue(), viewport());
    editor->setFont(font);
    editor->setFrame(false);
    editor->setGeometry(ValueRect(property));
    editor->installEventFilter(this);
    // Both members are set before the editor gets the focus, so the event filter already knows it
    // when its first events arrive.
    m_pEditor = editor;
    m_pEdited = property;
    editor->show();
    editor->setFocus();
}

void CQBPropertyGridCtrl::CloseEditor(bool keep) {
    if (!m_pEditor)
        return;
    QLineEdit* editor = m_pEditor;
    // Cleared before anything else happens, so that the loss of focus caused by setFocus below
    // cannot close the editor a second time.
    m_pEditor = nullptr;
    // A row counts as modified only when its text really changed; opening an editor and leaving it
    // with the same text changes nothing.
    if (keep && m_pEdited && editor->text() != m_pEdited->GetValue()) {
        m_pEdited->SetValue(editor->text());
        m_pEdited->SetModified(true);
    }
    m_pEdited = nullptr;
    editor->removeEventFilter(this);
    // The call can come from an event of the editor itself, which is still being delivered, so the
    // deletion has to wait for the event loop.
    editor->deleteLater();
    setFocus();
}

bool CQBPropertyGridCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pEditor) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                CloseEditor(key != Qt::Key_Escape);
                // The key is used up here; passed on, Enter could reach the grid as well and act
                // on its current row.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Clicking elsewhere keeps the text, as Enter does. The event then goes on to the
            // editor, which still exists until its deferred deletion.
            CloseEditor(true);
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

void CQBPropertyGridCtrl::keyPressEvent(QKeyEvent* event) {
    auto* property = static_cast<CQBPropertyGridProperty*>(currentItem());
    if (property && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        property->IsGroup()) {
        property->setExpanded(!property->isExpanded());
        return;
    }
    const QString text = event->text();
    // A character the row does not take falls through to the tree's own key handling. The text of
    // Enter or Escape is not printable, so these keys never reach PushChar.
    if (property && !property->IsGroup() && text.size() == 1 && text[0].isPrint() &&
        property->PushChar(text[0]))
        return;
    QTreeWidget::keyPressEvent(event);
}

void CQBPropertyGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // The tree handles the release first, so its selection is settled before a property's handler
    // runs.
    QTreeWidget::mouseReleaseEvent(event);
    // The release that ends a double click is no click of its own.
    if (std::exchange(m_bDoubleClick, false))
        return;
    CQBPropertyGridProperty* property = PropertyAt(event->position().toPoint());
    if (!property || property->IsGroup() || event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (NameRect(property).contains(point))
        property->OnClickName(point);
    else if (ValueRect(property).contains(point))
        property->OnEdit(point);
}

void CQBPropertyGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Set for any button and any spot, since a release follows in each case. A double click on a
    // name thus gives OnClickName from its first release, then OnDblClk, and nothing from the
    // second release.
    m_bDoubleClick = true;
    CQBPropertyGridProperty* property = PropertyAt(event->position().toPoint());
    if (!property || event->button() != Qt::LeftButton) {
        QTreeWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (property->IsGroup())
        property->setExpanded(!property->isExpanded());
    else
        property->OnDblClk(event->position().toPoint());
}

void CQBPropertyGridCtrl::resizeEvent(QResizeEvent* event) {
    // The section is set on each resize, with the last column stretching over what is left. A
    // viewport of 200 pixels gives 200 * 45 / 100 = 90 to the names and 110 to the values.
    QTreeWidget::resizeEvent(event);
    // The names take a little less than half of the width, the values the rest.
    header()->resizeSection(0, viewport()->width() * kNameShare / 100);
}

bool CQBPropertyGridCtrl::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // A tip that is not empty means a property lies at this point, so PropertyAt below cannot
        // be null. The cell's rectangle makes the tip vanish once the pointer leaves it.
        const QString tip = ValueTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), ValueRect(PropertyAt(help->pos())));
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}
