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

protected:
    void MapCommand(UINT id, Handler handler, UpdateHandler update = {});
    void MapCommandRange(UINT first, UINT last, Handler handler, UpdateHandler update = {});
    // An update function for a command whose handler sits further down the chain.
    void MapUpdate(UINT id, UpdateHandler update);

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

// Binds actions to command ids and keeps their state in line with the chain that `root` gives.
class CommandActions : public QObject {
    Q_OBJECT
public:
    explicit CommandActions(std::function<CommandTarget*()> root, QObject* parent = nullptr);

    // Triggering the action routes its command; the action's "commandId" property holds the id.
    void Bind(QAction* action, UINT id);
    static UINT CommandIdOf(const QAction* action);

    // Refreshes enabled, checked and text of every bound action (or of the given ones).
    void UpdateAll();
    void Update(const QList<QAction*>& actions);

private:
    std::function<CommandTarget*()> m_root;
    QList<QPointer<QAction>> m_actions;
};
