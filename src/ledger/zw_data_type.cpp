// The ledger module type: registration, the lists it adds to the framework's, its formula functions and
// its set-up menu. Schema, print defaults, copying, calendar and exchange are in zw_data_type_*.cpp.
#include "ledger/zw_data_type.h"

#include <QMenu>
#include <memory>
#include <utility>

#include "core/root_app.h"
#include "core/var_table.h"
#include "forms/acc_calc.h"
#include "forms/kw_doc_template.h"
#include "ledger/ledger_fetch.h"
#include "ledger/ledger_setup_menu.h"
#include "res/ledger_ids.h"
#include "shell/menu_builder.h"

namespace {

template <typename Pairs, typename Codes>
void Append(const Pairs& pairs, Codes& codes, std::vector<std::string>& names) {
    for (const auto& [code, name] : pairs) {
        codes.emplace_back(code);
        names.emplace_back(name);
    }
}

// Rights by two-digit item; the permission codes are "01" followed by the item.
constexpr std::pair<const char*, const char*> kRights[] = {
    {"01", "会计账簿"},
    {"06", "账簿余额及发生额表"},
    {"07", "分类账记录搜索"},
    {"08", "利息表计算"},
    {"09", "会计科目查询、打印"},
    {"11", "会计科目设置"},
    {"12", "年初会计科目余额"},
    {"14", "凭证查询"},
    {"15", "凭证汇总"},
    {"16", "凭证制作"},
    {"17", "凭证复核登账"},
    {"18", "取消凭证复核"},
    {"19", "结账"},
    {"20", "凭证分类设置"},
    {"32", "分录类型"},
    {"21", "凭证分录模板引用"},
    {"22", "凭证分录模板设置"},
    {"23", "分录模板变量表"},
    {"24", "结转汇兑损益"},
    {"25", "用凭证生成器生成凭证"},
    {"26", "设置凭证生成器的数据源文件"},
    {"27", "设置凭证生成器的数据关联"},
    {"28", "选择在使用凭证生成器"},
    {"29", "固定资产卡片查询"},
    {"30", "固定资产卡片编辑"},
    {"31", "计提固定资产折旧"},
};

// With the currency right, the catalogue rights of the inventory file the generator reads (the
// inventory program's modules 7 and 8): warehouses, stock items, partners.
constexpr std::pair<const char*, const char*> kPermissionGroups[] = {
    {"0002", "外币账户设置"}, {"0701", "存货存放仓库目录"}, {"0702", "存货目录"}, {"0801", "往来客户目录"}};

// Operations the ledger logs under the application's own module 0.
constexpr std::pair<int, const char*> kCommonOperations[] = {{20, "外币账户设置"}, {21, "变量表"}};

// The ledger's logged operations; the log writes them as codes 100 + number.
constexpr std::pair<int, const char*> kOperations[] = {
    {0, "会计科目设置"},
    {1, "会计科目年初余额"},
    {2, "凭证分类设置"},
    {3, "分录模板"},
    {4, "结账"},
    {5, "记账凭证操作"},
    {6, "结转汇兑损益"},
    {7, "分录模板变量表"},
    {8, "用凭证生成器生成凭证"},
    {9, "设置凭证生成器的数据源文件"},
    {10, "设置凭证生成器的数据关联"},
    {11, "选择在使用凭证生成器"},
};

// Voucher headers and lines name their operators.
constexpr std::pair<const char*, const char*> kOperatorColumns[] = {
    {"cerdir", "opp"}, {"cerdir", "opn"}, {"P0", "opno"}};
// What a generated voucher booked follows its number through class renames, and a voucher deleted
// from the list lets go of it.
constexpr std::pair<const char*, const char*> kBookedDocuments[] = {{"PzMakerBooked", "TT,CER"}};

struct DefaultVariable {
    const char* name;
    const char* expression;
    const char* note;
    int type;  // 5 text, 4 number
};

constexpr DefaultVariable kDefaultVariables[] = {
    {"#z", "zw()", "当前账务数据文件名", 5},
    {"#n", "pzt(0)", "凭证年", 4},
    {"#y", "pzt(1)", "凭证月", 4},
};

constexpr char kTabLabel[] = "复式账";

}  // namespace

