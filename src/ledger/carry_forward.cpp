/*
 * Moves accounts, closing balances and exchange rates from one year's database into the next and
 * reports what does not fit afterwards. The three carry functions read the old file and write the
 * new one inside a transaction that is committed at the end, so an exception on the way undoes the
 * step. Accounts must be carried before balances, because carryBalance writes just to codes found
 * in the new chart. OpeningsNotice changes nothing and compares the result with the old year, so
 * it belongs after the others.
 */
#include "ledger/carry_forward.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/code_record.h"
#include "core/data_access.h"
#include "core/fixed_text.h"
#include "core/table_copy.h"
#include "ledger/account_subject.h"
#include "platform/sql_quote.h"

namespace {

using platform::sqlQuote;

// The callback is optional and defaults to empty; calling an empty std::function would throw.
void tell(const CarryProgress& progress, const std::string& text) {
    if (progress) progress(text);
}

// Adapter for the table copy, which passes its callback a plain pointer. `context` must point to a
// CarryProgress that outlives the copy.
void copyStatus(void* context, const std::string& keyText) {
    tell(*static_cast<CarryProgress*>(context), keyText);
}

// The first business day of month 1 from the calendar (SysCsTab group 4, item 1), "" when not set.
std::string firstBusinessDay(CDaoDatabase* db) {
    return GetSqlText(db, "Select Rtrim(CsVal) From SysCsTab Where Cs=4 And CsN=1");
}

// The new file's calendar comes first, then the old one's. With neither set, 2024 gives
// "20240101".
std::string openingDate(CDaoDatabase* oldDb, CDaoDatabase* newDb, int openYear) {
    std::string date = firstBusinessDay(newDb);
    if (date.empty()) date = firstBusinessDay(oldDb);
    if (date.empty()) date = std::to_string(openYear) + "0101";
    return date;
}

// One account's net sums, with debits positive and credits negative.
struct Balance {
    std::string code;
    double amount = 0;
    double quantity = 0;
};

std::vector<Balance> closingBalances(CDaoDatabase* oldDb, const std::string& lineTable) {
    std::vector<Balance> out;
    // The sum runs over the old year's own opening rows too, since carryBalance writes them with
    // the same mark '4'. An account without rows of that mark yields no entry.
    platform::Statement st(
        *oldDb, "Select Rtrim(KNo),Sum(f*My),Sum(f*Nu) From " + lineTable + " Where mk='4' Group By KNo");
    while (st.step())
        out.push_back({st.text(0), st.real(1), st.real(2)});
    return out;
}

void carryBalance(CDaoDatabase* newDb, const CZwSubt& subject, const Balance& b, const std::string& date) {
    const std::string code = sqlQuote(b.code);
    // The hyphen before the wildcard limits the match to sub-accounts: "1001-*" finds "1001-1" but
    // not "10011". A leaf thus counts 1, and an account with one sub-account counts 2.
    const std::string below = sqlQuote(b.code + "-*");
    // Only a leaf of the new chart takes the balance; a summary account there would double it.
    if (GetSqlLong(newDb, "Select Count(*) From " + subject.SubjectTable() + " Where KNo=" + code +
                              " Or KNo Like " + below) != 1)
        return;
    // Rows without a voucher number are the openings. They are deleted before the zero test below,
    // so that on a repeated run an account whose balance has become zero loses its earlier
    // opening.
    newDb->execute("Delete From " + subject.LineTable() + " Where (Cer='' Or Cer Is Null) And KNo=" + code,
                   platform::dbFailOnError);
    // Both figures must vanish to skip the row; a quantity whose amount is zero is still carried.
    if (std::fabs(b.quantity) + std::fabs(b.amount) <= 0.000001) return;
    // F is fixed at 1 and the amount keeps its sign: a credit balance of 500 is stored as -500.00,
    // and Sum(F*MY) still comes out right.
    newDb->execute("Insert Into " + subject.LineTable() +
                       "(TT,T,CER,RN,MRY,KNO,OPNO,F,MY,NU,MK,LY,bz) Values('01'," + sqlQuote(date) +
                       ",'',0,'上年结转'," + code + ",'',1," + FixedText(b.amount, 2) + "," +
                       FixedText(b.quantity, 6) + ",'4','0','0')",
                   platform::dbFailOnError);
}

}  // namespace

