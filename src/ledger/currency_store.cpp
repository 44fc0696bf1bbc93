/*
 * Reads and writes the currency table Wbt and the rate table Wbr. Each changing function opens a
 * transaction, checks, writes and commits last, so an early return or an exception leaves the
 * tables as they were. Where a window passes the record it had loaded, the stored row is first
 * read again and compared, and a difference is refused with a sentence for the user. The lookups
 * at the end turn a code or date back into a list row.
 */
#include "ledger/currency_store.h"

#include <cmath>

#include "core/fixed_text.h"
#include "core/loaded_copy.h"
#include "core/text_basics.h"
#include "ledger/account_subject.h"
#include "platform/refusable_write.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"

namespace {

using platform::sqlQuote;

// The result goes into the SQL text unquoted, as a number.
std::string twoDecimals(double value) {
    return FixedText(value, 2);
}

// Starts at From so that one key text serves a Select of fields, a Select Count(*) and a Delete.
// The uniqueness count and the reads therefore use the same condition.
std::string currencyKey(const std::string& code) {
    return "From Wbt Where WNO=" + sqlQuote(code);
}

std::string rateKey(const std::string& code, const std::string& date) {
    return "From Wbr Where WNO=" + sqlQuote(code) + " And T=" + sqlQuote(date);
}

// Writes one row and keeps it only when exactly one row then carries its key. Deny-write keeps
// another program on the same file from adding the same key between the write and the count; a
// write the table refused (an over-long text, say) is a failure too; any other engine failure (a full
// disk, a held lock) leaves as platform::SqlError. The count is the check: it runs in the unit of
// the insert, which the caller holds.
bool uniqueWrite(CDaoDatabase* db, const std::string& statement, const std::string& keyCondition) {
    // The row is already written when the count is taken, so a false result relies on the caller
    // leaving without a commit. Adding 0005 where 0005 exists counts 2, answers false, and the new
    // row is undone with the transaction.
    platform::RequireUnitOfWork(*db, "uniqueWrite");
    if (platform::executeUnlessRefused(*db, statement, platform::dbDenyWrite) < 1) return false;
    return GetSqlLong(db, "Select Count(*) " + keyCondition) < 2;
}

// The account tables that may refer to a currency through FZN.
std::vector<std::string> accountTables(CDaoDatabase* db) {
    // Either table may be absent from a file, and a query on an absent one would fail, so only
    // those present are named.
    std::vector<std::string> tables;
    for (const char* table : {"Subt", "XM"})
        if (TableExists(db, table)) tables.emplace_back(table);
    return tables;
}

// The currency of a foreign-currency account, "" for any other account or an unknown code.
std::string currencyOfAccount(const std::string& account, int mode, CDaoDatabase* db) {
    CZwSubt subject(mode);
    if (account.empty() || !TableExists(db, subject.SubjectTable())) return {};
    subject.SetCode(account);
    // The loaded code is compared again, so that an account other than the one asked for is not
    // taken as a match.
    if (subject.Load(db, scopeSelf, false) != 1 || TrimChars(subject.GetCode(), " ") != account) return {};
    if (TrimChars(subject.m_strValue[CZwSubt::sFz], " ") != "2") return {};
    return TrimChars(subject.m_strValue[CZwSubt::sFzn], " ");
}

}  // namespace

bool CRateRec::operator==(const CRateRec& other) const {
    // Absorbs the tiny differences of floating-point values. Amounts are stored with two decimals,
    // so a real change is at least 0.01 and is still noticed.
    return T == other.T && std::fabs(MY1 - other.MY1) < 0.00001 && std::fabs(MY2 - other.MY2) < 0.00001;
}

bool GetCurrency(const std::string& code, std::string& name, std::string& account, CDaoDatabase* db) {
    name.clear();
    account.clear();
    // Trims the same way as GetCurrencies. The comparison with a record the list had loaded
    // depends on this; otherwise trailing blanks would look like a change.
    platform::Statement row(*db, "Select Trim(NA),Trim(HO) " + currencyKey(code));
    if (!row.step()) return false;
    name = row.text(0);
    account = row.text(1);
    return true;
}

int GetCurrencies(CurrencyList& list, CDaoDatabase* db) {
    // WNO is ordered as text, so codes of equal width also come out in numeric order. Rows are
    // appended; the caller clears the list.
    platform::Statement rows(*db, "Select Trim(WNO),Trim(NA),Trim(HO) From Wbt Order By WNO");
    int count = 0;
    for (; rows.step(); ++count)
        list.push_back({rows.text(0), rows.text(1), rows.text(2)});
    return count;
}

