#include "platform/prompt.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/held_messages.h"
#include "platform/installed_service.h"
#include "platform/scripted_prompt.h"
#include "platform/unit_of_work.h"

namespace platform {
namespace {

#ifdef NDEBUG
constexpr BoxInsideUnit kDefaultBoxInsideUnit = BoxInsideUnit::Hold;
#else
constexpr BoxInsideUnit kDefaultBoxInsideUnit = BoxInsideUnit::Fail;
#endif

// What prompt() answers: a box that only tells waits while a HeldMessages scope lives, or (in Hold
// mode) while a unit of work is open; every other box is checked and goes to the installed prompt.
class FrontPrompt : public Prompt {
  public:
    explicit FrontPrompt(Prompt& (*target)()) : target_(target) {}

    Answer show(const Message& message) override {
        if (holds(message)) {
            holding().held.push_back({message, {}, false});
            return Answer::Ok;
        }
        CheckBoxOutsideUnit("消息框", message.text.c_str());
        showHeldFirst();
        return target_().show(message);
    }
    Answer showWithList(const Message& message, std::string_view list) override {
        if (holds(message)) {
            holding().held.push_back({message, std::string(list), true});
            return Answer::Ok;
        }
        CheckBoxOutsideUnit("消息框", message.text.c_str());
        showHeldFirst();
        return target_().showWithList(message, list);
    }
    std::optional<std::string> chooseOpenFile(std::string_view caption, std::string_view folder,
                                              std::string_view filter) override {
        CheckBoxOutsideUnit("文件选择框", std::string(caption).c_str());
        showHeldFirst();
        return target_().chooseOpenFile(caption, folder, filter);
    }
    std::optional<std::string> chooseSaveFile(std::string_view caption, std::string_view proposed,
                                              std::string_view filter) override {
        CheckBoxOutsideUnit("文件选择框", std::string(caption).c_str());
        showHeldFirst();
        return target_().chooseSaveFile(caption, proposed, filter);
    }
    std::optional<std::string> chooseFolder(std::string_view caption, std::string_view start) override {
        CheckBoxOutsideUnit("文件夹选择框", std::string(caption).c_str());
        showHeldFirst();
        return target_().chooseFolder(caption, start);
    }

    BoxInsideUnit mode = kDefaultBoxInsideUnit;

    // A thread's HeldMessages scopes and what they hold: its units of work are its own too.
    struct Held {
        Message message;
        std::string list;
        bool withList = false;
    };
    struct Holding {
        int depth = 0;
        std::vector<Held> held;
    };
    static Holding& holding() {
        thread_local Holding own;
        return own;
    }

    // Shows what waits, once neither a scope nor (in Hold mode) a unit of work keeps it.
    void release() {
        if (holding().depth > 0 || holding().held.empty()) return;
        if (mode == BoxInsideUnit::Hold && UnitOfWorkOpen()) return;
        // A box shown may start something that holds again: take the list first.
        const std::vector<Held> held = std::exchange(holding().held, {});
        for (const Held& box : held)
            box.withList ? showWithList(box.message, box.list) : show(box.message);
    }

  private:
    // A box that is not held (a question, a file chooser) is shown after what the command held so far,
    // wherever the holding stands: the user reads a refusal before the question that follows it.
    void showHeldFirst() {
        const std::vector<Held> held = std::exchange(holding().held, {});
        for (const Held& box : held)
            box.withList ? target_().showWithList(box.message, box.list) : target_().show(box.message);
    }
    bool holds(const Message& message) const {
        if (message.buttons != Buttons::Ok) return false;
        return holding().depth > 0 || (mode == BoxInsideUnit::Hold && UnitOfWorkOpen());
    }
    Prompt& (*target_)();
};

Prompt& installedPrompt();

struct PromptState {
    InstalledServiceWithDefault<Prompt, ScriptedPrompt> prompts;
    FrontPrompt front{installedPrompt};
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
    return state().front;
}

Prompt* installPrompt(Prompt* p) {
    return state().prompts.install(p);
}

void SetBoxInsideUnit(BoxInsideUnit mode) {
    state().front.mode = mode;
}

BoxInsideUnit BoxInsideUnitMode() {
    return state().front.mode;
}

bool CheckBoxOutsideUnit(const char* kind, const char* text) {
    if (!UnitOfWorkOpen()) return false;
    if (state().front.mode == BoxInsideUnit::Fail) {
        // The process ends here, so that no handler that catches everything can hide the fault.
        std::fprintf(stderr, "%s显示于未结束的事务中（文件的写锁未释放）：%s\n", kind, text);
        std::fflush(stderr);
        std::abort();
    }
    return true;
}

void ShowBoxesHeldForUnits() {
    try {
        state().front.release();
    } catch (...) {
        // a box that cannot be shown as the unit ends (it may end while its command unwinds) is not
        // worth another failure
    }
}

HeldMessages::HeldMessages() : outermost_(FrontPrompt::holding().depth++ == 0) {}

HeldMessages::~HeldMessages() {
    --FrontPrompt::holding().depth;
    if (outermost_) ShowBoxesHeldForUnits();
}

void HeldMessages::show() {
    if (!outermost_) return;
    // Shown after the holding ended for the moment, so a box the user's answer starts is not held.
    int& depth = FrontPrompt::holding().depth;
    --depth;
    try {
        state().front.release();
    } catch (...) {
        ++depth;
        throw;
    }
    ++depth;
}

void setApplicationTitle(std::string_view title) {
    state().title = std::string(title);
}
const std::string& applicationTitle() {
    return state().title;
}

}  // namespace platform
