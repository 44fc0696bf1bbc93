#include "platform/prompt.h"

#include <utility>
#include <vector>

#include "platform/held_messages.h"
#include "platform/installed_service.h"
#include "platform/scripted_prompt.h"

namespace platform {
namespace {

// While a HeldMessages scope lives, prompt() answers this one: boxes that only tell wait in order,
// everything else goes to the installed prompt.
class HoldingPrompt : public Prompt {
  public:
    explicit HoldingPrompt(Prompt& (*target)()) : target_(target) {}

    Answer show(const Message& message) override {
        if (message.buttons != Buttons::Ok) return target_().show(message);
        held_.push_back({message, {}, false});
        return Answer::Ok;
    }
    Answer showWithList(const Message& message, std::string_view list) override {
        if (message.buttons != Buttons::Ok) return target_().showWithList(message, list);
        held_.push_back({message, std::string(list), true});
        return Answer::Ok;
    }
    std::optional<std::string> chooseOpenFile(std::string_view caption, std::string_view folder,
                                              std::string_view filter) override {
        return target_().chooseOpenFile(caption, folder, filter);
    }
    std::optional<std::string> chooseSaveFile(std::string_view caption, std::string_view proposed,
                                              std::string_view filter) override {
        return target_().chooseSaveFile(caption, proposed, filter);
    }
    std::optional<std::string> chooseFolder(std::string_view caption, std::string_view start) override {
        return target_().chooseFolder(caption, start);
    }

    int depth = 0;

    void release() {
        // A box shown may start something that holds again: take the list first.
        const std::vector<Held> held = std::exchange(held_, {});
        for (const Held& box : held)
            box.withList ? target_().showWithList(box.message, box.list) : target_().show(box.message);
    }

  private:
    struct Held {
        Message message;
        std::string list;
        bool withList = false;
    };
    Prompt& (*target_)();
    std::vector<Held> held_;
};

Prompt& installedPrompt();

struct PromptState {
    InstalledServiceWithDefault<Prompt, ScriptedPrompt> prompts;
    HoldingPrompt holding{installedPrompt};
    std::string title;
};

PromptState& state() {
    static PromptState s;
    return s;
}

Prompt& installedPrompt() {
    return state().prompts.get();
}

}  // namespace

Prompt& prompt() {
    return state().holding.depth > 0 ? state().holding : installedPrompt();
}

Prompt* installPrompt(Prompt* p) {
    return state().prompts.install(p);
}

HeldMessages::HeldMessages() : outermost_(state().holding.depth++ == 0) {}

HeldMessages::~HeldMessages() {
    --state().holding.depth;
    if (!outermost_) return;
    try {
        state().holding.release();
    } catch (...) {
        // a box that cannot be shown while the command unwinds is not worth another failure
    }
}

void HeldMessages::show() {
    if (!outermost_) return;
    // Shown after the holding ended for the moment, so a box the user's answer starts is not held.
    --state().holding.depth;
    try {
        state().holding.release();
    } catch (...) {
        ++state().holding.depth;
        throw;
    }
    ++state().holding.depth;
}

void setApplicationTitle(std::string_view title) {
    state().title = std::string(title);
}
const std::string& applicationTitle() {
    return state().title;
}

}  // namespace platform