int NextCurrencyCode(CDaoDatabase* db) {
    // The greatest code of an empty table is null, so that case is answered before it is asked
    // for.
    if (GetSqlLong(db, "Select Count(*) From Wbt") == 0) return 1;
    // Val compares the codes as numbers; as text, 9 would rank above 10. Codes 1, 2 and 10 give
    // 11, so gaps are not filled.
    return static_cast<int>(GetSqlLong(db, "Select Max(Val(WNO)) From Wbt")) + 1;
}

bool InsertCurrency(const CStr3Rec& currency, CDaoDatabase* db) {
    platform::Transaction work(*db);
    if (!uniqueWrite(db,
                     "Insert Into Wbt(WNO,NA,HO) Values(" + sqlQuote(currency.code) + "," +
                         sqlQuote(currency.name) + "," + sqlQuote(currency.password) + ")",
                     currencyKey(currency.code)))
        return false;
    work.commit();
    return true;
}

// The rates and the accounts follow a new code in the same unit of work as the currency itself:
// a failure part way would otherwise leave rates and accounts pointing at a code that is gone.
bool UpdateCurrency(const std::string& oldCode, const CStr3Rec& currency, CDaoDatabase* db,
                    const CStr3Rec* loaded, std::string* refusal) {
    const std::string& newCode = currency.code;
    platform::Transaction work(*db);
    // Read again under the write lock: a row gone or changed since the window loaded it is not
    // overwritten, and not told as a taken code either.
    std::string name;
    std::string account;
    // A missing row is refused with or without a loaded copy; changed fields are noticed only when
    // the caller passes one.
    const bool gone = !GetCurrency(oldCode, name, account, db);
    if (gone || (loaded && (name != loaded->name || account != loaded->password))) {
        if (refusal)
            *refusal = StaleRecordText(gone ? LoadedCopy::State::Gone : LoadedCopy::State::Changed,
                                       "代码为" + oldCode + "的外币");
        return false;
    }
    const std::string update = "Update Wbt Set WNO=" + sqlQuote(newCode) + ",NA=" + sqlQuote(currency.name) +
                               ",HO=" + sqlQuote(currency.password) + " Where WNO=" + sqlQuote(oldCode);
    // No refusal text is set here or on the next line; the dialog takes the empty text as a taken
    // code.
    if (platform::executeUnlessRefused(*db, update, platform::dbDenyWrite) < 1) return false;
    // Counted after the update, so the row itself is included. Keeping 0001 counts 1 and passes;
    // changing 0001 to an existing 0002 counts 2, and returning without a commit undoes the
    // update.
    if (GetSqlLong(db, "Select Count(*) " + currencyKey(newCode)) >= 2) return false;
    if (newCode != oldCode) {
        // Failures here must throw rather than pass: the exception skips the commit, so the new
        // code is undone together with the references already moved.
        db->execute("Update Wbr Set WNO=" + sqlQuote(newCode) + " Where WNO=" + sqlQuote(oldCode),
                    platform::dbFailOnError);
        for (const std::string& table : accountTables(db))
            db->execute(
                "Update " + table + " Set FZN=" + sqlQuote(newCode) + " Where FZN=" + sqlQuote(oldCode),
                platform::dbFailOnError);
    }
    work.commit();
    return true;
}

bool DeleteCurrency(const std::string& code, CDaoDatabase* db, const CStr3Rec* loaded, std::string* refusal) {
    platform::Transaction work(*db);
    // The comparison runs inside the transaction that deletes. A caller that passes no loaded
    // record skips it.
    if (loaded) {
        std::string name;
        std::string account;
        const bool gone = !GetCurrency(code, name, account, db);
        if (gone || name != loaded->name || account != loaded->password) {
            if (refusal)
                *refusal = StaleRecordDeleteText(gone ? LoadedCopy::State::Gone : LoadedCopy::State::Changed,
                                                 "代码为" + code + "的外币");
            return false;
        }
    }
    // A single account that refers to the code stops the deletion. The refusal text is left
    // untouched, which lets the caller tell this case from a changed record.
    for (const std::string& table : accountTables(db))
        if (GetSqlLong(db, "Select Count(*) From " + table + " Where FZN=" + sqlQuote(code)) > 0)
            return false;
    // Currency and rates go in one transaction, so no rates are left behind for a code that is
    // gone.
    db->execute("Delete " + currencyKey(code), platform::dbFailOnError);
    db->execute("Delete From Wbr Where WNO=" + sqlQuote(code), platform::dbFailOnError);
    work.commit();
    return true;
}

