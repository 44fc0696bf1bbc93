#include "ledger/voucher_class.h"

#include <algorithm>
#include <cctype>

#include "core/data_type.h"
#include "core/loaded_copy.h"
#include "core/root_app.h"
#include "platform/gbk.h"
#include "platform/refusable_write.h"
#include "platform/sql_quote.h"

namespace {

constexpr int kVoucherNumberBytes = 4;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// The digits "%d" would read from the text, without sign and leading zeros; "1" for no positive number.
std::string positiveDigits(std::string_view text) {
    std::size_t pos = text.find_first_not_of(" \t\r\n\v\f");
    if (pos == std::string_view::npos) return "1";
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
    const std::size_t end = std::min(text.size(), text.find_first_not_of("0123456789", pos));
    std::string digits(text.substr(pos, end - pos));
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    return digits.empty() || negative ? "1" : digits;
}

long countOf(CDaoDatabase* db, const std::string& sql) {
    return GetSqlLong(db, sql);
}

VoucherClassMarksHook& MarksHook() {
    static VoucherClassMarksHook hook;
    return hook;
}

// The columns that hold voucher numbers in the tables module types register for a voucher's
// deletion, state and references: "table", "month field,number field[,value field]".
std::vector<std::pair<std::string, std::string>> RelatedNumberColumns() {
    std::vector<std::pair<std::string, std::string>> columns;
    CRootApp* app = CRootApp::Instance();
    if (!app) return columns;
    for (const auto& type : app->GetDataTypes())
        for (const char* key :
             {"CERDIR_DELETE", "CERDIR_UPDATE_CER", "CERDIR_UPDATE_MK", "CERDIR_UPDATE_OPNO"}) {
            std::vector<std::string> tables, fields;
            type->GetTableList(key, tables, fields);
            for (std::size_t i = 0; i < tables.size() && i < fields.size(); ++i) {
                const std::size_t first = fields[i].find(',');
                if (first == std::string::npos) continue;
                std::string number = fields[i].substr(first + 1, fields[i].find(',', first + 1) - first - 1);
                std::pair<std::string, std::string> column{tables[i], std::move(number)};
                if (!column.second.empty() &&
                    std::find(columns.begin(), columns.end(), column) == columns.end())
                    columns.push_back(std::move(column));
            }
        }
    return columns;
}

std::string classCountSql(const std::string& code) {
    return "Select Count(*) From CerCls Where Trim(CNO)=" + platform::sqlQuote(code);
}

}  // namespace

bool FindVoucherClass(const std::string& code, CStr2Rec& record, CDaoDatabase* db) {
    record.m_strCode = code;
    platform::Statement st(*db, "SELECT RTrim(Na) FROM CerCls Where RTrim(CNO)=" + platform::sqlQuote(code));
    if (!st.step()) return false;
    record.m_strName = st.text(0);
    return true;
}

int LoadVoucherClasses(std::vector<CStr2Rec>& classes, CDaoDatabase* db) {
    platform::Statement st(*db, "SELECT RTrim(CNo),RTrim(Na) FROM CerCls Order By CNo");
    int count = 0;
    for (; st.step(); ++count)
        classes.push_back({st.text(0), st.text(1)});
    return count;
}

std::string GetValidVoucherClass(const std::string& code, CDaoDatabase* db) {
    CStr2Rec found;
    if (!code.empty() && FindVoucherClass(code, found, db)) return code;
    std::vector<CStr2Rec> classes;
    return LoadVoucherClasses(classes, db) > 0 ? classes.front().m_strCode : std::string();
}

// Compared here rather than by Like, so a class code never acts as a wildcard pattern.
std::string FindVoucherClassOfNumber(const std::string& number, CDaoDatabase* db) {
    std::vector<CStr2Rec> classes;
    LoadVoucherClasses(classes, db);
    for (const CStr2Rec& c : classes)
        if (startsWithNoCase(number, c.m_strCode)) return c.m_strCode;
    return {};
}

std::string SplitVoucherNumber(std::string& number, CDaoDatabase* db) {
    std::vector<CStr2Rec> classes;
    LoadVoucherClasses(classes, db);
    const int classBytes = classes.empty() ? 0 : platform::gbkLength(classes.front().m_strCode);
    const std::string prefix = platform::gbkLeft(number, classBytes);
    const bool known =
        std::any_of(classes.begin(), classes.end(), [&](const CStr2Rec& c) { return c.m_strCode == prefix; });
    if (platform::gbkLength(number) < classBytes || (!classes.empty() && !known)) {
        number.clear();
        return kNoValidVoucherClass;
    }
    const int width = std::max(0, kVoucherNumberBytes - classBytes);
    std::string digits = positiveDigits(platform::gbkMid(number, classBytes + 1));
    if (static_cast<int>(digits.size()) > width)
        digits.erase(0, digits.size() - static_cast<std::size_t>(width));
    number = prefix + std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
    return {};
}

std::string GetVoucherClassName(const std::string& code, CDaoDatabase* db) {
    return GetSqlText(db, "Select RTrim(NA) From CerCls Where Trim(CNO)=" + platform::sqlQuote(code));
}

