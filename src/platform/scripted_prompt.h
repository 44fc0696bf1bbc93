#pragma once
// A prompt for tests and for runs without a user: records every message and answers from queues;
// with an empty queue it answers the box's default button and cancels choosers.
#include <deque>
#include <vector>

#include "platform/prompt.h"

namespace platform {

class ScriptedPrompt : public Prompt {
  public:
    Answer show(const Message& message) override;
    // Records the message as shown and keeps the list apart (lastList).
    Answer showWithList(const Message& message, std::string_view list) override;
    std::optional<std::string> chooseOpenFile(std::string_view caption, std::string_view folder,
                                              std::string_view filter) override;
    std::optional<std::string> chooseSaveFile(std::string_view caption, std::string_view proposed,
                                              std::string_view filter) override;
    std::optional<std::string> chooseFolder(std::string_view caption, std::string_view start) override;

    void queueAnswer(Answer answer) { answers_.push_back(answer); }
    void queuePath(std::optional<std::string> path) { paths_.push_back(std::move(path)); }

    const std::vector<Message>& messages() const { return messages_; }
    // Texts of the messages shown so far, in order.
    std::vector<std::string> texts() const;
    std::string lastText() const { return messages_.empty() ? std::string() : messages_.back().text; }
    // The list of the last message shown with one.
    const std::string& lastList() const { return lastList_; }
    void clear();

  private:
    std::optional<std::string> nextPath();

    std::vector<Message> messages_;
    std::string lastList_;
    std::deque<Answer> answers_;
    std::deque<std::optional<std::string>> paths_;
};

// Installs a scripted prompt for the lifetime of the object (tests).
class ScopedScriptedPrompt : public ScriptedPrompt {
  public:
    ScopedScriptedPrompt() : previous_(installPrompt(this)) {}
    ~ScopedScriptedPrompt() override { installPrompt(previous_); }

  private:
    Prompt* previous_;
};

}  // namespace platform
