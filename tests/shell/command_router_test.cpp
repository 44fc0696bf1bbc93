/*
 * Checks how a CommandRouter chooses among the targets of a route, in route order. The target that
 * runs a command and the target that decides its state are looked up separately, so they may be
 * two different targets. Each target appends its name to one log shared through the fixture, and
 * the tests read from that log who ran. Tests that look at the log after earlier runs clear it
 * first. The last test covers handlers that throw a database error, both through the router and on
 * a target called directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"
#include "shell/command_router.h"

namespace {

// A target that records in a shared log that it ran a command.
class Target : public CommandTarget {
  public:
    Target(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    void Handle(int id) {
        // The handler captures this, so the target must stay at its address for as long as the
        // handler can be called.
        Commands().On(id, [this] { log_.push_back(name_); });
    }
    // A handler whose unit of work fails with the error.
    void Fail(int id, platform::SqlError error) {
        Commands().On(id, [this, error] {
            // Logged before the throw, so a test can tell that this handler ran even though it
            // failed.
            log_.push_back(name_);
            throw error;
        });
    }
    void Decide(int id, bool enabled, bool checked = false) {
        Commands().OnUpdate(id, [enabled, checked](CommandState& state) {
            state.Enable(enabled);
            state.SetCheck(checked);
        });
    }

  private:
    std::string name_;
    std::vector<std::string>& log_;
};

class CommandRouting : public ::testing::Test {
  protected:
    // The targets hold this vector by reference; declared before them, it is destroyed after them.
    std::vector<std::string> log;
    Target view{"view", log}, document{"document", log}, child{"child", log}, frame{"frame", log},
        app{"app", log};
    bool withChild = true;
    CommandRouter router{[this] {
        std::vector<CommandTarget*> route;
        // The null entry makes every lookup that goes past the view step over a missing target.
        if (withChild) route = {&view, nullptr, &document, &child};
        route.push_back(&frame);
        route.push_back(&app);
        return route;
    }};
};

TEST_F(CommandRouting, TheFirstTargetWithAHandlerRunsTheCommand) {
    struct Case {
        const char* name;
        std::vector<Target*> handlers;
        const char* runs;
    };
    // Handlers are registered in the order listed, which differs from route order where it
    // matters: {&app, &view} registers the application first, yet the view must run.
    const Case cases[] = {
        {"application alone", {&app}, "app"},
        {"view before application", {&app, &view}, "view"},
        {"document before frame", {&frame, &document}, "document"},
        {"child frame before main frame", {&app, &frame, &child}, "child"},
        {"main frame before application", {&app, &frame}, "frame"},
    };
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Handlers stay registered on the targets, so each case takes an id of its own, 101 to
        // 105.
        ++id;
        for (Target* target : c.handlers)
            target->Handle(id);
        log.clear();
        EXPECT_TRUE(router.Query(id).IsEnabled());
        EXPECT_TRUE(router.Execute(id));
        EXPECT_EQ(log, std::vector<std::string>{c.runs});
    }
}

TEST_F(CommandRouting, AViewHandlerCountsOnlyWhileItsWindowIsActive) {
    view.Handle(57634);
    EXPECT_TRUE(router.Query(57634).IsEnabled());
    // The route callback reads this flag, so the change reaches the existing router at its next
    // lookup.
    withChild = false;
    EXPECT_FALSE(router.Query(57634).IsEnabled());
    EXPECT_FALSE(router.Execute(57634));
    EXPECT_TRUE(log.empty());
}

TEST_F(CommandRouting, TheFirstUpdateHandlerDecidesTheState) {
    app.Handle(43100);
    app.Decide(43100, false);
    EXPECT_FALSE(router.Query(43100).IsEnabled());
    // The application has a handler, but the disabled state keeps Execute from calling it.
    EXPECT_FALSE(router.Execute(43100));
    EXPECT_TRUE(log.empty());

    // A view that decides otherwise comes first; the application still runs the command.
    view.Decide(43100, true, true);
    const CommandState state = router.Query(43100);
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_TRUE(state.IsChecked());
    EXPECT_TRUE(router.Execute(43100));
    EXPECT_EQ(log, std::vector<std::string>{"app"});
}

TEST_F(CommandRouting, ACommandNobodyHandlesIsDisabled) {
    EXPECT_FALSE(router.Query(43104).IsEnabled());
    EXPECT_FALSE(router.Execute(43104));
    // Enabled by an update handler but handled nowhere: nothing runs.
    frame.Decide(43104, true);
    // An enabled state alone is not enough: Query reports true while Execute still returns false.
    EXPECT_TRUE(router.Query(43104).IsEnabled());
    EXPECT_FALSE(router.Execute(43104));
}

TEST_F(CommandRouting, ALaterHandlerOfTheSameTargetReplacesTheEarlier) {
    Target derived{"derived", log};
    derived.Handle(43502);
    derived.Decide(43502, false);
    CommandRouter only([&derived] { return std::vector<CommandTarget*>{&derived}; });
    EXPECT_FALSE(only.Query(43502).IsEnabled());
    // If the first registration won, the state would stay disabled and Execute would return false.
    derived.Decide(43502, true);
    EXPECT_TRUE(only.Execute(43502));
    EXPECT_EQ(log, std::vector<std::string>{"derived"});
}

TEST_F(CommandRouting, ADatabaseErrorOfACommandIsShownAndGoesNoFurther) {
    struct Case {
        const char* name;
        platform::SqlError error;
        std::string shown;
    };
    // Code 5 gives the busy text and code 275 puts the undo prefix before the message; a message
    // that already begins with that prefix is shown without a second one.
    const Case cases[] = {
        {"the lock still held after the wait", platform::SqlError("database is locked", "BEGIN IMMEDIATE", 5),
         platform::kDataFileBusy},
        {"a refused value", platform::SqlError("CHECK constraint failed: MRY", "Insert Into P0", 275),
         "本次修改未能保存，已撤销：CHECK constraint failed: MRY"},
        {"a commit that already says so",
         platform::SqlError("本次修改未能保存，已撤销：disk I/O error", "COMMIT", 10),
         "本次修改未能保存，已撤销：disk I/O error"},
    };
    platform::ScopedScriptedPrompt prompt;
    int id = 44000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        app.Handle(id);
        view.Fail(id, c.error);
        log.clear();
        prompt.clear();
        EXPECT_TRUE(router.Execute(id));
        EXPECT_EQ(log, std::vector<std::string>{"view"});  // the application's handler does not run instead
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{c.shown});
        // A view's own menu calls its target directly: the same guard holds.
        EXPECT_TRUE(view.OnCommand(id));
        // The prompt was not cleared after Execute, so the direct call brings the count from 1 to
        // 2.
        EXPECT_EQ(prompt.texts().size(), 2u);
    }
}

}  // namespace
