#include "ledger/ledger_schema_operator_fill.h"

#include <string>
#include <vector>

#include "platform/database.h"
#include "platform/sql_quote.h"

// This lives beside the schema because the upgrade that adds P0.OPNO needs it, and the voucher module
// builds on the ledger rather than the other way round.
void FillVoucherOperators(CDaoDatabase* db) {
    std::string op = GetSqlText(db, "Select iif(Count(*)>0,Min(OPNO),'') From OPR Where OPNO<>'101'");
    if (op.empty()) return;
    db->execute(
        "Update P0 Set Opno=" + platform::sqlQuote(op) + " Where CER='' And (Opno='' Or Opno Is Null)",
        platform::dbFailOnError);

    struct Header {
        std::string month, number, maker;
    };
    std::vector<Header> headers;
    KW_Dbset set(0, 0, 3, db);
    set.m_strTextName = {"Expr1000", "Expr1001", "Expr1002"};
    for (set.Open("Select Rtrim(TT),Rtrim(CER),Rtrim(OPP) From CerDir"); !set.IsEOF(); set.MoveNext())
        headers.push_back({set.m_strValue[0], set.m_strValue[1], set.m_strValue[2]});
    set.Close();
    for (const auto& header : headers)
        db->execute("Update P0 Set Opno=?1 Where TT=?2 And CER=?3",
                    {header.maker, header.month, header.number});
}
