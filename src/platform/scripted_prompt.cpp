/*
 * Answers prompts without a user, from two queues filled beforehand. A message is recorded first
 * and then takes the next queued answer, or its own default button when none is left; all three
 * choosers draw from the single path queue in call order. Their captions, folders and filters are
 * ignored.
 */
#include "platform/scripted_prompt.h"

namespace platform {
namespace {

// The arrays list the buttons in the order QtPrompt shows them, since defaultButton is an index
// into that order. YesNoCancel with 2 answers Cancel; with -1 or 3, both out of range, it answers
// the first button, Yes.
Answer defaultAnswer(const Message& m) {
    static const Answer kOk[] = {Answer::Ok};
    static const Answer kOkCancel[] = {Answer::Ok, Answer::Cancel};
    static const Answer kYesNo[] = {Answer::Yes, Answer::No};
    static const Answer kYesNoCancel[] = {Answer::Yes, Answer::No, Answer::Cancel};
    static const Answer kRetryCancel[] = {Answer::Retry, Answer::Cancel};
    static const Answer kAbortRetryIgnore[] = {Answer::Abort, Answer::Retry, Answer::Ignore};
    auto pick = [&](const auto& buttons) {
        std::size_t n = std::size(buttons);
        std::size_t i =
            m.defaultButton >= 0 && static_cast<std::size_t>(m.defaultButton) < n ? m.defaultButton : 0;
        return buttons[i];
    };
    switch (m.buttons) {
        case Buttons::Ok:
            return pick(kOk);
        case Buttons::OkCancel:
            return pick(kOkCancel);
        case Buttons::YesNo:
            return pick(kYesNo);
        case Buttons::YesNoCancel:
            return pick(kYesNoCancel);
        case Buttons::RetryCancel:
            return pick(kRetryCancel);
        case Buttons::AbortRetryIgnore:
            return pick(kAbortRetryIgnore);
    }
    return Answer::Ok;
}

}  // namespace

Answer ScriptedPrompt::show(const Message& message) {
    messages_.push_back(message);
    if (answers_.empty()) return defaultAnswer(message);
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

Answer ScriptedPrompt::showWithList(const Message& message, std::string_view list) {
    // Only this call sets the list, so a later plain show() leaves it in place.
    lastList_ = list;
    return show(message);
}

std::optional<std::string> ScriptedPrompt::nextPath() {
    // An empty queue reads as a cancelled chooser, the same as a queued nullopt.
    if (paths_.empty()) return std::nullopt;
    auto p = paths_.front();
    paths_.pop_front();
    return p;
}

std::optional<std::string> ScriptedPrompt::chooseOpenFile(std::string_view, std::string_view,
                                                          std::string_view) {
    return nextPath();
}
std::optional<std::string> ScriptedPrompt::chooseSaveFile(std::string_view, std::string_view,
                                                          std::string_view) {
    return nextPath();
}
std::optional<std::string> ScriptedPrompt::chooseFolder(std::string_view, std::string_view) {
    return nextPath();
}

std::vector<std::string> ScriptedPrompt::texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages_)
        out.push_back(m.text);
    return out;
}

// Unused answers and paths go too, so they cannot answer a later prompt.
void ScriptedPrompt::clear() {
    messages_.clear();
    answers_.clear();
    paths_.clear();
    lastList_.clear();
}

}  // namespace platform
