// The ledger's tables of a year file and the rows a new file starts with.
#include <numeric>
#include <utility>
#include <vector>

#include "core/print_setting.h"
#include "core/var_table.h"
#include "ledger/ledger_schema.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"

namespace {

// The ledger's forms whose print settings a new file takes from the defaults.
constexpr int kFirstLedgerForm = 100;
constexpr int kLedgerFormCount = 10;

}  // namespace

void CZwDataType::CreateTables(CDaoDatabase* db) {
    UpdateLedgerSchema(db);
    for (const TableMaker& maker : m_TableMakers)
        maker(*db);
}

void CZwDataType::AddTableMaker(TableMaker maker) {
    m_TableMakers.push_back(std::move(maker));
}

void CZwDataType::InsertDefaultRows(CDaoDatabase* db, int /*year*/) {
    platform::Transaction work(*db);
    CKwVarTable variables;
    variables.nSoft = kModule;
    variables.nNo = 0;
    GetDefaultVariables(variables);
    variables.Save(db);
    std::vector<int> forms(kLedgerFormCount);
    std::iota(forms.begin(), forms.end(), kFirstLedgerForm);
    DeletePrintSettings(db, forms);
    work.commit();
}