CZwDataType::CZwDataType() : CFormDataType(kModule, res::kMenuLedger) {
    SetCalculationRunHook([](CCaculateChild& calculator) -> std::shared_ptr<void> {
        return std::make_shared<LedgerFetchBatch>(calculator);
    });
}

CZwDataType::~CZwDataType() = default;

void CZwDataType::SetTemplateMaker(int module, TemplateMaker maker) {
    m_TemplateMakers[module] = std::move(maker);
}

void CZwDataType::SetVoucherExchange(std::unique_ptr<CZwVoucherTextExchange> exchange) {
    m_pVoucherExchange = std::move(exchange);
}

void CZwDataType::RegisterTemplates() {
    m_nIndex = kModule;
    m_strLabel = kTabLabel;
    m_nResourceId = res::kMenuLedger;
    // The template list shows the documents that exist; the others join as their makers are set.
    for (const LedgerTemplateRow& row : RegisteredRows()) {
        const auto maker = m_TemplateMakers.find(row.module);
        if (maker == m_TemplateMakers.end() || !maker->second) continue;
        std::unique_ptr<CKwDocTemplate> made = maker->second(row);
        if (!made) continue;
        CKwDocTemplate& added = AddDocTemplate(std::move(made));
        added.AddFormItem(0, std::string(row.name), std::string(row.title), row.noNew,
                          std::string(row.permission), row.icon);
    }
    CFormDataType::RegisterTemplates();
}

void CZwDataType::GetRightList(std::vector<std::string>& codes, std::vector<std::string>& names) {
    Append(kRights, codes, names);
}

void CZwDataType::GetPermissionGroups(std::vector<std::string>& codes, std::vector<std::string>& names) {
    Append(kPermissionGroups, codes, names);
}

void CZwDataType::GetTableList(std::string_view kind, std::vector<std::string>& tables,
                               std::vector<std::string>& columns) {
    if (kind == "OPR") Append(kOperatorColumns, tables, columns);
    if (kind == "CERDIR_UPDATE_CER") Append(kBookedDocuments, tables, columns);
}

void CZwDataType::GetCommonOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) {
    Append(kCommonOperations, numbers, names);
}

void CZwDataType::GetOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) {
    Append(kOperations, numbers, names);
}

void CZwDataType::GetDefaultVariables(CKwVarTable& table) {
    for (const DefaultVariable& variable : kDefaultVariables)
        table.m_vars.push_back({variable.name, variable.expression, variable.type, variable.note});
}

int CZwDataType::EvaluateFunction(CCaculate* calculator, const std::string& name,
                                  const std::string& arguments, std::string& result, int& type) {
    return EvaluateLedgerFunction(calculator, name, arguments, result, type);
}

std::span<const MenuItem> CZwDataType::ModuleMenuItems() const {
    return LedgerMenu();
}

std::span<const MenuItem> CZwDataType::TemplateMenuItems(const CKwDocTemplate& docTemplate) const {
    return docTemplate.GetResourceId() == res::kMenuLedger ? LedgerMenu()
                                                           : CFormDataType::TemplateMenuItems(docTemplate);
}

// The forms type makes the menu from ModuleMenuItems; where it makes none, the ledger makes its own.
QMenu* CZwDataType::GetModuleMenu() {
    if (QMenu* menu = CFormDataType::GetModuleMenu()) return menu;
    if (!m_pSetupMenu) {
        const std::span<const MenuItem> bar = ModuleMenuItems();
        if (bar.empty() || bar.front().popup.empty()) return nullptr;
        m_pSetupMenu = std::make_unique<QMenu>();
        AppendMenuItems(*m_pSetupMenu, bar.front().popup);
    }
    return m_pSetupMenu.get();
}

CDaoDatabase* CZwDataType::YearDatabase() const {
    const CRootApp* app = CRootApp::Instance();
    return app ? app->GetYearDatabase() : nullptr;
}
