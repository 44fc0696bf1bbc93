#include "vouchers/voucher_generator_hooks.h"

#include "platform/prompt.h"

namespace {

VoucherGeneratorHooks& Hooks() {
    static VoucherGeneratorHooks hooks;
    return hooks;
}

}  // namespace

bool AskToGoOnWithoutSourceMarks(const std::string& file, const std::string& action,
                                 const std::string& reason) {
    const std::string why =
        reason.empty() ? "关联数据文件“" + file + "”不能打开，单据上的凭证标记不能随之改变。" : reason;
    return platform::prompt().ask(why + "\n仍要" + action + "吗？", {}, platform::Icon::Question, 1);
}

void SetVoucherGeneratorHooks(VoucherGeneratorHooks hooks) {
    Hooks() = std::move(hooks);
}

const VoucherGeneratorHooks& GetVoucherGeneratorHooks() {
    return Hooks();
}
