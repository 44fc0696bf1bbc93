#include "platform/prompt.h"

#include "platform/installed_service.h"
#include "platform/scripted_prompt.h"

namespace platform {
namespace {

struct PromptState {
    InstalledServiceWithDefault<Prompt, ScriptedPrompt> prompts;
    std::string title;
};

PromptState& state() {
    static PromptState s;
    return s;
}

}  // namespace

Prompt& prompt() {
    return state().prompts.get();
}

Prompt* installPrompt(Prompt* p) {
    return state().prompts.install(p);
}

void setApplicationTitle(std::string_view title) {
    state().title = std::string(title);
}
const std::string& applicationTitle() {
    return state().title;
}

}  // namespace platform
