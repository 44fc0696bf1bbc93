#include "projects/ck_setup_menu.h"

#include "res/ledger_ids.h"
#include "res/project_ids.h"

namespace {

constexpr MenuItem kSeparator{};

// The sub-menus group what menu 309 shows flat; the project and unit items form one more.
constexpr MenuItem kCurrencyMenu[] = {
    {res::kCmdCurrencies, "外币科目设置..."},
};

constexpr MenuItem kProjectMenu[] = {
    {res::kCmdProjectSubjects, "项目科目 ..."},
    {res::kCmdUnits, "单位或部门 ..."},
    {res::kCmdAccountingModes, "设置核算模式 ..."},
    kSeparator,
    {res::kCmdFirstProjectOpening, "按第一项目录入期初余额 ..."},
    {res::kCmdSecondProjectOpening, "按第二项目录入期初余额 ..."},
    {res::kCmdUnitOpening, "按单位录入期初余额 ..."},
    kSeparator,
    {res::kCmdConvertSubAccounts, "将会计科目的子目项目化或单位化 ..."},
    {res::kCmdCancelAccountingMode, "撤销会计科目的分项目、单位核算模式 ..."},
    kSeparator,
    {res::kCmdReportOut, "报出数据 ..."},
    {res::kCmdLoadReportedData, "载入报入数据 ..."},
    {res::kCmdReportedDataManagement, "报入数据管理 ..."},
};

constexpr MenuItem kTemplateMenu[] = {
    {res::kCmdEntryTemplates, "分录模板..."},
    {res::kCmdTemplateVariables, "分录模板变量表..."},
};

constexpr MenuItem kGeneratorMenu[] = {
    {res::kCmdGeneratorSources, "凭证生成器的数据源文件"},
    {res::kCmdGeneratorLinks, "凭证生成器的数据关联"},
    {res::kCmdSelectGenerator, "选择当前在使用凭证生成器"},
};

constexpr MenuItem kSetupMenu[] = {
    {res::kCmdAccounts, "会计科目(&S)..."},
    {res::kCmdOpeningBalances, "年初科目余额..."},
    {0, "外币核算", kCurrencyMenu},
    {0, "分项目、单位核算", kProjectMenu},
    kSeparator,
    {res::kCmdEntryTypes, "分录类型 ..."},
    {res::kCmdVoucherClasses, "凭证分类设置..."},
    {0, "分录模板", kTemplateMenu},
    {0, "凭证生成器", kGeneratorMenu},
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

constexpr MenuItem kMenu[] = {{0, "设置(&S)", kSetupMenu}};

}  // namespace

std::span<const MenuItem> ProjectLedgerMenu() {
    return kMenu;
}