void ZwCarryAccounts(int mode, CDaoDatabase* oldDb, CDaoDatabase* newDb, const CarryProgress& progress) {
    const CZwSubt subject(mode);
    platform::Transaction work(*newDb);
    // Without ledger lines the table is copied as a whole; once lines exist, accounts are inserted
    // one at a time through the record class.
    if (GetSqlLong(newDb, "Select Count(*) From " + subject.LineTable()) == 0) {
        // The copy takes a non-const pointer as context, hence this local copy of the const
        // callback.
        CarryProgress status = progress;
        // A copy that fails leaves the new chart untouched; the transfer hears why, with the engine's
        // code, so that a full disk or a lock stops the rest of it.
        if (!CopyTableRowsOrThrow(oldDb, newDb, subject.SubjectTable(), {"KNo"}, copyStatus, &status))
            throw platform::SqlError("结转会计科目失败：数据表“" + subject.SubjectTable() + "”不存在！",
                                     "copy " + subject.SubjectTable());
    } else {
        CZwSubt reader(mode);
        CKwDataArray accounts;
        // Ordering by code brings "1001" before "1001-1", so an upper account is inserted ahead of
        // those below it.
        reader.LoadAll(oldDb, accounts, scopeSubtree, "", "Order By KNO");
        for (int i = 0; i < accounts.GetSize(); ++i) {
            tell(progress, "结转会计科目：" + accounts[i].GetCode());
            accounts[i].Insert(newDb, false);
        }
    }
    work.commit();
}

void ZwCarryBalances(int mode, CDaoDatabase* oldDb, CDaoDatabase* newDb, int openYear,
                     const CarryProgress& progress) {
    const CZwSubt subject(mode);
    const std::string date = openingDate(oldDb, newDb, openYear);
    // The old year is read in full before the transaction opens. An account absent from this list
    // keeps the openings it has in the new file.
    const std::vector<Balance> balances = closingBalances(oldDb, subject.LineTable());
    platform::Transaction work(*newDb);
    for (const Balance& b : balances) {
        tell(progress, "结转分类账余额：" + b.code);
        carryBalance(newDb, subject, b, date);
    }
    work.commit();
}

namespace {

std::set<std::string> CodesOf(CDaoDatabase* db, const char* table) {
    std::set<std::string> codes;
    // A missing table gives an empty set, so GoneBreakdowns then treats all codes of that kind as
    // gone.
    if (!TableExists(db, table)) return codes;
    for (platform::Statement row(*db, std::string("Select Rtrim(KNo) From ") + table); row.step();)
        codes.insert(row.text(0));
    return codes;
}

// The projects and units of the new year's breakdown openings that the old year no longer has (a
// project or unit renamed there after an earlier carry), each with its amount.
std::string GoneBreakdowns(CDaoDatabase* oldDb, CDaoDatabase* newDb) {
    constexpr double kCent = 0.005;
    if (!TableExists(newDb, "PM")) return {};
    struct Column {
        const char* column;
        const char* kind;
        std::set<std::string> known;
    };
    // Both project columns are checked against the same table, the unit column against its own.
    Column columns[] = {{"KNO0", "项目", CodesOf(oldDb, "PRG")},
                        {"KNO1", "项目", CodesOf(oldDb, "PRG")},
                        {"DW", "单位", CodesOf(oldDb, "CKDW")}};
    std::string gone;
    for (const Column& c : columns) {
        platform::Statement row(*newDb, std::string("Select Rtrim(") + c.column +
                                            "),Sum(F*MY) From PM Where JC='0' "
                                            "And (Cer='' Or Cer Is Null) And Rtrim(" +
                                            c.column + ")<>'' Group By Rtrim(" + c.column + ")");
        // The test is on the net amount per code, so openings of 100 debit and 100 credit cancel
        // out and are not listed. Half a cent is the limit below which a sum would print as 0.00.
        while (row.step())
            if (std::fabs(row.real(1)) >= kCent && !c.known.contains(row.text(0)))
                gone += "\n" + std::string(c.kind) + row.text(0) + "  " + FixedText(row.real(1), 2);
    }
    return gone.empty() ? gone : "下列项目、单位上年度已没有，新年度仍有其期初余额（借方为正）：" + gone;
}

}  // namespace

