/*
 * Builds the set-up menu as constant tables that refer to one another: the project items become a
 * sub-menu, the groups are joined into one list, and that list hangs under a single top entry.
 * Callers get a span over static data, so nothing is allocated or freed.
 */
#include "projects/ck_setup_menu.h"

#include "ledger/ledger_setup_menu.h"
#include "res/project_ids.h"

namespace {

using namespace setup_menu;

constexpr MenuItem kProjectMenu[] = {
    {res::kCmdProjectSubjects, "项目科目 ..."},
    {res::kCmdUnits, "单位或部门 ..."},
    {res::kCmdAccountingModes, "设置核算模式 ..."},
    {},
    {res::kCmdFirstProjectOpening, "按第一项目录入期初余额 ..."},
    {res::kCmdSecondProjectOpening, "按第二项目录入期初余额 ..."},
    {res::kCmdUnitOpening, "按单位录入期初余额 ..."},
    {},
    {res::kCmdConvertSubAccounts, "将会计科目的子目项目化或单位化 ..."},
    {res::kCmdCancelAccountingMode, "撤销会计科目的分项目、单位核算模式 ..."},
    {},
    {res::kCmdReportOut, "报出数据 ..."},
    {res::kCmdLoadReportedData, "载入报入数据 ..."},
    {res::kCmdReportedDataManagement, "报入数据管理 ..."},
};

// The sub-menus group what menu 309 shows flat; the project and unit items form one more.
constexpr MenuItem kGroups[] = {
    {0, "外币核算", kCurrencies},
    {0, "分项目、单位核算", kProjectMenu},
    {},
};

// The closing empty item matters once the tables are joined: it falls between the tools and the
// entries of kVouchers.
constexpr MenuItem kTools[] = {
    {0, "分录模板", kTemplates},
    {0, "凭证生成器", kGenerator},
    {},
};

// The joined list needs static storage of its own, because kMenu refers to it for as long as the
// menu is used.
constexpr auto kSetupMenu = JoinMenuItems(kAccounts, kGroups, kClasses, kTools, kVouchers);

constexpr MenuItem kMenu[] = {{0, "设置(&S)", kSetupMenu}};

}  // namespace

std::span<const MenuItem> ProjectLedgerMenu() {
    return kMenu;
}
