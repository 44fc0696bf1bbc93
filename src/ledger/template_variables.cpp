#include "ledger/template_variables.h"

#include "core/code_moves.h"
#include "core/op_log.h"
#include "core/read_state.h"
#include "core/store_refusal.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"
#include "platform/prompt.h"

namespace {

constexpr int kTemplateVariablesOperation = 7;

// The expressions typed at `typedAt` with their codes carried where the changes since took them, and
// the table as loaded alike (the change rewrote the stored rows so). Answers the carried variables'
// names; a code deleted since refuses, once.
std::string FollowTypedCodes(CDaoDatabase* db, CKwVarTable& edited, CKwVarTable& loaded,
                             code_moves::Step& typedAt) {
    const code_moves::Since since(db, typedAt);
    std::vector<std::string> gone;
    std::string carried;
    for (CKwVar& var : loaded.m_vars) {
        std::vector<std::string> storedGone;
        var.m_strExp = since.FollowText(var.m_strExp, code_refs::TextSyntax::variable, typedAt, storedGone);
    }
    for (CKwVar& var : edited.m_vars) {
        std::vector<std::string> varGone;
        std::string now = since.FollowText(var.m_strExp, code_refs::TextSyntax::variable, typedAt, varGone);
        for (const std::string& code : varGone)
            gone.push_back("变量" + var.m_strName + "中的" + code);
        if (now == var.m_strExp) continue;
        carried += (carried.empty() ? "" : "、") + var.m_strName;
        var.m_strExp = std::move(now);
    }
    // Told once: the next OK stores the expressions as they stand then.
    typedAt = since.Last();
    if (!gone.empty()) {
        std::string told;
        for (const std::string& code : gone)
            told += code + "已被其他操作员删除，";
        throw StoreRefusal(told + "请核对后再按“确认”。");
    }
    return carried;
}

}  // namespace

bool EditTemplateVariables(CDaoDatabase* db, const VarTableEditor& edit) {
    CKwVarTable stored;
    stored.nSoft = CZwDataType::kModule;
    stored.nNo = 0;
    code_moves::Step typedAt = 0;
    {
        // The step and the rows are one state of the file: a change landing between two reads would
        // be shown, yet taken at the save for one made after.
        std::optional<OneReadState> reading;
        if (db) reading.emplace(*db);
        typedAt = code_moves::Latest(db);
        stored.Load(db);
    }
    bool saved = false;
    const VarTableSave save = [db, &stored, &saved, &typedAt](const CKwVarTable& table) {
        CKwVarTable edited = table;
        edited.nSoft = stored.nSoft;
        edited.nNo = stored.nNo;
        std::string carried;
        {
            // The codes are followed under the write lock the save takes: no change comes in between.
            platform::Transaction unit(*db);
            carried = FollowTypedCodes(db, edited, stored, typedAt);
            edited.SaveOver(db, stored);
            unit.commit();
        }
        saved = true;
        if (!carried.empty())
            platform::prompt().message(
                "其他操作员修改了变量" + carried + "中的代码，已随之按新的代码存盘，请核对。",
                platform::Icon::Information);
    };
    const std::optional<CKwVarTable> edited = edit(stored, save);
    if (!edited || *edited == stored) return false;
    // An editor whose OK saved the table has written it over what was loaded: a second save would
    // take its own rows for another operator's.
    if (!saved) save(*edited);
    CKwOpLog(CZwDataType::kModule, kTemplateVariablesOperation, "修改分录模板变量表");
    return true;
}