std::string OpeningsNotice(CDaoDatabase* oldDb, CDaoDatabase* newDb) {
    constexpr double kCent = 0.005;
    const CZwSubt subject(CZwSubt::ledgerMode);
    std::set<std::string> oldCodes;
    for (platform::Statement codes(*oldDb, "Select Rtrim(KNo) From " + subject.SubjectTable()); codes.step();)
        oldCodes.insert(codes.text(0));
    std::string gone;
    double total = 0;
    platform::Statement openings(*newDb, "Select Rtrim(KNo),Sum(F*MY) From " + subject.LineTable() +
                                             " Where Cer='' Or Cer Is Null Group By Rtrim(KNo)");
    while (openings.step()) {
        const double amount = openings.real(1);
        // Added before the filter: the balance check needs all openings, not just those of
        // accounts that are gone.
        total += amount;
        if (std::fabs(amount) >= kCent && !oldCodes.contains(openings.text(0)))
            gone += "\n" + openings.text(0) + "  " + FixedText(amount, 2);
    }
    std::string text;
    if (!gone.empty()) text = "下列科目上年度已没有，新年度仍有其期初余额（借方为正）：" + gone;
    if (const std::string breakdowns = GoneBreakdowns(oldDb, newDb); !breakdowns.empty())
        text += (text.empty() ? "" : "\n") + breakdowns;
    // A positive remainder means too much debit. Debits of 1000.00 against credits of 999.50 leave
    // 0.50, reported on the debit side.
    if (std::fabs(total) >= kCent)
        text += (text.empty() ? "" : "\n") + std::string("新年度的期初余额借贷不平衡，") +
                (total > 0 ? "借方" : "贷方") + "多出" + FixedText(std::fabs(total), 2) + "！";
    return text;
}

void ZwCarryExchangeRates(CDaoDatabase* oldDb, CDaoDatabase* newDb, const CarryProgress& progress) {
    struct Latest {
        std::string currency, date;
    };
    std::vector<Latest> latest;
    {
        // The block closes this query before the writing starts. It gives the latest date per
        // currency, and the amounts of that date are fetched one by one below.
        platform::Statement st(*oldDb, "Select Rtrim(WNo),Rtrim(Max(T)) From Wbr Group By WNo");
        while (st.step())
            latest.push_back({st.text(0), st.text(1)});
    }
    platform::Transaction work(*newDb);
    for (const Latest& l : latest) {
        tell(progress, "结转外币汇率：" + l.currency);
        const std::string wno = sqlQuote(l.currency);
        const std::string t = sqlQuote(l.date);
        if (GetSqlLong(newDb, "Select Count(*) From Wbt Where WNo=" + wno) <= 0) continue;
        platform::Statement rate(*oldDb, "Select My1,My2 From Wbr Where WNo=" + wno + " And T=" + t);
        if (!rate.step()) continue;
        // Replacing the row of the same date lets the step run again without duplicates; rates of
        // other dates in the new file stay.
        newDb->execute("Delete From Wbr Where WNo=" + wno + " And T=" + t, platform::dbFailOnError);
        newDb->execute("Insert Into Wbr(WNO,T,MY1,MY2) Values(" + wno + "," + t + "," +
                           FixedText(rate.real(0), 6) + "," + FixedText(rate.real(1), 6) + ")",
                       platform::dbFailOnError);
    }
    work.commit();
}
