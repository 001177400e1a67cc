#include "Quorbel/shell/CQBCustomizeDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>

#include "QBUtils/LangHelper.h"

CQBCustomizeDialog::CQBCustomizeDialog(const QList<QToolBar*>& toolBars, ButtonsOf buttons, ActionOf action,
                                       AfterReset afterReset, QWidget* parent)
    : QDialog(parent), m_toolBars(toolBars), m_buttonsOf(std::move(buttons)), m_actionOf(std::move(action)),
      m_afterReset(std::move(afterReset)), m_pToolBars(new QListWidget(this)),
      m_pButtons(new QListWidget(this)) {
    setWindowTitle(
        GetLangText(QStringLiteral("ID_TOOLBAR_CUSTOMIZE"), QString(), QStringLiteral("Customize")));
    for (QToolBar* bar : m_toolBars) {
        auto* item = new QListWidgetItem(bar->windowTitle(), m_pToolBars);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(bar->isHidden() ? Qt::Unchecked : Qt::Checked);
    }
    connect(m_pToolBars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        m_toolBars[m_pToolBars->row(item)]->setVisible(item->checkState() == Qt::Checked);
    });
    connect(m_pToolBars, &QListWidget::currentRowChanged, this, &CQBCustomizeDialog::FillButtons);
    auto* up = new QPushButton(tr("Move &Up"), this);
    auto* down = new QPushButton(tr("Move &Down"), this);
    auto* reset = new QPushButton(tr("&Reset"), this);
    connect(up, &QPushButton::clicked, this, [this] { MoveButton(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveButton(1); });
    connect(reset, &QPushButton::clicked, this, &CQBCustomizeDialog::ResetToolBar);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Toolbars:"), this), 0, 0);
    layout->addWidget(new QLabel(tr("Buttons:"), this), 0, 1);
    layout->addWidget(m_pToolBars, 1, 0, 4, 1);
    layout->addWidget(m_pButtons, 1, 1, 4, 1);
    layout->addWidget(up, 1, 2);
    layout->addWidget(down, 2, 2);
    layout->addWidget(reset, 3, 2);
    layout->addWidget(close, 5, 0, 1, 3);
    m_pToolBars->setCurrentRow(0);
}

QToolBar* CQBCustomizeDialog::SelectedToolBar() const {
    const int row = m_pToolBars->currentRow();
    return row >= 0 && row < m_toolBars.size() ? m_toolBars[row] : nullptr;
}

void CQBCustomizeDialog::FillButtons() {
    m_pButtons->clear();
    if (QToolBar* bar = SelectedToolBar())
        for (QAction* action : bar->actions())
            new QListWidgetItem(action->icon(), action->isSeparator() ? tr("(separator)") : action->text(),
                                m_pButtons);
}

void CQBCustomizeDialog::MoveButton(int step) {
    QToolBar* bar = SelectedToolBar();
    const int row = m_pButtons->currentRow();
    QList<QAction*> actions = bar ? bar->actions() : QList<QAction*>();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= actions.size())
        return;
    QAction* moved = actions[row];
    bar->removeAction(moved);
    actions = bar->actions();
    bar->insertAction(to < actions.size() ? actions[to] : nullptr, moved);
    FillButtons();
    m_pButtons->setCurrentRow(to);
}

void CQBCustomizeDialog::ResetToolBar() {
    QToolBar* bar = SelectedToolBar();
    if (!bar)
        return;
    bar->clear();
    for (UINT id : m_buttonsOf(bar)) {
        if (id == 0)
            bar->addSeparator();
        else
            bar->addAction(m_actionOf(id));
    }
    m_afterReset(bar);
    FillButtons();
}
