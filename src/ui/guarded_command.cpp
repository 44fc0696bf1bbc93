#include "ui/guarded_command.h"

#include <exception>

#include "core/store_refusal.h"
#include "platform/guarded_application.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"

namespace ui {
namespace {

std::string FailureText(std::string_view action, std::string_view detail) {
    std::string text = action.empty() ? std::string("操作") : "“" + std::string(action) + "”";
    text += "未能完成";
    if (!detail.empty()) text.append("：").append(detail);
    return text + "！";
}

void Tell(const std::string& text) noexcept {
    try {
        platform::prompt().message(text, platform::Icon::Stop);
    } catch (...) {
        // Nothing is left to tell the user with; the command has ended either way.
    }
}

}  // namespace

bool RunGuarded(std::string_view action, const std::function<void()>& command) noexcept {
    try {
        command();
        return true;
    } catch (const platform::SqlError&) {
        // Told as a failed event is, naming the file where the failure is the file's.
        Tell(platform::eventFailureText(std::current_exception()));
    } catch (const StoreRefusal& refusal) {
        Tell(refusal.what());
    } catch (const std::exception& error) {
        Tell(FailureText(action, error.what()));
    } catch (...) {
        Tell(FailureText(action, {}));
    }
    return false;
}

std::string CommandCaption(std::string_view caption) {
    caption = caption.substr(0, caption.find('\t'));
    std::string plain;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // "(&R)" is a mnemonic alone; "&" otherwise only marks the next letter.
        if (caption.substr(i, 2) == "(&" && caption.substr(i + 3, 1) == ")") {
            i += 3;
            continue;
        }
        if (caption[i] != '&') plain += caption[i];
    }
    // The dialogs' "S.确认" form: a letter and a dot (or comma) before the name.
    if (plain.size() > 2 && (plain[1] == '.' || plain[1] == ',') &&
        static_cast<unsigned char>(plain[0]) < 0x80)
        plain.erase(0, 2);
    while (plain.ends_with('.') || plain.ends_with(' '))
        plain.pop_back();
    return plain;
}

}  // namespace ui
