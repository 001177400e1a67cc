/*
 * Lets the user browse the commands by menu and show, hide, reorder and reset the toolbars. The
 * owner supplies the toolbars and callbacks for their default buttons, their actions and the work
 * after a reset; changes act on the live toolbars at once, so closing the dialog undoes nothing.
 * AddLocalizedMenu fills the categories from a temporary menu bar. List rows serve as indexes into
 * the categories, the toolbars and a toolbar's actions, so lists and data must keep the same
 * order.
 */
#include "Quorbel/shell/CQBCustomizeDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "QBCommon/Formatting.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/shell/CommandIcons.h"
#include "Quorbel/shell/FrameMenus.h"
#include "platform/Commands.h"

CQBCustomizeDialog::CQBCustomizeDialog(const QList<QToolBar*>& toolBars, ButtonsOf buttons, ActionOf action,
                                       AfterReset afterReset, QWidget* parent)
    : QDialog(parent), m_toolBars(toolBars), m_buttonsOf(std::move(buttons)), m_actionOf(std::move(action)),
      m_afterReset(std::move(afterReset)), m_pCategories(new QListWidget(this)),
      m_pCommands(new QListWidget(this)), m_pToolBars(new QListWidget(this)),
      m_pButtons(new QListWidget(this)) {
    setWindowTitle(
        GetLangText(QStringLiteral("ID_TOOLBAR_CUSTOMIZE"), QString(), QStringLiteral("Customize")));
    // This category is created first and stays last: later ones are inserted before it, and
    // AddCommands reaches it as the last entry.
    m_categories.append(Category{tr("All Commands"), {}});
    auto* pages = new QTabWidget(this);
    pages->addTab(CreateCommandsPage(), tr("&Commands"));
    pages->addTab(CreateToolBarsPage(), tr("&Toolbars"));
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(close);
    FillCommands();
}

QWidget* CQBCustomizeDialog::CreateCommandsPage() {
    auto* page = new QWidget(this);
    connect(m_pCategories, &QListWidget::currentRowChanged, this, [this](int row) {
        m_pCommands->clear();
        // Row -1 means that no category is current; the command list then stays empty.
        if (row < 0 || row >= m_categories.size())
            return;
        for (const Command& command : std::as_const(m_categories[row].commands)) {
            auto* item = new QListWidgetItem(CommandIcon(command.id), command.text, m_pCommands);
            item->setData(Qt::UserRole, command.id);
        }
    });
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(tr("Categories:"), page), 0, 0);
    layout->addWidget(new QLabel(tr("Commands:"), page), 0, 1);
    layout->addWidget(m_pCategories, 1, 0);
    layout->addWidget(m_pCommands, 1, 1);
    return page;
}

QWidget* CQBCustomizeDialog::CreateToolBarsPage() {
    auto* page = new QWidget(this);
    for (QToolBar* bar : m_toolBars) {
        auto* item = new QListWidgetItem(bar->windowTitle(), m_pToolBars);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Asks isHidden and not isVisible, which would also be false for a toolbar whose window is
        // not on screen yet.
        item->setCheckState(bar->isHidden() ? Qt::Unchecked : Qt::Checked);
    }
    // Connected after the loop, so that setting the first check marks does not already show or
    // hide toolbars.
    connect(m_pToolBars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        m_toolBars[m_pToolBars->row(item)]->setVisible(item->checkState() == Qt::Checked);
    });
    connect(m_pToolBars, &QListWidget::currentRowChanged, this, &CQBCustomizeDialog::FillButtons);
    auto* up = new QPushButton(tr("Move &Up"), page);
    auto* down = new QPushButton(tr("Move &Down"), page);
    auto* reset = new QPushButton(tr("&Reset"), page);
    connect(up, &QPushButton::clicked, this, [this] { MoveButton(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveButton(1); });
    connect(reset, &QPushButton::clicked, this, &CQBCustomizeDialog::ResetToolBar);

    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(tr("Toolbars:"), page), 0, 0);
    layout->addWidget(new QLabel(tr("Buttons:"), page), 0, 1);
    layout->addWidget(m_pToolBars, 1, 0, 4, 1);
    layout->addWidget(m_pButtons, 1, 1, 4, 1);
    layout->addWidget(up, 1, 2);
    layout->addWidget(down, 2, 2);
    layout->addWidget(reset, 3, 2);
    // Comes after the connection to FillButtons, so selecting the first toolbar also fills the
    // button list.
    m_pToolBars->setCurrentRow(0);
    return page;
}

