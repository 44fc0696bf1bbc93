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
    bool saved = false;
    const VarTableSave save = [db, &stored, &saved](const CKwVarTable& table) {
        CKwVarTable edited = table;
        edited.nSoft = stored.nSoft;
        edited.nNo = stored.nNo;
        edited.SaveOver(db, stored);
        saved = true;
    };
    const std::optional<CKwVarTable> edited = edit(stored, save);
    if (!edited || *edited == stored) return false;
    // An editor whose OK saved the table has written it over what was loaded: a second save would
    // take its own rows for another operator's.
    if (!saved) save(*edited);
    CKwOpLog(CZwDataType::kModule, kTemplateVariablesOperation, "修改分录模板变量表");
    return true;
}
