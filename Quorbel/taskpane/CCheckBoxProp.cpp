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
    if (character == u' ')
        OnDblClk(QPoint(-1, -1));
    return true;
}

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
    for (CItemFile* item : *m_pItems)
        SetAttribute(item, on);
    if (CDBManager2* catalogue = CDBManager2::GetInstance())
        catalogue->SaveItemsAttributes(*m_pItems);
    SetState(AttributeState(*m_pItems, [this](CItemFile* item) { return HasAttribute(item); }));
}

int CCheckBoxReadOnly::SetAttribute(CItemFile* item, bool on) {
    return item->SetReadOnly(on);
}

bool CCheckBoxReadOnly::HasAttribute(CItemFile* item) {
    return item->IsReadOnly();
}

void CCheckBoxHidden::SetItems(const QList<CItemFile*>* items, int state) {
    CCheckBoxAttribute::SetItems(items, state);
    Enable(false);
}

int CCheckBoxHidden::SetAttribute(CItemFile* item, bool on) {
    return item->SetHidden(on);
}

bool CCheckBoxHidden::HasAttribute(CItemFile* item) {
    return item->IsHidden();
}

int AttributeState(const QList<CItemFile*>& items, const std::function<bool(CItemFile*)>& has) {
    bool some = false;
    bool all = true;
    auto merge = [&](CItemFile* item) {
        const bool on = has(item);
        some = some || on;
        all = all && on;
    };
    for (CItemFile* item : items) {
        if (!item->IsStack()) {
            merge(item);
            continue;
        }
        for (int index = 0; index < item->GetMemberCount(); ++index)
            if (CItemFile* member = item->GetMember(index))
                merge(member);
    }
    return !some ? 0 : all ? 1 : 2;
}