bool CQBCustomizeDialog::AddLocalizedMenu(int menuId) {
    if (menuId != 128 && menuId != 130)
        return false;
    // A menu of its own: the frame's actions keep their texts.
    QMenuBar bar;
    // The actions belong to the local bar and go with it at the end; only ids and texts are kept.
    // The text is cut at the tab, so "Open\tCtrl+O" is entered as "Open".
    FillMenuBar(&bar, menuId, [&bar](UINT id) {
        auto* entry = new QAction(FrameCommandText(id).section(QLatin1Char('\t'), 0, 0), &bar);
        entry->setProperty("commandId", id);
        return entry;
    });
    // Has to come before the names are read, as these become the category names.
    LoadLangText(&bar, QString());
    for (QAction* popup : bar.actions()) {
        if (!popup->menu())
            continue;
        QString name = popup->text();
        RemoveAnd(name);
        // The search leaves out the last category. When nothing matches it ends on that one, and
        // inserting there keeps it last: File and then Edit give File, Edit, All Commands. A
        // second menu with a popup of the same name adds to the existing category.
        auto found = std::find_if(m_categories.begin(), m_categories.end() - 1,
                                  [&name](const Category& category) { return category.name == name; });
        if (found == m_categories.end() - 1)
            found = m_categories.insert(found, Category{name, {}});
        AddCommands(popup->menu()->actions(), *found);
    }
    FillCommands();
    return true;
}

void CQBCustomizeDialog::AddCommands(const QList<QAction*>& entries, Category& category) {
    auto add = [](Category& into, UINT id, const QString& text) {
        // An id is listed once in a category, with the text it was first added with.
        const bool listed = std::any_of(into.commands.begin(), into.commands.end(),
                                        [id](const Command& command) { return command.id == id; });
        if (!listed)
            into.commands.append(Command{id, text});
    };
    for (QAction* entry : entries) {
        // Submenus are flattened: their commands join the category of the top popup.
        if (QMenu* popup = entry->menu()) {
            AddCommands(popup->actions(), category);
            continue;
        }
        const UINT id = CommandActions::CommandIdOf(entry);
        if (id == 0)
            continue;
        QString text = entry->text();
        RemoveAnd(text);
        add(category, id, text);
        // A command found in two menus appears in both categories but once in the full list.
        add(m_categories.last(), id, text);
    }
}

void CQBCustomizeDialog::FillCommands() {
    // Read before the clear, which loses it. The row number is kept, not the category: with All
    // Commands selected alone at row 0, adding File before it leaves File selected.
    const int row = std::max(0, m_pCategories->currentRow());
    m_pCategories->clear();
    for (const Category& category : std::as_const(m_categories))
        m_pCategories->addItem(category.name);
    // Selecting the row also refills the command list through the connection made in
    // CreateCommandsPage.
    m_pCategories->setCurrentRow(std::min(row, int(m_categories.size()) - 1));
}

QToolBar* CQBCustomizeDialog::SelectedToolBar() const {
    const int row = m_pToolBars->currentRow();
    return row >= 0 && row < m_toolBars.size() ? m_toolBars[row] : nullptr;
}

void CQBCustomizeDialog::FillButtons() {
    // Separators get a row too, so a row number is also the index of the action in the toolbar, as
    // MoveButton needs.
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
    // Also ends the call when no toolbar is selected, since the list is then empty. The test of
    // row is needed on its own: with no selection, -1 + 1 would give a valid target of 0.
    if (row < 0 || to < 0 || to >= actions.size())
        return;
    QAction* moved = actions[row];
    bar->removeAction(moved);
    actions = bar->actions();
    // The target counts in the list without the moved action. Moving A down in A, B, C leaves B,
    // C, and inserting before index 1 gives B, A, C; a target past the end gives null, which
    // appends.
    bar->insertAction(to < actions.size() ? actions[to] : nullptr, moved);
    FillButtons();
    // The refill dropped the selection; restoring it on the moved button lets repeated clicks
    // carry it further.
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
    // Called when the default buttons are in place and before the list is read again, so the list
    // shows what the callback changed.
    m_afterReset(bar);
    FillButtons();
}
