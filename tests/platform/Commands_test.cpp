/*
 * Exercises command routing in its two forms: along a chain, where a target names its successor,
 * and over an explicit list, where the caller gives the order. In both, running a command looks
 * for the nearest handler, while asking for its state stops at the nearest target with an update
 * or a handler, so the two may be answered by different targets. The last test ties this to
 * QAction objects, whose state is refreshed on request and whose triggers go through the list or a
 * replacement runner.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "platform/Commands.h"

namespace {

// A target that maps what the test asks and follows a chain only when given one.
class Target : public CommandTarget {
public:
    explicit Target(CommandTarget* next = nullptr) : m_next(next) {}
    using CommandTarget::MapCommand;
    using CommandTarget::MapCommandRange;
    using CommandTarget::MapUpdate;
    using CommandTarget::MapUpdateRange;

protected:
    CommandTarget* NextCommandTarget() const override { return m_next; }

private:
    CommandTarget* m_next;
};

} // namespace

TEST(CommandsInAChain, AnUpdateRangeDecidesTheStateWhileTheCommandRunsFurtherDown) {
    std::vector<UINT> ran;
    Target frame;
    Target view(&frame);
    frame.MapCommandRange(
        100, 200, [&](UINT id) { ran.push_back(id); }, [](CommandUI& ui) { ui.Enable(false); });
    view.MapUpdateRange(100, 150, [](CommandUI& ui) { ui.Enable(true); });
    // The ids 150 and 151 show that the range includes its last id: 150 takes the view's answer,
    // 151 falls through to the frame's, which disables.
    for (const auto& [id, enabled] : {std::pair{100u, true}, {150u, true}, {151u, false}, {200u, false}}) {
        CommandUI ui(id);
        EXPECT_TRUE(view.RouteUpdate(ui)) << id;
        EXPECT_EQ(ui.enabled, enabled) << id;
    }
    // The view has an update for 120 but no handler, so the command passes on to the frame.
    EXPECT_TRUE(view.RouteCommand(120));
    EXPECT_EQ(ran, std::vector<UINT>{120});
    CommandUI outside(99);
    EXPECT_FALSE(view.RouteUpdate(outside));
}

TEST(CommandsOverList, FirstTargetWithAHandlerRunsAndTheUpdateRulesMatchTheChain) {
    std::vector<std::string> ran;
    Target app, frame, pane, view;
    // The name is captured by value because the parameter is gone by the time the handler runs.
    auto handler = [&](const char* who) { return [&ran, who](UINT) { ran.push_back(who); }; };
    view.MapCommand(1, handler("view"));
    pane.MapCommand(1, handler("pane"));
    pane.MapCommand(2, handler("pane"), [](CommandUI& ui) { ui.SetCheck(); });
    frame.MapCommand(3, handler("frame"));
    // The pane stands before the frame in the list, so this handler must stay silent for command
    // 2.
    frame.MapCommand(2, handler("frame"));
    pane.MapUpdate(3, [](CommandUI& ui) { ui.Enable(false); });
    // The null entry must be skipped, and app maps nothing, so it must not count as handling
    // command 4.
    const QList<CommandTarget*> targets{&view, nullptr, &pane, &frame, &app};

    EXPECT_TRUE(CommandTarget::RouteCommandOver(targets, 1));
    EXPECT_TRUE(CommandTarget::RouteCommandOver(targets, 2));
    EXPECT_TRUE(CommandTarget::RouteCommandOver(targets, 3));
    EXPECT_FALSE(CommandTarget::RouteCommandOver(targets, 4));
    EXPECT_EQ(ran, (std::vector<std::string>{"view", "pane", "frame"}));

    const struct {
        UINT id;
        bool handled, enabled, checked;
    } cases[] = {
        {1, true, true, false},  // handler without update: enabled
        {2, true, true, true},   // the pane's own update
        {3, true, false, false}, // an update nearer than the handler wins
        {4, false, false, false},
    };
    for (const auto& c : cases) {
        CommandUI ui(c.id);
        EXPECT_EQ(CommandTarget::RouteUpdateOver(targets, ui), c.handled) << c.id;
        EXPECT_EQ(ui.enabled, c.enabled) << c.id;
        EXPECT_EQ(ui.checked, c.checked) << c.id;
    }
}

TEST(CommandsOverList, EachTargetIsAskedForItsOwnMapOnly) {
    Target tail;
    bool ranTail = false;
    tail.MapCommand(7, [&](UINT) { ranTail = true; });
    Target head(&tail); // a chain link that the list must not follow
    EXPECT_FALSE(CommandTarget::RouteCommandOver({&head}, 7));
    CommandUI ui(7);
    EXPECT_FALSE(CommandTarget::RouteUpdateOver({&head}, ui));
    EXPECT_FALSE(ui.enabled);
    // Routing from the target itself does follow the link, so the refusals above come from the
    // list form.
    EXPECT_TRUE(head.RouteCommand(7));
    EXPECT_TRUE(ranTail);
}

TEST(CommandsOverList, ActionsFollowTheListAndTheRunner) {
    Target view, frame;
    QList<CommandTarget*> targets{&view, &frame};
    int viewRuns = 0;
    view.MapCommand(10, [&](UINT) { ++viewRuns; });
    frame.MapCommand(
        11, [](UINT) {}, [](CommandUI& ui) { ui.SetText("Eleven"); });
    // The list is fetched through a callback capturing by reference, which is why clearing it
    // further down takes effect without binding the actions again.
    CommandActions actions([&] { return targets; });
    QAction a10, a11, a12;
    actions.Bind(&a10, 10);
    actions.Bind(&a11, 11);
    actions.Bind(&a12, 12);
    actions.UpdateAll();
    EXPECT_TRUE(a10.isEnabled());
    EXPECT_EQ(a11.text(), "Eleven");
    EXPECT_FALSE(a12.isEnabled());

    a10.trigger();
    EXPECT_EQ(viewRuns, 1);
    std::vector<UINT> runs;
    actions.SetCommandRunner([&](UINT id) {
        runs.push_back(id);
        return false;
    });
    a10.trigger();
    // The runner replaces the routing: although it returned false, the view's handler was not
    // tried as a fallback.
    EXPECT_EQ(viewRuns, 1);
    EXPECT_EQ(runs, std::vector<UINT>{10});

    targets.clear(); // the view went away: nothing handles the command
    actions.UpdateAll();
    EXPECT_FALSE(a10.isEnabled());
}
