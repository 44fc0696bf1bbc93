/*
 * Reads, numbers, stores and deletes vouchers: the header in CerDir, the entry lines in P0, and
 * the rows other modules keep under the same month and number. Headers are read through one column
 * list and one row reader, which must stay in step. A new number is a class code followed by
 * digits, and InsertVoucherHead checks that form again before it writes. The functions that write
 * lines or related rows demand a unit of work already open, so that a voucher is changed as a
 * whole; DeleteVoucher opens its own.
 */
#include "vouchers/voucher_store.h"

#include <cmath>
#include <cstdio>

#include "core/code_key.h"
#include "core/data_type.h"
#include "core/fixed_text.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "core/text_basics.h"
#include "ledger/voucher_class.h"
#include "platform/gbk.h"
#include "platform/refusable_write.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"

namespace {

using platform::sqlQuote;

// Counted in GBK bytes, so a Chinese character in the class takes two of the four.
constexpr int kNumberBytes = 4;

std::string voucherKey(const std::string& month, const std::string& number) {
    return "TT=" + sqlQuote(month) + " And CER=" + sqlQuote(number);
}

// The largest number `digits` digits hold: 99 for two.
long largestNumber(int digits) {
    // For three digits the loop reaches 1000, and one less is 999.
    long largest = 1;
    for (int i = 0; i < digits; ++i)
        largest *= 10;
    return largest - 1;
}

// Class "J", 7 and three digits give "J007". A longer number is not cut, so callers compare with
// largestNumber first.
std::string numberOf(const std::string& voucherClass, long n, int digits) {
    std::string text = std::to_string(n);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return voucherClass + text;
}

// The text starts at From, so the caller puts its own column in front. An empty class leaves the
// bare star and takes in the whole month.
std::string classCondition(const std::string& voucherClass, const std::string& month) {
    return " From CerDir Where TT=" + sqlQuote(month) + " And CER Like '" +
           code_key::likeLiteral(voucherClass) + "*'";
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only ASCII letters are folded; the bytes of other characters must be equal.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(prefix[i])) return false;
    }
    return true;
}

// The number's own class: the longest class code it begins with. False when classes exist and
// none begins it; with no classes the whole number is digits.
bool classOfNumber(const std::string& number, CDaoDatabase* db, std::string& voucherClass) {
    std::vector<CStr2Rec> classes;
    voucherClass.clear();
    if (LoadVoucherClasses(classes, db) == 0) return true;
    bool found = false;
    for (const CStr2Rec& c : classes) {
        const std::string code = TrimChars(c.m_strCode, " ");
        // With classes "J" and "JA", the number "JA01" belongs to "JA" in whatever order the two
        // are loaded.
        if (startsWithNoCase(number, code) && (!found || code.size() > voucherClass.size())) {
            // The class is taken from the number in the number's own spelling, so its size is also
            // where the digits start.
            voucherClass = number.substr(0, code.size());
            found = true;
        }
    }
    return found;
}

bool isWellFormed(const std::string& number, CDaoDatabase* db) {
    if (platform::gbkLength(number) != kNumberBytes) return false;
    std::string voucherClass;
    if (!classOfNumber(number, db, voucherClass)) return false;
    // A class that fills all four bytes leaves nothing behind it, and allDigits refuses the empty
    // rest.
    return allDigits(number.substr(voucherClass.size()));
}

// VoucherHeadOfRow reads these columns by position: a column added or moved here must be added or
// moved there too.
const char* const kHeadColumns =
    "Select trim(T),trim(TT),trim(CER),trim(OPP),trim(OPN),trim(LY),Rtrim(MK),Rtrim(bz),PN From CerDir";

std::string fixed(double value, int decimals) {
    return FixedText(value, decimals);  // a point whatever the desktop locale writes
}

// The module types' tables of a key: pairs of a table and its month field, number field and, for
// updates, the field to set.
struct RelatedTable {
    // The valueField is empty when the module type names no third field.
    std::string table, monthField, numberField, valueField;
};