void ImportCurrency(const std::string& code, CDaoDatabase* source, CDaoDatabase* db) {
    CStr3Rec currency{code, {}, {}};
    // Does nothing when the source has no such code. The result of the insert is not needed: false
    // for an existing code means the currency here stays. The rates in Wbr are not carried over.
    if (GetCurrency(code, currency.name, currency.password, source)) InsertCurrency(currency, db);
}

int GetRates(const std::string& code, RateList& list, CDaoDatabase* db) {
    if (code.empty()) return 0;
    platform::Statement rows(*db,
                             "Select Trim(T),MY1,MY2 From Wbr Where WNO=" + sqlQuote(code) + " Order By T");
    int count = 0;
    for (; rows.step(); ++count)
        list.push_back({rows.text(0), rows.real(1), rows.real(2)});
    return count;
}

// Finds the account's currency, then its latest date not after the one asked for, then that day's
// rate. With rates of 20240101 and 20240601, a request for 20240315 uses 20240101. The dates are
// compared as text, which follows the calendar only because they are written yyyymmdd.
double GetRate(const std::string& date, const std::string& account, int mode, CDaoDatabase* db) {
    const std::string currency = currencyOfAccount(account, mode, db);
    if (currency.empty()) return 0;
    platform::Statement latest(*db, "Select Rtrim(Max(T)),Count(*) From Wbr Where WNO=" + sqlQuote(currency) +
                                        " And T<=" + sqlQuote(date));
    // An aggregate query gives a row even when no rate matches, so the count is what tells that
    // there is none.
    if (!latest.step() || latest.int64(1) < 1) return 0;
    // The rate is home amount by foreign amount: 100 units worth 710 give 7.1. A zero foreign
    // amount answers 0 instead of dividing by it.
    return GetSqlDouble(db, "Select iif(My1=0,0,My2/My1) " + rateKey(currency, latest.text(0)));
}

bool InsertRate(const std::string& code, const CRateRec& rate, CDaoDatabase* db) {
    platform::Transaction work(*db);
    // The key is currency and date together, so the same date may occur under different
    // currencies.
    if (!uniqueWrite(db,
                     "Insert Into Wbr(WNO,T,MY1,MY2) Values(" + sqlQuote(code) + "," + sqlQuote(rate.T) +
                         "," + twoDecimals(rate.MY1) + "," + twoDecimals(rate.MY2) + ")",
                     rateKey(code, rate.T)))
        return false;
    work.commit();
    return true;
}

LoadedCopy::State StoredRateState(const std::string& code, const CRateRec& shown, CDaoDatabase* db) {
    // Looks the row up by the date the window showed, so a rate moved to another date is reported
    // as Gone, not Changed.
    platform::Statement row(*db, "Select Trim(T),MY1,MY2 " + rateKey(code, shown.T));
    if (!row.step()) return LoadedCopy::State::Gone;
    const CRateRec now{row.text(0), row.real(1), row.real(2)};
    return now == shown ? LoadedCopy::State::Same : LoadedCopy::State::Changed;
}

std::string RateWhat(const std::string& code, const std::string& date) {
    return "外币" + code + "在" + date + "的汇率";
}

bool DeleteRate(const std::string& code, const std::string& date, CDaoDatabase* db, const CRateRec* shown,
                std::string* refusal) {
    platform::Transaction work(*db);
    if (shown) {
        // Checked inside the same transaction as the deletion, so that the state compared is the
        // state deleted.
        if (const LoadedCopy::State state = StoredRateState(code, *shown, db);
            state != LoadedCopy::State::Same) {
            if (refusal) *refusal = StaleDeleteText(state, RateWhat(code, date));
            return false;
        }
    }
    // The number of deleted rows is not looked at: without a shown rate, a date that has none
    // still answers true.
    db->execute("Delete " + rateKey(code, date), platform::dbFailOnError);
    work.commit();
    return true;
}

int FindCurrencyRow(const std::string& code, const CurrencyList& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].code == code) return static_cast<int>(i);
    // Row 0 is also the answer for an empty list, so callers check for that before they use it as
    // an index.
    return 0;
}

// Same fallback as for currencies; the rate list's ShowRow ignores the 0 when it has no rows.
int FindRateRow(const std::string& date, const RateList& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].T == date) return static_cast<int>(i);
    return 0;
}
