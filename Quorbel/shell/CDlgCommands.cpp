/*
 * Lets the user pick a command from a menu tree, grouped by the submenu that holds it. The
 * constructor walks the menu once through CollectCommands and AddEntry, which file each command
 * under its category and in the list of all commands. After that the selection drives the dialog:
 * a new category rebuilds the command list together with m_shown, and a new command row sets
 * m_nChosen, an index into m_shown, and the description.
 */
#include "Quorbel/shell/CDlgCommands.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>

#include "QBUtils/LangHelper.h"
#include "Quorbel/shell/CCommandsListBox.h"
#include "platform/Controls.h"
#include "platform/StringTable.h"

namespace {

// Drops the shortcut part of a menu text: "Open\tCtrl+O" becomes "Open".
QString CutAtTab(const QString& text) {
    const int tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

QString WithoutMarks(QString text) {
    return text.remove(QLatin1Char('&'));
}

} // namespace

CDlgCommands::CDlgCommands(const QList<QAction*>& menu, std::function<QString(UINT)> prompt, QWidget* parent)
    : QDialog(parent), m_menu(menu), m_prompt(std::move(prompt)),
      m_strAllCategory(GetLangText(QStringLiteral("ID_ALL"), QString(), QStringLiteral("All Commands"))),
      m_pCategories(new QListWidget(this)), m_pCommands(new CCommandsListBox(this)),
      m_pDescription(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Select Command"));
    SetDlgCtrlID(m_pCategories, 1028);
    SetDlgCtrlID(m_pCommands, 1207);
    SetDlgCtrlID(m_pDescription, 1208);
    m_pDescription->setWordWrap(true);
    m_pDescription->setMinimumHeight(40);
    m_pDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Categories:"), this), 0, 0);
    layout->addWidget(new QLabel(tr("Commands:"), this), 0, 1);
    layout->addWidget(m_pCategories, 1, 0);
    layout->addWidget(m_pCommands, 1, 1);
    layout->addWidget(new QLabel(tr("Description:"), this), 2, 0, 1, 2);
    layout->addWidget(m_pDescription, 3, 0, 1, 2);
    layout->addWidget(buttons, 4, 0, 1, 2);
    layout->setColumnStretch(1, 2);
    resize(520, 420);

    LoadLangText(this, QStringLiteral("DLG_COMMANDS"));
    if (windowTitle().isEmpty())
        setWindowTitle(QStringLiteral("Select Command"));
    CollectCommands(m_menu, QString(), QString());
    for (const QString& category : m_categories)
        m_pCategories->addItem(category);
    // Added even when the menu gave no categories, so row 0 exists for the selection below.
    m_pCategories->addItem(m_strAllCategory);
    // Connected before the first row is chosen, because setCurrentRow(0) has to reach
    // OnSelectCategory to fill the command list.
    connect(m_pCategories, &QListWidget::currentRowChanged, this, &CDlgCommands::OnSelectCategory);
    connect(m_pCommands, &QListWidget::currentRowChanged, this, &CDlgCommands::OnSelectCommand);
    m_pCategories->setCurrentRow(0);
}

const QList<CommandEntry>& CDlgCommands::Entries(const QString& category) const {
    // Static, so that the reference returned for an unknown category stays valid.
    static const QList<CommandEntry> none;
    auto found = m_entries.constFind(category);
    return found == m_entries.constEnd() ? none : *found;
}

void CDlgCommands::CollectCommands(const QList<QAction*>& items, const QString& category,
                                   const QString& path) {
    for (QAction* item : items) {
        if (item->isSeparator())
            continue;
        const QString text = WithoutMarks(item->text().left(1024));
        if (QMenu* sub = item->menu()) {
            CollectCommands(sub->actions(), text, path + text + QStringLiteral(" \\ "));
            continue;
        }
        CommandEntry entry{item->property("commandId").toUInt(),
                           path.isEmpty() ? text : CutAtTab(path + text), item->icon()};
        AddEntry(category.isEmpty() ? m_strAllCategory : category, entry);
    }
}

void CDlgCommands::AddEntry(const QString& category, CommandEntry entry) {
    // Items that are no commands (no id) cannot be bound.
    if (entry.id == 0)
        return;
    entry.text = entry.text.trimmed();
    // A blank text is replaced by what follows the first line break of the command's string
    // resource: "Opens a file\nOpen" gives "Open".
    if (entry.text.isEmpty())
        entry.text = LoadStringResource(entry.id).section(QLatin1Char('\n'), 1);
    entry.text = CutAtTab(WithoutMarks(entry.text));
    // A category is listed when its first command arrives, so a submenu with no commands of its
    // own does not appear, and submenus with the same text share one category.
    if (category != m_strAllCategory && !m_categories.contains(category))
        m_categories.append(category);
    m_entries[category].append(entry);
    // The check keeps top-level commands, already filed there above, from being entered twice.
    if (category != m_strAllCategory)
        m_entries[m_strAllCategory].append(entry);
}

// Fills m_shown and the list side by side, so that row n shows m_shown[n]; OnSelectCommand depends
// on that match.
void CDlgCommands::OnSelectCategory() {
    m_pCommands->clear();
    m_pDescription->clear();
    m_shown.clear();
    m_nChosen = -1;
    const int row = m_pCategories->currentRow();
    if (row < 0)
        return;
    const QString category = m_pCategories->item(row)->text();
    const bool all = category == m_strAllCategory;
    for (const CommandEntry& entry : Entries(category)) {
        if (all) {
            // Sorted: before the first listed text that compares greater.
            int at = 0;
            // Equal texts are passed over, so they keep their menu order: "edit" put into "Copy",
            // "Edit", "Paste" lands at 2.
            while (at < m_shown.size() && m_shown[at].text.compare(entry.text, Qt::CaseInsensitive) <= 0)
                ++at;
            m_shown.insert(at, entry);
            m_pCommands->AddRow(entry.picture, entry.text, at);
        } else {
            CommandEntry shown = entry;
            const int slash = shown.text.indexOf(QLatin1Char('\\'));
            if (slash >= 0)
                shown.text = shown.text.mid(slash + 1).trimmed();
            m_shown.append(shown);
            m_pCommands->AddRow(shown.picture, shown.text);
        }
    }
}

void CDlgCommands::OnSelectCommand() {
    const int row = m_pCommands->currentRow();
    // The current row is -1 when no row is selected, for example after the list was cleared.
    m_nChosen = row >= 0 && row < m_shown.size() ? row : -1;
    if (m_nChosen < 0)
        return;
    const CommandEntry& entry = m_shown[m_nChosen];
    // AddEntry accepts no entry without an id, so the entry's own text is used only when no prompt
    // function was given.
    m_pDescription->setText(entry.id && m_prompt ? m_prompt(entry.id) : entry.text);
}
