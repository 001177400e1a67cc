// Finding an item by typing the start of its name.
#include <QApplication>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/CItemFile.h"

// Tries each position once from find.start, wrapping at the end: with 5 items and start 3 the
// order is 3, 4, 0, 1, 2. A start out of range becomes 0.
int CShellListCtrl::OnFindItem(const FindInfo& find) const {
    if (!find.string)
        return -1;
    const int count = GetItemCount();
    const int start = find.start >= 0 && find.start < count ? find.start : 0;
    const int length = int(find.text.size());
    for (int step = 0; step < count; ++step) {
        const int position = (start + step) % count;
        CItemFile* item = GetItemAt(position);
        if (item && item->GetFileName().left(length).compare(find.text, Qt::CaseInsensitive) == 0)
            return position;
    }
    return -1;
}

void CShellListCtrl::OnKeyboardSearch(const QString& text) {
    if (text.isEmpty()) {
        m_strTypedPrefix.clear();
        return;
    }
    // The timer restarts at each key, so the limit applies to the pause between keys, not to the
    // whole word.
    const bool continues = !m_strTypedPrefix.isEmpty() && m_typedTime.isValid() &&
                           m_typedTime.elapsed() <= QApplication::keyboardInputInterval();
    m_typedTime.start();
    m_strTypedPrefix = continues ? m_strTypedPrefix + text : text;
    FindInfo find;
    find.text = m_strTypedPrefix;
    // Starting at the focused item keeps it selected while its name still matches the longer
    // prefix.
    find.start = qMax(GetFocusedPosition(), 0);
    // The same letter again steps to the next name that starts with it.
    if (find.text.size() > 1 && find.text.count(find.text.front()) == find.text.size()) {
        find.text = find.text.left(1);
        // "aa" searches for "a" after the focused item; past the last item, OnFindItem starts
        // again at 0. The stored prefix stays "aa", so a third "a" steps on.
        find.start = GetFocusedPosition() + 1;
    }
    const int found = OnFindItem(find);
    if (found >= 0)
        SelectItem(found, true);
}

void CShellGridView::keyboardSearch(const QString& search) {
    m_pList->OnKeyboardSearch(search);
}

void CShellReportView::keyboardSearch(const QString& search) {
    m_pList->OnKeyboardSearch(search);
}
