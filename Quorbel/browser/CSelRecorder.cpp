/*
 * The constructor records and the destructor restores, so the recorder's scope has to enclose the
 * whole rebuild and the list has to outlive it. Only file names are held in between, no item
 * pointers, which lets the items be deleted and made anew. Restore walks the new rows once and
 * replaces whatever selection the rebuild left.
 */
#include "Quorbel/browser/CSelRecorder.h"

#include <QItemSelectionModel>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"

CSelRecorder::CSelRecorder(CShellListCtrl* list, bool scroll) : m_pList(list), m_bScroll(scroll) {
    if (m_pList)
        Record();
}

CSelRecorder::~CSelRecorder() {
    if (m_pList)
        Restore();
}

void CSelRecorder::Record() {
    m_selected.clear();
    m_strFocused.clear();
    for (int position : m_pList->GetSelectedPositions())
        if (CItemFile* item = m_pList->GetItemAt(position))
            m_selected.insert(item->GetFileName());
    if (CItemFile* focused = m_pList->GetItemAt(m_pList->GetFocusedPosition()))
        m_strFocused = focused->GetFileName();
}

void CSelRecorder::Restore() {
    // With nothing selected before, nothing is restored, not even the focus.
    if (m_selected.isEmpty())
        return;
    QItemSelectionModel* selection = m_pList->GetSelectionModel();
    const QAbstractItemModel* model = selection->model();
    QItemSelection found;
    int firstFound = -1;
    int focused = -1;
    int runStart = -1;
    const int count = m_pList->GetItemCount();
    // The selection is built as runs of positions and set once.
    for (int position = 0; position <= count; ++position) {
        // The extra pass at position == count has no item and so closes a run that reaches the
        // last row. With rows 2, 3 and 5 of 6 found, run 2-3 is closed at 4 and run 5-5 at 6.
        CItemFile* item = position < count ? m_pList->GetItemAt(position) : nullptr;
        const QString name = item ? item->GetFileName() : QString();
        const bool isFound = item && m_selected.contains(name);
        if (isFound && firstFound < 0)
            firstFound = position;
        if (item && focused < 0 && !m_strFocused.isEmpty() && name == m_strFocused)
            focused = position;
        if (isFound && runStart < 0)
            runStart = position;
        if (!isFound && runStart >= 0) {
            found.select(model->index(runStart, 0), model->index(position - 1, 0));
            runStart = -1;
        }
    }
    // Cleared first: a clear-and-select compares every old range with every new one.
    selection->clearSelection();
    // If none of the names is left, the range is empty and the list ends up with nothing selected.
    selection->select(found, QItemSelectionModel::Select);
    if (focused >= 0)
        m_pList->SetFocusedPosition(focused);
    if (firstFound >= 0 && m_bScroll)
        m_pList->EnsureVisible(firstFound);
}
