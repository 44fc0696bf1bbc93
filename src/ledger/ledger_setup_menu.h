#pragma once
// Menu 309: the ledger's set-up menu "设置(&S)", which the main frame shows as its second menu while
// the ledger's tab is selected and no document window is active. Its groups of items serve the
// project ledger's menu 316 as well.
#include <span>

#include "res/ledger_ids.h"
#include "res/voucher_ids.h"
#include "shell/menu_table.h"

namespace setup_menu {

inline constexpr MenuItem kSeparator[] = {{}};
inline constexpr MenuItem kAccounts[] = {
    {res::kCmdAccounts, "会计科目(&S)..."},
    {res::kCmdOpeningBalances, "年初科目余额..."},
};
inline constexpr MenuItem kCurrencies[] = {
    {res::kCmdCurrencies, "外币科目设置..."},
};
inline constexpr MenuItem kClasses[] = {
    {res::kCmdEntryTypes, "分录类型 ..."},
    {res::kCmdVoucherClasses, "凭证分类设置..."},
};
inline constexpr MenuItem kTemplates[] = {
    {res::kCmdEntryTemplates, "分录模板..."},
    {res::kCmdTemplateVariables, "分录模板变量表..."},
};
inline constexpr MenuItem kGenerator[] = {
    {res::kCmdGeneratorSources, "凭证生成器的数据源文件"},
    {res::kCmdGeneratorLinks, "凭证生成器的数据关联"},
    {res::kCmdSelectGenerator, "选择当前在使用凭证生成器"},
};
// The voucher window's own commands (grey elsewhere) and the month's end.
inline constexpr MenuItem kVouchers[] = {
    {res::kCmdReviewVouchers, "凭证复核登账\tF11"},
    {res::kCmdCancelReview, "取消凭证复核\tF11"},
    {res::kCmdExchangeCarry, "结转汇兑损益"},
    {res::kCmdVoucherGenerator, "凭证生成器..."},
    {res::kCmdNextNumber, "产生最大凭证号"},
    {res::kCmdFirstFreeNumber, "产生连续凭证号"},
    {},
    {res::kCmdCloseMonth, "结账..."},
    {res::kCmdDepreciationVoucher, "计提固定资产折旧..."},
};

}  // namespace setup_menu

// The menu bar of the resource; its one pop-up is the set-up menu.
std::span<const MenuItem> LedgerMenu();
