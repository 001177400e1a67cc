#pragma once
// Keeps a file list's selection across an operation that rebuilds its items (a rescan, a sort):
// the selected and the focused items are recorded by file name when the recorder is made and
// selected again when it goes. Items are matched by name only, so a renamed file loses its
// selection and a new file of a selected name gains it. User-interface thread only.
#include <QSet>
#include <QString>

class CShellListCtrl;

class CSelRecorder {
public:
    // A null list: the recorder does nothing. With scroll the first selected item is scrolled
    // into view on restoring.
    CSelRecorder(CShellListCtrl* list, bool scroll);
    virtual ~CSelRecorder();
    CSelRecorder(const CSelRecorder&) = delete;
    CSelRecorder& operator=(const CSelRecorder&) = delete;

private:
    void Record();
    void Restore();

    CShellListCtrl* m_pList;
    QSet<QString> m_selected;
    QString m_strFocused;
    bool m_bScroll;
};
