#include "Quorbel/browser/CBreadcrumbBar.h"

#include <QComboBox>
#include <QLineEdit>

#include "QBUtils/ShellHelper.h"

CBreadcrumbBar::CBreadcrumbBar(QWidget* parent) : QToolBar(parent), m_pAddress(new QComboBox(this)) {
    setObjectName(QStringLiteral("AddressBar"));
    setWindowTitle(QStringLiteral("Breadcrumb address control"));
    setMovable(false);
    m_pAddress->setEditable(true);
    m_pAddress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pAddress->setInsertPolicy(QComboBox::NoInsert);
    addWidget(m_pAddress);
    connect(m_pAddress->lineEdit(), &QLineEdit::returnPressed, this, &CBreadcrumbBar::navigateRequested);
}

void CBreadcrumbBar::SetPidl(LPCITEMIDLIST pidl) {
    QString path;
    if (pidl)
        g_oShellHelper.GetPathOrName(pidl, path);
    SetPath(path);
}

void CBreadcrumbBar::SetPath(const QString& path) {
    m_pAddress->setEditText(path);
}

QString CBreadcrumbBar::GetPath() const {
    return m_pAddress->currentText();
}

void CBreadcrumbBar::EnterTextMode() {
    m_pAddress->setFocus();
    m_pAddress->lineEdit()->selectAll();
    m_pAddress->showPopup();
}
