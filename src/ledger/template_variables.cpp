#include "ledger/template_variables.h"

#include "core/op_log.h"
#include "ledger/zw_data_type.h"

namespace {

constexpr int kTemplateVariablesOperation = 7;

}  // namespace

bool EditTemplateVariables(CDaoDatabase* db, const VarTableEditor& edit) {
    CKwVarTable stored;
    stored.nSoft = CZwDataType::kModule;
    stored.nNo = 0;
    stored.Load(db);
    std::optional<CKwVarTable> edited = edit(stored);
    if (!edited || *edited == stored) return false;
    edited->nSoft = stored.nSoft;
    edited->nNo = stored.nNo;
    edited->Save(db);
    CKwOpLog(CZwDataType::kModule, kTemplateVariablesOperation, "修改分录模板变量表");
    return true;
}
