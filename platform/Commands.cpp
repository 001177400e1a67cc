/*
 * Finds the handler or update function for a numeric command id and connects it to QAction
 * objects. CommandTarget searches its own entries, then either follows NextCommandTarget or goes
 * through a given list, and stops at the first match. CommandActions fetches its root or target
 * list anew for each routing, so a change of active target needs no rebinding.
 */
#include "platform/Commands.h"

#include <QAction>
#include <QVariant>

bool CommandTarget::RouteCommand(UINT id) {
    for (CommandTarget* target = this; target; target = target->NextCommandTarget()) {
        if (const Entry* entry = target->FindHandler(id)) {
            entry->handler(id);
            return true;
        }
    }
    return false;
}

bool CommandTarget::RouteUpdate(CommandUI& ui) {
    for (CommandTarget* target = this; target; target = target->NextCommandTarget()) {
        // The update function is looked up before the handler, so a target with only an update
        // entry decides the state even when the handler sits further along.
        if (const Entry* entry = target->FindUpdate(ui.id)) {
            entry->update(ui);
            return true;
        }
        // The search ends here with ui as it came in, so a later target's update function cannot
        // change the state of a command handled here.
        if (target->FindHandler(ui.id))
            return true;
    }
    ui.Enable(false);
    return false;
}

bool CommandTarget::RouteCommandOver(const QList<CommandTarget*>& targets, UINT id) {
    for (CommandTarget* target : targets) {
        if (!target)
            continue;
        if (const Entry* entry = target->FindHandler(id)) {
            entry->handler(id);
            return true;
        }
    }
    return false;
}

bool CommandTarget::RouteUpdateOver(const QList<CommandTarget*>& targets, CommandUI& ui) {
    for (CommandTarget* target : targets) {
        if (!target)
            continue;
        if (const Entry* entry = target->FindUpdate(ui.id)) {
            entry->update(ui);
            return true;
        }
        if (target->FindHandler(ui.id))
            return true;
    }
    ui.Enable(false);
    return false;
}

void CommandTarget::MapCommand(UINT id, Handler handler, UpdateHandler update) {
    MapCommandRange(id, id, std::move(handler), std::move(update));
}

// Entries are searched in the order they were added, so where ranges overlap the earlier one wins.
void CommandTarget::MapCommandRange(UINT first, UINT last, Handler handler, UpdateHandler update) {
    m_entries.push_back({first, last, std::move(handler), std::move(update)});
}

void CommandTarget::MapUpdate(UINT id, UpdateHandler update) {
    MapUpdateRange(id, id, std::move(update));
}

void CommandTarget::MapUpdateRange(UINT first, UINT last, UpdateHandler update) {
    m_entries.push_back({first, last, {}, std::move(update)});
}

// Entries made by MapUpdateRange have an empty handler and are passed over, so they never count as
// handling a command.
const CommandTarget::Entry* CommandTarget::FindHandler(UINT id) const {
    for (const Entry& entry : m_entries)
        if (entry.handler && id >= entry.first && id <= entry.last)
            return &entry;
    return nullptr;
}

const CommandTarget::Entry* CommandTarget::FindUpdate(UINT id) const {
    for (const Entry& entry : m_entries)
        if (entry.update && id >= entry.first && id <= entry.last)
            return &entry;
    return nullptr;
}

CommandActions::CommandActions(std::function<CommandTarget*()> root, QObject* parent)
    : QObject(parent), m_root(std::move(root)) {}

CommandActions::CommandActions(TargetList targets, QObject* parent)
    : QObject(parent), m_targets(std::move(targets)) {}

bool CommandActions::Route(UINT id) const {
    // The constructors set either m_targets or m_root; an empty m_targets therefore means that
    // m_root is callable.
    if (m_targets)
        return CommandTarget::RouteCommandOver(m_targets(), id);
    CommandTarget* root = m_root();
    return root && root->RouteCommand(id);
}

bool CommandActions::RouteUpdate(CommandUI& ui) const {
    if (m_targets)
        return CommandTarget::RouteUpdateOver(m_targets(), ui);
    CommandTarget* root = m_root();
    if (root)
        return root->RouteUpdate(ui);
    ui.Enable(false);
    return false;
}

void CommandActions::Bind(QAction* action, UINT id) {
    action->setProperty("commandId", id);
    m_actions.append(action);
    // m_run is looked at when the action triggers, so a runner set after Bind still takes effect.
    connect(action, &QAction::triggered, this, [this, id] {
        if (m_run)
            m_run(id);
        else
            Route(id);
    });
}

UINT CommandActions::CommandIdOf(const QAction* action) {
    return action->property("commandId").toUInt();
}

void CommandActions::UpdateAll() {
    // Deleted actions leave null QPointers behind; they go first because Update reads each
    // action's property without a null check.
    m_actions.removeAll(nullptr);
    QList<QAction*> actions;
    for (const QPointer<QAction>& action : m_actions)
        actions.append(action.data());
    Update(actions);
}

void CommandActions::Update(const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        const UINT id = CommandIdOf(action);
        // An action without the "commandId" property reads as 0 and keeps its state.
        if (id == 0)
            continue;
        CommandUI ui(id);
        RouteUpdate(ui);
        action->setEnabled(ui.enabled);
        // A fresh CommandUI is unchecked, so an update function has to call SetCheck each time to
        // keep the mark. setChecked does not emit triggered, so no command runs from here.
        if (action->isCheckable())
            action->setChecked(ui.checked);
        if (ui.hasText)
            action->setText(ui.text);
    }
}
