#include "platform/prompt.h"

#include "platform/scripted_prompt.h"

namespace platform {
namespace {

struct PromptState {
    ScriptedPrompt silent;
    Prompt* current = nullptr;
    std::string title;
};

PromptState& state() {
    static PromptState s;
    return s;
}

}  // namespace

Prompt& prompt() {
    auto& s = state();
    return s.current ? *s.current : s.silent;
}

Prompt* installPrompt(Prompt* p) {
    auto& s = state();
    Prompt* previous = s.current;
    s.current = p;
    return previous;
}

void setApplicationTitle(std::string_view title) {
    state().title = std::string(title);
}
const std::string& applicationTitle() {
    return state().title;
}

}  // namespace platform
