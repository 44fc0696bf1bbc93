#include "projects/ck_type.h"

#include <algorithm>
#include <iterator>

#include "core/root_app.h"
#include "forms/kw_doc_template.h"
#include "projects/ck_book_view.h"
#include "projects/ck_convert.h"
#include "projects/ck_fse_doc.h"
#include "projects/ck_rpt_view.h"
#include "projects/ck_setup_menu.h"
#include "projects/ck_view.h"
#include "res/ledger_ids.h"

namespace {

constexpr std::pair<const char*, const char*> kRights[] = {{"40", "数据转换"}, {"41", "数据报出载入"}};

// The voucher's project and unit breakdown follows the voucher: operator numbers, deletion, review.
struct RelatedPm {
    std::string_view key;
    const char* fields;
};
constexpr RelatedPm kRelated[] = {
    {"OPR", "OPNO"},
    {"CERDIR_DELETE", "TT,Cer"},
    {"CERDIR_UPDATE_MK", "TT,Cer,Mk"},
};

// Module numbers stay those of the ledger's rows, so forms and settings stored under them still apply.
constexpr LedgerTemplateRow kCkTemplateRows[] = {
    // module, copy flag, name, title, no new, icon, permission, asset frame
    {100, 0, "记账凭证", "记账凭证", 0, 636, "0114", false},
    {101, 1, "记账凭证汇总表", "记账凭证汇总表", 1, 637, "0115", false},
    {102, 0, "分类账", "", 1, 633, "0101", false},
    {260, 0, "项目、单位明细账", "", 1, 671, "0101", false},
    {107, 1, "分类账记录搜索", "搜索分类账记录", 1, 634, "0107", false},
    {106, 0, "余额及发生额表", "", 1, 630, "0106", false},
    {261, 1, "项目、单位明细表", "提供各种分项目、单位报表", 1, 669, "0106", false},
    {108, 1, "利息计算表", "浏览或打印利息计算表", 1, 632, "0108", false},
    {110, 1, "会计账簿与相关账簿余额对照表", "会计账簿与相关账簿余额对照表", 1, 623, "0106", false},
    {109, 1, "账户表", "浏览或打印账户表", 1, 608, "0109", false},
    {111, 1, "固定资产卡片", "", 1, 674, "0129", true},
};

// The kinds shown in the project frame, whose set-up menu is the module's own.
constexpr int kProjectFramed[] = {100, 101, 102, 260, 107, 106, 261, 108};

const CCkParamList& defaultParams() {
    static const CCkParamList defaults = [] {
        CCkParamList list;
        list.SetDefaultParams();
        return list;
    }();
    return defaults;
}

}  // namespace

CCkType::CCkType() {
    m_Params.SetDefaultParams();
}

void CCkType::RegisterTemplates() {
    constexpr int kVoucher = 100;
    SetTemplateMaker(kVoucher, MakeCkVoucherTemplate);
    SetTemplateMaker(261, MakeCkRptTemplate);
    SetTemplateMaker(106, MakeCkFseTemplate);
    SetTemplateMaker(260, MakeCkBookTemplate);
    CZwDataType::RegisterTemplates();
}

std::span<const LedgerTemplateRow> CCkType::RegisteredRows() const {
    return kCkTemplateRows;
}

void CCkType::CreateTables(CDaoDatabase* db) {
    // A new year file has no ledger tables yet: its parameters are read at the next log-on.
    if (TableExists(db, "Subt")) m_Params.LoadParams(db);
    CZwDataType::CreateTables(db);
}

void CCkType::GetRightList(std::vector<std::string>& codes, std::vector<std::string>& names) {
    CZwDataType::GetRightList(codes, names);
    for (const auto& [code, name] : kRights) {
        codes.emplace_back(code);
        names.emplace_back(name);
    }
}

void CCkType::GetTableList(std::string_view kind, std::vector<std::string>& tables,
                           std::vector<std::string>& columns) {
    CZwDataType::GetTableList(kind, tables, columns);
    for (const RelatedPm& related : kRelated) {
        if (related.key != kind) continue;
        tables.emplace_back("PM");
        columns.emplace_back(related.fields);
    }
}

void CCkType::GetDefaultPrintSetting(int form, const std::string& mode, CPrintSetting& setting) {
    // The project and unit detail ledger prints as the ledger's account books do.
    constexpr int kProjectLedger = 260;
    constexpr int kBooks = 102;
    CZwDataType::GetDefaultPrintSetting(form == kProjectLedger ? kBooks : form, mode, setting);
}

void CCkType::CopyFromYear(int kind, int group, CDaoDatabase* source, CDaoDatabase* target,
                           CStatusText* status) {
    CZwDataType::CopyFromYear(kind, group, source, target, status);
    constexpr int kAccounts = 0;
    // The project and unit openings go with the accounts' balances (会计账余额), whose P0 sums they
    // make up, never without them.
    constexpr int kBalances = 4;
    switch (kind * 100 + group) {
        case kAccounts:
            CopyProjectSubjectsFromYear(source, target);
            CopyUnitsFromYear(source, target);
            break;
        case kBalances:
            CarryProjectUnitBalances(source, target, status);
            break;
        default:
            break;
    }
}

std::span<const MenuItem> CCkType::ModuleMenuItems() const {
    return ProjectLedgerMenu();
}

std::span<const MenuItem> CCkType::TemplateMenuItems(const CKwDocTemplate& docTemplate) const {
    if (docTemplate.GetResourceId() == res::kMenuLedger &&
        std::ranges::find(kProjectFramed, docTemplate.GetModule()) != std::end(kProjectFramed))
        return ModuleMenuItems();
    return CZwDataType::TemplateMenuItems(docTemplate);
}

CCkType* GetCkType() {
    CRootApp* app = CRootApp::Instance();
    return app ? dynamic_cast<CCkType*>(app->FindDataTypeByIndex(CZwDataType::kModule)) : nullptr;
}

const CCkParamList& CkParams() {
    const CCkType* type = GetCkType();
    return type ? type->Params() : defaultParams();
}

CCkParamList StoredCkParams(CDaoDatabase* db) {
    CCkParamList stored;
    stored.LoadParams(db);
    CCkType* type = GetCkType();
    const CDaoDatabase* open = type ? CRootApp::Instance()->GetDataFile().GetDatabase() : nullptr;
    if (type && (!open || open->name() == db->name())) type->Params() = stored;
    return stored;
}

int GetCkParam(int item) {
    return CkParams().Param(item);
}

int GetProjectLevelLength(int kind, int level) {
    return CkParams().LevelLength(kind, level);
}

int GetProjectCodeLength(int kind, int level) {
    return CkParams().CodeLength(kind, level);
}

int GetProjectCodeLevel(const std::string& code) {
    return CkParams().CodeLevel(code);
}
