#pragma once
// The one way logic speaks to the user: message boxes and file or folder choosers.
// The program installs the Qt implementation; tests install a scripted one.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Exclamation, Question, Stop };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Message {
    std::string text;
    std::string caption;  // empty: the application's title
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::Exclamation;
    int defaultButton = 0;  // 0 the first button, 1 the second, 2 the third
};

class Prompt {
  public:
    virtual ~Prompt() = default;

    virtual Answer show(const Message& message) = 0;
    // A message with a long list the box shows below its text, to scroll. A prompt that has no such
    // place puts the list under the text.
    virtual Answer showWithList(const Message& message, std::string_view list) {
        Message whole = message;
        whole.text.append("\n").append(list);
        return show(whole);
    }
    // File choosers answer nothing when the user cancels. `filter` is Qt's form: "年度数据文件 (*.yqd)".
    virtual std::optional<std::string> chooseOpenFile(std::string_view caption, std::string_view folder,
                                                      std::string_view filter) = 0;
    virtual std::optional<std::string> chooseSaveFile(std::string_view caption, std::string_view proposed,
                                                      std::string_view filter) = 0;
    virtual std::optional<std::string> chooseFolder(std::string_view caption, std::string_view start) = 0;

    // The common case: a text with OK and the exclamation icon.
    Answer message(std::string_view text, Icon icon = Icon::Exclamation) {
        return show(Message{std::string(text), {}, Buttons::Ok, icon, 0});
    }
    // A Yes/No question; true for Yes.
    bool ask(std::string_view text, std::string_view caption = {}, Icon icon = Icon::Question,
             int defaultButton = 0) {
        return show(Message{std::string(text), std::string(caption), Buttons::YesNo, icon, defaultButton}) ==
               Answer::Yes;
    }
};

// The installed prompt. Before anything is installed, a prompt that shows nothing and answers
// with each box's default button (so code without a user cannot hang).
Prompt& prompt();
// Installs a prompt (not owned; nullptr restores the silent default). Answers the previous one.
Prompt* installPrompt(Prompt* prompt);

// The caption used when a message gives none.
void setApplicationTitle(std::string_view title);
const std::string& applicationTitle();

}  // namespace platform
