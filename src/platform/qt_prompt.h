/*
 * Puts questions to the user in Qt widgets: both message calls end in the one private box routine,
 * and the three choosers report an empty path from Qt's dialog as nullopt.
 */
#pragma once
#include "platform/prompt.h"

namespace platform {

// Message boxes and file dialogs of Qt Widgets, for the running program.
class QtPrompt : public Prompt {
  public:
    Answer show(const Message& message) override;
    Answer showWithList(const Message& message, std::string_view list) override;
    std::optional<std::string> chooseOpenFile(std::string_view caption, std::string_view folder,
                                              std::string_view filter) override;
    std::optional<std::string> chooseSaveFile(std::string_view caption, std::string_view proposed,
                                              std::string_view filter) override;
    std::optional<std::string> chooseFolder(std::string_view caption, std::string_view start) override;

  private:
    // An empty list adds no detailed text, so show() can share this path with showWithList().
    Answer showBox(const Message& message, std::string_view list);
};

}  // namespace platform