// Asks every data type of the application for its tables under the key and cuts each field list at
// its commas. "TT,CER,MK" would give month field TT, number field CER and value field MK. Without
// an application the result is empty, and the callers then touch no related rows.
std::vector<RelatedTable> relatedTables(const std::string& key) {
    std::vector<RelatedTable> related;
    CRootApp* app = CRootApp::Instance();
    if (!app) return related;
    for (const auto& type : app->GetDataTypes()) {
        std::vector<std::string> tables, fields;
        type->GetTableList(key, tables, fields);
        // The shorter of the two lists sets the end, so a table without a field list is passed
        // over.
        for (std::size_t i = 0; i < tables.size() && i < fields.size(); ++i) {
            const std::string& list = fields[i];
            const std::size_t first = list.find(',');
            // Month and number are both needed to find a voucher's rows. An entry without a comma,
            // or with nothing after it, is dropped rather than used in a wider condition.
            if (first == std::string::npos) continue;
            const std::size_t second = list.find(',', first + 1);
            RelatedTable entry{
                tables[i], list.substr(0, first),
                list.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1),
                second == std::string::npos ? std::string() : list.substr(second + 1)};
            if (entry.numberField.empty()) continue;
            related.push_back(std::move(entry));
        }
    }
    return related;
}

// An entry line from six result columns from `first` on: summary, account, operator, direction,
// amount and quantity.
CPzLine LineFromColumns(platform::Statement& rows, int first) {
    // LoadVoucherLines starts at column 0, LoadMonthVouchers at 1 because the voucher number
    // stands before the line there.
    CPzLine line;
    line.m_strSummary = rows.text(first);
    line.m_strAccount = rows.text(first + 1);
    line.m_strExtra1 = rows.text(first + 2);
    line.m_nDirection = static_cast<std::int32_t>(rows.int64(first + 3));
    line.m_dAmount = rows.real(first + 4);
    line.m_dQuantity = rows.real(first + 5);
    return line;
}

}  // namespace

// The row must come from kHeadColumns, where PN is the last column although it is not the last
// field of the header.
CVoucherHead VoucherHeadOfRow(const platform::Statement& row) {
    CVoucherHead head;
    head.T = row.text(0);
    head.TT = row.text(1);
    head.CER = row.text(2);
    head.OPP = row.text(3);
    head.OPN = row.text(4);
    head.LY = row.text(5);
    head.MK = row.text(6);
    head.bz = row.text(7);
    head.PN = static_cast<std::int32_t>(row.int64(8));
    return head;
}

// Without an application the code is empty.
std::string CurrentOperatorCode() {
    const CRootApp* app = CRootApp::Instance();
    return app ? app->GetDataFile().GetOperatorCode() : std::string();
}

int VoucherDigits(const std::string& voucherClass) {
    // A class of one letter leaves three digits, one Chinese character leaves two, and a class of
    // four bytes leaves none, which the numbering functions answer with an empty number.
    return kNumberBytes - platform::gbkLength(voucherClass);
}

// Continues after the highest number of the class and leaves gaps alone: with J001 and J003 stored
// it gives J004, where FirstFreeVoucherNumber gives J002.
std::string NextVoucherNumber(const std::string& voucherClass, const std::string& month, CDaoDatabase* db) {
    const std::string valid = GetValidVoucherClass(voucherClass, db);
    const int digits = VoucherDigits(valid);
    if (digits < 1) return {};
    // The iif covers a month without vouchers of the class: the highest is then 0 and the first
    // number 1.
    const long highest = GetSqlLong(db, "Select iif(Count(*)>0,Max(Val(Right(CER," + std::to_string(digits) +
                                            "))),0)" + classCondition(valid, month));
    // With three digits 999 is the end; one more would no longer fit the four bytes.
    if (highest >= largestNumber(digits)) return {};
    return numberOf(valid, highest + 1, digits);
}

std::string FirstFreeVoucherNumber(const std::string& voucherClass, const std::string& month,
                                   CDaoDatabase* db) {
    const std::string valid = GetValidVoucherClass(voucherClass, db);
    const int digits = VoucherDigits(valid);
    if (digits < 1) return {};
    // The digits have leading zeros and a fixed width, so the text order of CER is also the order
    // of the numbers within a class.
    platform::Statement rows(*db, "Select Val(Right(CER," + std::to_string(digits) + "))" +
                                      classCondition(valid, month) + " Order By CER");
    long last = 0;
    // Counts along while the numbers follow one another and stops at the first gap. With 1, 2 and
    // 4 stored, last ends at 2 and the free number is 3; if the first stored number is above 1,
    // the result is 1.
    while (rows.step() && rows.int64(0) == last + 1)
        ++last;
    if (last >= largestNumber(digits)) return {};
    return numberOf(valid, last + 1, digits);
}

bool IsMonthClosed(const std::string& month, CDaoDatabase* db) {
    // MM is the last closed month, so with MM 3 month "03" is closed and "04" is open.
    return GetSqlLong(db, "Select MM From SysTab") >= TextToInt(month);
}

