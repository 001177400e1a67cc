#pragma once
// Numeric command ids with update handlers.
//
// Menus, toolbars, accelerators, gestures and the task pane all name a command by its id. The
// command goes to the first CommandTarget in the chain (the active tab's view, then its frame, then
// the main frame, then the application) whose map holds the id. Before a menu opens, and on idle
// for toolbars, every bound action asks the chain for its state: the target that handles the
// command fills a CommandUI (enabled, checked, text); a command that no target handles is
// disabled, and one with a handler but no update function is enabled.
//
// A window whose targets are not a chain (the main frame asks the docking pane that holds the
// focus, then the active view, the tab frame, itself and the application) routes over an ordered
// list instead: each target is asked for its own map only, with the same first-match and update
// rules.
//
// Everything here runs on the user-interface thread.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "platform/WinTypes.h"

class QAction;

struct CommandUI {
    explicit CommandUI(UINT id) : id(id) {}
    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on = true) { checked = on; }
    void SetText(const QString& value) {
        text = value;
        hasText = true;
    }

    UINT id;
    bool enabled = true;
    bool checked = false;
    bool hasText = false;
    QString text;
};

class CommandTarget {
public:
    using Handler = std::function<void(UINT id)>;
    using UpdateHandler = std::function<void(CommandUI& ui)>;

    virtual ~CommandTarget() = default;

    // Runs the command here or further down the chain; false when no target handles it.
    bool RouteCommand(UINT id);
    // Fills ui from the target that handles the command; false (and ui disabled) when none does.
    bool RouteUpdate(CommandUI& ui);

    // The same over an ordered list of targets, each asked for its own map only; null entries are
    // skipped.
    static bool RouteCommandOver(const QList<CommandTarget*>& targets, UINT id);
    static bool RouteUpdateOver(const QList<CommandTarget*>& targets, CommandUI& ui);

    // Whether this target's own map holds a handler of the command.
    bool HandlesCommand(UINT id) const { return FindHandler(id) != nullptr; }

protected:
    void MapCommand(UINT id, Handler handler, UpdateHandler update = {});
    void MapCommandRange(UINT first, UINT last, Handler handler, UpdateHandler update = {});
    // An update function for a command whose handler sits further down the chain.
    void MapUpdate(UINT id, UpdateHandler update);
    // The same for every id from first to last.
    void MapUpdateRange(UINT first, UINT last, UpdateHandler update);

    // The next target in the chain; none by default.
    virtual CommandTarget* NextCommandTarget() const { return nullptr; }

private:
    struct Entry {
        UINT first;
        UINT last;
        Handler handler;
        UpdateHandler update;
    };
    const Entry* FindHandler(UINT id) const;
    const Entry* FindUpdate(UINT id) const;

    std::vector<Entry> m_entries;
};

// Binds actions to command ids and keeps their state in line with the chain that `root` gives, or
// with the ordered list of targets that `targets` gives.
class CommandActions : public QObject {
    Q_OBJECT
public:
    using TargetList = std::function<QList<CommandTarget*>()>;

    explicit CommandActions(std::function<CommandTarget*()> root, QObject* parent = nullptr);
    explicit CommandActions(TargetList targets, QObject* parent = nullptr);

    // Triggered actions call `run` instead of routing the command themselves (a window that
    // guards its command handling against re-entry); it answers whether a target handled it.
    void SetCommandRunner(std::function<bool(UINT id)> run) { m_run = std::move(run); }
    // Routes the command as a triggered action does, without the runner.
    bool Route(UINT id) const;
    bool RouteUpdate(CommandUI& ui) const;

    // Triggering the action routes its command; the action's "commandId" property holds the id.
    void Bind(QAction* action, UINT id);
    static UINT CommandIdOf(const QAction* action);

    // Refreshes enabled, checked and text of every bound action (or of the given ones).
    void UpdateAll();
    void Update(const QList<QAction*>& actions);

private:
    std::function<CommandTarget*()> m_root;
    TargetList m_targets;
    std::function<bool(UINT id)> m_run;
    QList<QPointer<QAction>> m_actions;
};
