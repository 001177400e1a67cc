#include "Quorbel/shell/CQBPropertySheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CQBPropertySheet::CQBPropertySheet(int page, QWidget* parent) : QDialog(parent), m_nPage(page) {
    setWindowTitle(tr("Options"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Options page %1").arg(page), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