// Stores the header and returns 1, or returns 0 when the number is malformed, the table refuses
// the row or the key is not unique afterwards. The lines are not written here; InsertVoucherLines
// does that.
int InsertVoucherHead(const CVoucherHead& head, CDaoDatabase* db) {
    if (!isWellFormed(head.CER, db)) return 0;
    platform::Transaction work(*db);
    const std::string insert = "Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values(" + sqlQuote(head.T) +
                               "," + sqlQuote(head.TT) + "," + sqlQuote(head.CER) + "," + sqlQuote(head.OPP) +
                               "," + sqlQuote(head.OPN) + "," + std::to_string(head.PN) + "," +
                               sqlQuote(head.LY) + "," + sqlQuote(head.MK) + "," + sqlQuote(head.bz) + ")";
    // Only the table's own refusal of the values is "not stored"; a full disk or a held lock is told as
    // what it is, not as a taken number.
    if (platform::executeUnlessRefused(*db, insert, platform::dbDenyWrite) < 1) return 0;
    // The row just inserted is counted too, so a second header with the same month and number
    // gives 2, and the work is left uncommitted.
    if (GetSqlLong(db, "Select Count(*) From CerDir Where " + voucherKey(head.TT, head.CER)) != 1) return 0;
    work.commit();
    return 1;
}

void InsertVoucherLines(const CVoucherHead& head, const std::vector<CPzLine>& lines, CDaoDatabase* db) {
    platform::RequireUnitOfWork(*db, "InsertVoucherLines");
    // One statement text for every line, so the compiled statement is reused; amounts go in as the
    // rounded texts they were always stored from, which the numeric columns read back as numbers.
    constexpr std::string_view kInsertLine =
        "Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) Values(?,?,?,?,?,?,?,?,?,?,?,?,?)";
    // The row number moves on only for a stored line, so RN runs from 1 without holes and keeps
    // the order of the lines.
    std::int64_t rn = 1;
    for (const CPzLine& line : lines) {
        // A line with neither amount nor quantity is not stored. The absolute values keep an
        // amount of 5 and a quantity of -5 from cancelling out.
        if (std::fabs(line.m_dAmount) + std::fabs(line.m_dQuantity) < 1e-6) continue;
        const std::string amount = fixed(line.m_dAmount, 2);
        const std::string quantity = fixed(line.m_dQuantity, 4);
        // The values follow the column order of kInsertLine. OPNO takes the maker from the header,
        // not the operator text the line was loaded with.
        db->execute(kInsertLine,
                    {head.T, head.TT, head.CER, head.MK, rn, line.m_strSummary, line.m_strAccount, head.OPP,
                     head.LY, head.bz, std::int64_t{line.m_nDirection}, amount, quantity});
        ++rn;
    }
}

bool LoadVoucherHead(const std::string& month, const std::string& number, CVoucherHead& head,
                     CDaoDatabase* db) {
    // Cleared first, so that after a failed load the caller finds an empty header and not the
    // previous voucher.
    head.Clear();
    platform::Statement row(*db, std::string(kHeadColumns) + " Where " + voucherKey(month, number));
    if (!row.step()) return false;
    head = VoucherHeadOfRow(row);
    return true;
}

// Appends to lines without clearing them, and returns how many were read now. 0 is returned for a
// voucher without lines as well as for one that does not exist.
int LoadVoucherLines(const std::string& month, const std::string& number, std::vector<CPzLine>& lines,
                     CDaoDatabase* db) {
    platform::Statement rows(*db, "Select rtrim(MRY),rtrim(KNO),rtrim(OPNO),F,MY,NU From P0 Where " +
                                      voucherKey(month, number) + " Order By RN");
    int count = 0;
    for (; rows.step(); ++count)
        lines.push_back(LineFromColumns(rows, 0));
    return count;
}

std::vector<MonthVoucher> LoadMonthVouchers(const std::string& month, CDaoDatabase* db) {
    // One query serves the whole month. The left join keeps a header without lines, which comes as
    // a single row with the P0 columns null.
    platform::Statement rows(
        *db,
        "Select trim(CerDir.CER),rtrim(P0.MRY),rtrim(P0.KNO),rtrim(P0.OPNO),P0.F,P0.MY,P0.NU,P0.TT From "
        "CerDir "
        "Left Join P0 On P0.TT=CerDir.TT And P0.CER=CerDir.CER Where CerDir.TT=" +
            sqlQuote(month) + " Order By CerDir.CER,P0.RN");
    std::vector<MonthVoucher> vouchers;
    while (rows.step()) {
        std::string number = rows.text(0);
        // The order by CER puts the rows of one voucher next to each other, so comparing with the
        // last number is enough to start a new voucher.
        if (vouchers.empty() || vouchers.back().number != number) vouchers.push_back({std::move(number), {}});
        if (rows.isNull(7)) continue;  // a header without lines
        vouchers.back().lines.push_back(LineFromColumns(rows, 1));
    }
    return vouchers;
}