int FindStr2RecByCode(const std::string& code, const std::vector<CStr2Rec>& classes) {
    const auto found =
        std::find_if(classes.begin(), classes.end(), [&](const CStr2Rec& c) { return c.m_strCode == code; });
    return found == classes.end() ? 0 : static_cast<int>(found - classes.begin());
}

std::string DeleteVoucherClass(const CStr2Rec& shown, CDaoDatabase* db) {
    const std::string& code = shown.m_strCode;
    platform::Transaction work(*db);
    CStr2Rec now;
    const bool gone = !FindVoucherClass(code, now, db);
    if (gone || now.m_strName != shown.m_strName)
        return StaleRecordDeleteText(gone ? LoadedCopy::State::Gone : LoadedCopy::State::Changed,
                                     "凭证类别“" + code + "”");
    // A voucher number begins with its class code, compared with regard to case.
    if (countOf(db, "Select Count(*) From CerDir Where strcomp(LEFT(CER," +
                        std::to_string(platform::gbkLength(code)) + ")," + platform::sqlQuote(code) +
                        ",0)=0") > 0)
        return "类别字“" + code + "”已存在记账凭证，不能删除！";
    db->execute("Delete From CerCls Where Trim(CNO)=" + platform::sqlQuote(code), platform::dbFailOnError);
    work.commit();
    return {};
}

bool AddVoucherClass(const CStr2Rec& record, CDaoDatabase* db) {
    platform::Transaction work(*db);
    // A row the table refuses (a name too long) is no class added.
    const int added = platform::executeUnlessRefused(*db,
                                                     "Insert Into CerCls(CNO,NA) Values(" +
                                                         platform::sqlQuote(record.m_strCode) + "," +
                                                         platform::sqlQuote(record.m_strName) + ")",
                                                     platform::dbDenyWrite);
    if (added != 1 || countOf(db, classCountSql(record.m_strCode)) > 1 ||
        countOf(db, "Select Count(*) From CerDir") > 0)
        return false;  // the transaction rolls back
    work.commit();
    return true;
}

void SetVoucherClassMarksHook(VoucherClassMarksHook hook) {
    MarksHook() = std::move(hook);
}

bool RenameVoucherClass(const std::string& oldCode, const CStr2Rec& record, CDaoDatabase* db,
                        std::string* refusal, const CStr2Rec* loaded) {
    const bool recoded = record.m_strCode != oldCode;
    // A code already taken is refused before the marks' file is looked for.
    if (recoded &&
        countOf(db, classCountSql(record.m_strCode) + " And Trim(CNO)<>" + platform::sqlQuote(oldCode)) > 0)
        return false;
    // Asked before the unit of work: the marks' file is attached to the connection outside it.
    VoucherClassMarksAccess marks;
    if (recoded && MarksHook()) {
        marks = MarksHook()(db, oldCode);
        if (!marks.refusal.empty()) {
            if (refusal) *refusal = marks.refusal;
            return false;
        }
    }
    const std::string oldQuoted = platform::sqlQuote(oldCode);
    const std::string newQuoted = platform::sqlQuote(record.m_strCode);
    platform::Transaction work(*db);
    // Read again under the write lock: a class gone or changed since the window loaded it is not
    // overwritten, and not told as a taken code either.
    CStr2Rec now;
    const bool gone = !FindVoucherClass(oldCode, now, db);
    if (gone || (loaded && now.m_strName != loaded->m_strName)) {
        if (refusal)
            *refusal = StaleRecordText(gone ? LoadedCopy::State::Gone : LoadedCopy::State::Changed,
                                       "凭证类别“" + oldCode + "”");
        return false;
    }
    // No class renamed (gone, or values the table refuses): the vouchers keep their numbers too.
    const int renamed = platform::executeUnlessRefused(*db,
                                                       "Update CerCls Set CNO=" + newQuoted +
                                                           ",NA=" + platform::sqlQuote(record.m_strName) +
                                                           " Where Trim(CNO)=" + oldQuoted,
                                                       platform::dbDenyWrite);
    if (renamed == 0 || countOf(db, classCountSql(record.m_strCode)) > 1) return false;
    if (recoded) {
        // The first L bytes of every voucher number of the class are the class code; opening rows
        // carry no number and are left alone. One statement per column, whatever the vouchers.
        const std::string length = std::to_string(platform::gbkLength(oldCode));
        std::vector<std::pair<std::string, std::string>> columns = {{"CerDir", "CER"}, {"P0", "CER"}};
        for (auto& column : RelatedNumberColumns())
            if (std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(std::move(column));
        for (const auto& [table, n] : columns)
            db->execute("Update " + table + " Set " + n + "=" + newQuoted + "||Right(" + n + ",Len(" + n +
                            ")-" + length + ") Where Left(Trim(" + n + ")," + length + ")=" + oldQuoted,
                        platform::dbFailOnError);
        if (marks.marks) marks.marks->Rename(oldCode, record.m_strCode);
    }
    work.commit();
    return true;
}
