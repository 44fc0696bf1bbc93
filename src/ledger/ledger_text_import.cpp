/*
 * Adds the currencies, accounts and vouchers of an interchange description to a year file and
 * compares the tables with what was parsed. ImportLedgerText first builds everything in memory;
 * ChartOf condenses the parsed currencies and accounts, together with the file's calendar, into
 * the chart the voucher reader receives. Row counts taken before and after storing are then
 * compared by CheckStored ahead of the commit. UnbalancedOpeningsText is a separate query that
 * reports a difference without throwing.
 */
#include "ledger/ledger_text_import.h"

#include <cmath>
#include <set>
#include <vector>

#include "core/fixed_text.h"
#include "core/month_calendar.h"
#include "ledger/account_subject_text.h"
#include "ledger/currency_text.h"
#include "ledger/interchange_data.h"
#include "shell/interchange_file.h"

namespace {

constexpr int kMonths = 12;

// Takes the accounts and currencies from the parsed lists, not from the tables, because
// ImportLedgerText calls this before it has inserted them.
InterchangeChart ChartOf(const std::vector<CStr3Rec>& currencies, const std::vector<CZwSubt>& subjects,
                         std::string_view description, CDaoDatabase* db) {
    InterchangeChart chart;
    chart.year = static_cast<int>(GetSqlLong(db, "Select PY From SysTab"));
    ReadSubjectStructure(description, chart.widths);
    for (const CStr3Rec& currency : currencies)
        chart.currencies.insert(currency.code);
    for (const CZwSubt& subject : subjects)
        chart.accounts[subject.GetCode()].kind = subject.m_strValue[CZwSubt::sFz];
    // An account that has another below it is no leaf: code 1001-01 is cut at its last dash and
    // clears the flag of 1001. Deeper codes clear only their direct parent, whose own entry clears
    // the next level up.
    for (const auto& [code, account] : chart.accounts) {
        const std::size_t cut = code.rfind('-');
        if (cut != std::string::npos) chart.accounts[code.substr(0, cut)].leaf = false;
    }
    // The calendar the new year file was given from the description, and the months it closes.
    const CKwMonthArray calendar;
    // Twelve entries each, so month m stands at index m-1.
    for (int month = 1; month <= kMonths; ++month) {
        chart.firstDays.push_back(calendar.GetMonthDate(db, month, false));
        chart.lastDays.push_back(calendar.GetMonthDate(db, month, true));
    }
    chart.lastClosedMonth = LastClosedMonth(ReadCalendarSection(IniReadSection(description, "会计月历")));
    return chart;
}

// What the tables hold that an import adds to.
struct TableCounts {
    long currencies = 0, accounts = 0;
    InterchangeCounts vouchers;
};

TableCounts CountTables(CDaoDatabase* db) {
    TableCounts counts;
    counts.currencies = GetSqlLong(db, "Select Count(*) From Wbt");
    counts.accounts = GetSqlLong(db, "Select Count(*) From Subt");
    counts.vouchers.vouchers = GetSqlLong(db, "Select Count(*) From CerDir");
    // Openings share P0 with voucher lines and differ only by an empty or null CER, so the two
    // counts together cover the table once.
    counts.vouchers.lines = GetSqlLong(db, "Select Count(*) From P0 Where CER<>''");
    counts.vouchers.openings = GetSqlLong(db, "Select Count(*) From P0 Where CER='' Or CER Is Null");
    return counts;
}

void Mismatch(const char* what, long stored, long read) {
    throw ledger::InterchangeRefusal("导入后当前年度数据中的" + std::string(what) + "为" +
                                     std::to_string(stored) + "，与读入的" + std::to_string(read) +
                                     "不符，不能导入！");
}

// The rebuilt year holds what was read: as many rows added as were read, every posted voucher balanced
// (a draft may be unbalanced, as the program stores it).
void CheckStored(const TableCounts& before, const TableCounts& read, CDaoDatabase* db) {
    const TableCounts after = CountTables(db);
    const auto check = [](const char* what, long added, long expected) {
        if (added != expected) Mismatch(what, added, expected);
    };
    check("货币数", after.currencies - before.currencies, read.currencies);
    check("科目数", after.accounts - before.accounts, read.accounts);
    check("凭证数", after.vouchers.vouchers - before.vouchers.vouchers, read.vouchers.vouchers);
    check("凭证分录数", after.vouchers.lines - before.vouchers.lines, read.vouchers.lines);
    check("期初余额数", after.vouchers.openings - before.vouchers.openings, read.vouchers.openings);
    // Unlike the counts, this looks at the whole of P0, not just the added rows. F carries the
    // sign, so a balanced voucher sums to zero; the half-cent margin absorbs floating-point
    // residue.
    const long unbalanced =
        GetSqlLong(db,
                   "Select Count(*) From (Select 1 From P0 Where CER<>'' And MK='4' Group By "
                   "TT,CER Having Abs(Sum(F*MY))>0.005)");
    if (unbalanced > 0) Mismatch("借贷不平的凭证数", unbalanced, 0);
}

}  // namespace

void ImportLedgerText(std::string_view description, CZwVoucherTextExchange* vouchers, CDaoDatabase* db) {
    // Currencies before the subjects that name them; balances before vouchers.
    const std::vector<CStr3Rec> currencies = ReadCheckedCurrencies(description);
    std::set<std::string> codes;
    for (const CStr3Rec& currency : currencies)
        codes.insert(currency.code);
    const std::vector<CZwSubt> subjects = ReadCheckedSubjects(description, codes);
    // Stays null without a voucher exchange; the expected voucher, line and opening counts are
    // then zero, and CheckStored refuses if such rows appear.
    std::unique_ptr<CZwVoucherTextImport> voucherFiles;
    if (vouchers)
        voucherFiles = vouchers->ReadImportFiles(description, ChartOf(currencies, subjects, description, db));

    TableCounts read{static_cast<long>(currencies.size()), static_cast<long>(subjects.size()), {}};
    if (voucherFiles) read.vouchers = voucherFiles->Counts();
    const TableCounts before = CountTables(db);
    platform::Transaction work(*db);
    for (const CStr3Rec& currency : currencies)
        InsertCurrency(currency, db);
    // InsertRow works on a temporary copy, which leaves the parsed list untouched.
    for (const CZwSubt& subject : subjects)
        CZwSubt(subject).InsertRow(platform::dbFailOnError, db);
    if (voucherFiles) voucherFiles->Store(db);
    // Must stay before the commit: a mismatch throws, and the uncommitted work leaves the year
    // file without the import.
    CheckStored(before, read, db);
    work.commit();
}

std::string UnbalancedOpeningsText(CDaoDatabase* db) {
    // Rounds each side to whole cents so that the comparison is exact: 1000.10 becomes 100010. MY
    // holds the amount without its side, hence the split by the sign of F.
    const auto sum = [&](const char* side) {
        return std::llround(
            GetSqlDouble(db, std::string("Select Sum(MY) From P0 Where (CER='' Or CER Is Null) "
                                         "And F") +
                                 side) *
            100);
    };
    const long long debit = sum(">0"), credit = sum("<0");
    if (debit == credit) return {};
    const auto text = [](long long cents) { return FixedText(static_cast<double>(cents) / 100, 2); };
    return "导入的年初余额借贷不平：借方合计" + text(debit) + "，贷方合计" + text(credit) +
           "，请在“年初科目余额”中核对。";
}
