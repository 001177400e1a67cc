#pragma once
// A tab's address bar. Until the breadcrumb bar with its crumbs and histories is built this is a
// bar with one editable address box: it shows the tab's location as a path and, when Enter is
// pressed, hands the typed text to the tab (UM_BREADCRUMB_NAVIGATE with no list).
//
// User-interface thread only.
#include <QToolBar>

#include "platform/shell/ItemIdList.h"

class QComboBox;

class CBreadcrumbBar : public QToolBar {
    Q_OBJECT
public:
    explicit CBreadcrumbBar(QWidget* parent = nullptr);

    void SetPidl(LPCITEMIDLIST pidl);
    void SetPath(const QString& path);
    QString GetPath() const;
    // The address box as text with the keyboard focus, its drop-down open.
    void EnterTextMode();
    // The address and search histories: read again, and forgotten.
    void ReloadHistory() {}
    void ClearHistory() {}
    QComboBox* AddressBox() const { return m_pAddress; }

signals:
    void navigateRequested();

private:
    QComboBox* m_pAddress;
};