// Appends the matching headers in the order of month and number and returns how many were added.
// The condition comes without "Where", and values must hold one text for each "?" in it, in the
// same order, as VoucherListCondition delivers them.
int QueryVoucherHeads(const std::string& condition, std::vector<CVoucherHead>& heads, CDaoDatabase* db,
                      const std::vector<std::string>& values) {
    std::string sql = kHeadColumns;
    if (!condition.empty()) sql += " Where " + condition;
    platform::Statement rows(*db, sql + " Order By TT,CER");
    for (std::size_t i = 0; i < values.size(); ++i)
        rows.bind(static_cast<int>(i + 1), std::string_view(values[i]));
    int count = 0;
    for (; rows.step(); ++count)
        heads.push_back(VoucherHeadOfRow(rows));
    return count;
}

// Removes the header, the lines and the related rows in one unit of work. A stored voucher goes
// only when the logged-on operator made it, nobody has reviewed it and its month is open;
// otherwise false is returned before anything is deleted.
bool DeleteVoucher(const std::string& month, const std::string& number, CDaoDatabase* db,
                   bool clearReferences) {
    const std::string op = CurrentOperatorCode();
    platform::Transaction work(*db);
    CVoucherHead head;
    // A missing header is no refusal: lines and related rows left under the key are still removed,
    // and the result is true.
    if (LoadVoucherHead(month, number, head, db)) {
        if (head.OPP != op || !head.OPN.empty() || IsMonthClosed(month, db)) return false;
        // The statement repeats the reviewer and maker conditions, so it cannot take a header that
        // fails them.
        db->execute("Delete From CerDir Where (OPN='' Or OPN Is Null) And " + voucherKey(month, number) +
                        " And OPP=" + sqlQuote(op),
                    platform::dbFailOnError);
    }
    db->execute("Delete From P0 Where " + voucherKey(month, number), platform::dbFailOnError);
    DeleteRelatedRows(month, number, db, clearReferences);
    work.commit();
    return true;
}

void DeleteRelatedRows(const std::string& month, const std::string& number, CDaoDatabase* db,
                       bool clearReferences) {
    platform::RequireUnitOfWork(*db, "DeleteRelatedRows");
    // These rows belong to the voucher and go with it.
    for (const RelatedTable& r : relatedTables("CERDIR_DELETE"))
        db->execute("Delete From " + r.table + " where " + r.monthField + "=" + sqlQuote(month) + " And " +
                        r.numberField + "=" + sqlQuote(number),
                    platform::dbFailOnError);
    // Rows that merely refer to the voucher are kept in any case. Their month and number are
    // emptied on request, so that they no longer point to a voucher that is gone.
    if (!clearReferences) return;
    for (const RelatedTable& r : relatedTables("CERDIR_UPDATE_CER"))
        db->execute("Update " + r.table + " Set " + r.monthField + "=''," + r.numberField + "='' where " +
                        r.monthField + "=" + sqlQuote(month) + " And " + r.numberField + "=" +
                        sqlQuote(number),
                    platform::dbFailOnError);
}

// Uses the same key as DeleteRelatedRows, so it names the tables whose rows a deletion would
// remove. The value field has no use here and is dropped.
std::vector<VoucherRowsTable> VoucherRowsTables() {
    std::vector<VoucherRowsTable> tables;
    for (RelatedTable& r : relatedTables("CERDIR_DELETE"))
        tables.push_back({std::move(r.table), std::move(r.monthField), std::move(r.numberField)});
    return tables;
}

// Writes one value into the related rows of a voucher; the key selects which field is meant. A
// review calls it once for the reviewer and once for the mark, inside the same unit as the header
// and the lines.
void UpdateRelatedRows(const std::string& key, const std::string& value, const std::string& month,
                       const std::string& number, CDaoDatabase* db) {
    platform::RequireUnitOfWork(*db, "UpdateRelatedRows");
    for (const RelatedTable& r : relatedTables(key)) {
        // Without a field to set there is nothing to update, and the statement would not be valid
        // SQL.
        if (r.valueField.empty()) continue;
        db->execute("Update " + r.table + " Set " + r.valueField + "=" + sqlQuote(value) + " where " +
                        r.monthField + "=" + sqlQuote(month) + " And " + r.numberField + "=" +
                        sqlQuote(number),
                    platform::dbFailOnError);
    }
}
