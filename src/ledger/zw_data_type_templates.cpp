// The ledger's documents as its template list shows them, in order. A row is registered once the
// application has set the maker of its module's document (CZwDataType::SetTemplateMaker).
#include "ledger/zw_data_type.h"

namespace {

constexpr LedgerTemplateRow kTemplateRows[] = {
    // module, copy flag, name, title, no new, icon, permission, asset frame
    {100, 0, "记账凭证", "记账凭证", 0, 636, "0114", false},
    {101, 1, "记账凭证汇总表", "记账凭证汇总表", 1, 637, "0115", false},
    {102, 0, "会计账簿", "", 1, 633, "0101", false},
    {107, 1, "分类账记录搜索", "搜索分类账记录", 1, 634, "0107", false},
    {106, 0, "账簿余额及发生额表", "账簿余额及发生额表", 1, 630, "0106", false},
    {108, 1, "利息计算表", "浏览或打印利息计算表", 1, 632, "0108", false},
    {110, 1, "会计账簿与相关账簿余额对照表", "会计账簿与相关账簿余额对照表", 1, 623, "0106", false},
    {109, 1, "账户表", "浏览或打印账户表", 1, 608, "0109", false},
    {111, 1, "固定资产卡片", "", 1, 674, "0129", true},
};

}  // namespace

std::span<const LedgerTemplateRow> CZwDataType::TemplateRows() {
    return kTemplateRows;
}
