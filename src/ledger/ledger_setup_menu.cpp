#include "ledger/ledger_setup_menu.h"

#include "res/ledger_ids.h"

namespace {

constexpr MenuItem kSeparator{};

constexpr MenuItem kSetupMenu[] = {
    {res::kCmdAccounts, "会计科目(&S)..."},
    {res::kCmdOpeningBalances, "年初科目余额..."},
    {res::kCmdCurrencies, "外币科目设置..."},
    kSeparator,
    {res::kCmdEntryTypes, "分录类型 ..."},
    {res::kCmdVoucherClasses, "凭证分类设置..."},
    {res::kCmdEntryTemplates, "分录模板..."},
    {res::kCmdTemplateVariables, "分录模板变量表..."},
    kSeparator,
    {res::kCmdGeneratorSources, "凭证生成器的数据源文件"},
    {res::kCmdGeneratorLinks, "凭证生成器的数据关联"},
    {res::kCmdSelectGenerator, "选择当前在使用凭证生成器"},
    kSeparator,
    {res::kCmdReviewVouchers, "凭证复核登账\tF11"},
    {res::kCmdCancelReview, "取消凭证复核\tF11"},
    {res::kCmdExchangeCarry, "结转汇兑损益"},
    {res::kCmdNextNumber, "产生最大凭证号"},
    {res::kCmdFirstFreeNumber, "产生连续凭证号"},
    kSeparator,
    {res::kCmdCloseMonth, "结账..."},
    {res::kCmdDepreciationVoucher, "计提固定资产折旧..."},
};

constexpr MenuItem kLedgerMenu[] = {{0, "设置(&S)", kSetupMenu}};

}  // namespace

std::span<const MenuItem> LedgerMenu() {
    return kLedgerMenu;
}
