/*
 * Draws a check box in a grid row's name cell and turns clicks, double clicks and the space key
 * into flips. Each passes through Flip, which sets the new state and then calls OnFlipped. The
 * attribute rows use that hook to write the attribute to their items, save it in the catalogue and
 * show what the items then report.
 */
#include "Quorbel/taskpane/CCheckBoxProp.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"

CCheckBoxProp::CCheckBoxProp(const QString& name, quintptr data)
    : CQBPropertyGridProperty(name, QString(), data) {
    AllowEdit(false);
}

void CCheckBoxProp::SetState(int state) {
    m_nState = state;
    Redraw();
}

// A name cell of 120 by 20 gives a box of 18 by 18. Without a grid the rectangle is null and
// contains no point.
QRect CCheckBoxProp::CheckRect() const {
    CQBPropertyGridCtrl* grid = Grid();
    if (!grid)
        return QRect();
    QRect box = grid->NameRect(this).adjusted(1, 1, -1, -1);
    box.setWidth(box.height());
    return box;
}

void CCheckBoxProp::OnDrawName(QPainter& painter, const QRect& rect) {
    const QRect box = CheckRect();
    CQBPropertyGridProperty::OnDrawName(painter, rect.adjusted(box.width() + 2, 0, 0, 0));
    QStyleOptionButton option;
    option.rect = box;
    option.state = m_nState == 2   ? QStyle::State_NoChange
                   : m_nState == 1 ? QStyle::State_On
                                   : QStyle::State_Off;
    if (IsEnabled())
        option.state |= QStyle::State_Enabled;
    // The style may change the painter's pen, so it is restored for whatever is drawn next.
    const QPen pen = painter.pen();
    CQBPropertyGridCtrl* grid = Grid();
    grid->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, grid);
    painter.setPen(pen);
}

void CCheckBoxProp::OnClickName(const QPoint& point) {
    if (IsEnabled() && CheckRect().contains(point))
        Flip();
}

bool CCheckBoxProp::OnDblClk(const QPoint& point) {
    if (IsEnabled() && !CheckRect().contains(point))
        Flip();
    return true;
}

bool CCheckBoxProp::PushChar(QChar character) {
    // The point (-1, -1) stands for a place outside the box, so OnDblClk flips, provided the row
    // is enabled.
    if (character == u' ')
        OnDblClk(QPoint(-1, -1));
    return true;
}

// Mixed goes to unchecked, as checked does. The state is set first because OnFlipped reads it.
void CCheckBoxProp::Flip() {
    SetState(m_nState == 0 ? 1 : 0);
    OnFlipped();
}

// --- The attribute rows ---

void CCheckBoxAttribute::SetItems(const QList<CItemFile*>* items, int state) {
    m_pItems = items;
    if (!IsEnabled())
        Enable(true);
    SetState(state);
}

void CCheckBoxAttribute::OnFlipped() {
    if (!m_pItems || m_pItems->isEmpty())
        return;
    const bool on = GetState() == 1;
    ForEachTarget([&](CItemFile* item) { SetAttribute(item, on); });
    if (CDBManager2* catalogue = CDBManager2::GetInstance())
        catalogue->SaveItemsAttributes(*m_pItems);
    bool some = false;
    bool all = true;
    ForEachTarget([&](CItemFile* item) {
        const bool has = HasAttribute(item);
        some = some || has;
        all = all && has;
    });
    // If one of three files refuses the change, the row turns mixed. With no applicable item, all
    // is still true, so some is tested first.
    SetState(!some ? 0 : all ? 1 : 2);
}

// Needs m_pItems set, which OnFlipped checks. A stack is not visited itself, and null members are
// skipped.
void CCheckBoxAttribute::ForEachTarget(const std::function<void(CItemFile*)>& act) {
    auto visit = [&](CItemFile* item) {
        if (Applies(item))
            act(item);
    };
    for (CItemFile* item : *m_pItems) {
        if (!item->IsStack()) {
            visit(item);
            continue;
        }
        for (int index = 0; index < item->GetMemberCount(); ++index)
            if (CItemFile* member = item->GetMember(index))
                visit(member);
    }
}

int CCheckBoxReadOnly::SetAttribute(CItemFile* item, bool on) {
    return item->SetReadOnly(on);
}

bool CCheckBoxReadOnly::HasAttribute(CItemFile* item) {
    return item->IsReadOnly();
}

bool CCheckBoxReadOnly::Applies(CItemFile* item) {
    return !item->IsFolder();
}

void CCheckBoxHidden::SetItems(const QList<CItemFile*>* items, int state) {
    CCheckBoxAttribute::SetItems(items, state);
    // Must come after the base call, which enables the row.
    Enable(false);
}

int CCheckBoxHidden::SetAttribute(CItemFile* item, bool on) {
    return item->SetHidden(on);
}

bool CCheckBoxHidden::HasAttribute(CItemFile* item) {
    return item->IsHidden();
}
