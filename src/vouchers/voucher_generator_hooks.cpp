#include "vouchers/voucher_generator_hooks.h"

namespace {

VoucherGeneratorHooks& Hooks() {
    static VoucherGeneratorHooks hooks;
    return hooks;
}

}  // namespace

void SetVoucherGeneratorHooks(VoucherGeneratorHooks hooks) {
    Hooks() = std::move(hooks);
}

const VoucherGeneratorHooks& GetVoucherGeneratorHooks() {
    return Hooks();
}
