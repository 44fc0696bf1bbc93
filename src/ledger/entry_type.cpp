/*
 * Keeps the entry types of table Flxz and checks vouchers against them. A type has a debit and a
 * credit side, each a list of account patterns separated by semicolons, and one usage for the
 * entry and one for its reverse. Writes run in a transaction: update and delete first compare the
 * stored type with the loaded one, and insert and update count the rows under the code before they
 * commit. The voucher check sorts lines into covered and uncovered per side, and the usages decide
 * whether the finding breaks the type.
 */
#include "ledger/entry_type.h"

#include <cmath>
#include <cstdlib>

#include "core/code_places.h"
#include "core/loaded_copy.h"
#include "core/store_refusal.h"
#include "core/text_basics.h"
#include "ledger/ledger_schema_layouts.h"
#include "platform/gbk.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/refusable_write.h"
#include "platform/sql_quote.h"
#include "ui/list_padded_number.h"

namespace {

// Voucher lines whose amount is smaller than this, whatever its sign, take no part in
// CheckVoucher.
constexpr double kZeroAmount = 0.00001;

// "1001;1002" gives two elements, an empty text gives one empty element, and a trailing semicolon
// adds an empty one at the end. The results are views into `patterns`, which must outlive them.
std::vector<std::string_view> elementsOf(std::string_view patterns) {
    std::vector<std::string_view> elements;
    for (;;) {
        const std::size_t end = patterns.find(';');
        elements.push_back(patterns.substr(0, end));
        if (end == std::string_view::npos) return elements;
        patterns.remove_prefix(end + 1);
    }
}

// An element also covers the accounts below it: "1001" covers "1001" and "1001-01", but not
// "10011", since the hyphen is part of the second pattern.
bool elementCovers(std::string_view element, std::string_view code) {
    return MatchWildcard(code, element) || MatchWildcard(code, std::string(element) + "-*");
}

// Either element may be the wider one: "1001" and "1001-01" overlap because the first covers the
// second, whichever comes first.
bool overlap(std::string_view x, std::string_view y) {
    return elementCovers(x, y) || elementCovers(y, x);
}

// Every element of a has an overlapping element in b.
bool sideCrosses(std::string_view a, std::string_view b) {
    // The order of the arguments matters: "1001" crosses "1001;1002", but not the other way round,
    // where 1002 finds no partner.
    for (std::string_view x : elementsOf(a)) {
        bool found = false;
        for (std::string_view y : elementsOf(b))
            found = found || overlap(x, y);
        if (!found) return false;
    }
    return true;
}

int usageOf(const std::string& text) {
    return std::atoi(text.c_str());
}

void showStop(const char* text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

// The order must match the column list in Insert. Both usages are written as quoted texts, and
// LoadAll reads them back as text.
std::string valuesOf(const CEntryType& t) {
    using platform::sqlQuote;
    return sqlQuote(t.m_strCode) + "," + sqlQuote(t.m_strName) + "," + sqlQuote(t.m_strDebit) + "," +
           sqlQuote(t.m_strCredit) + ",'" + std::to_string(t.m_nUse0) + "','" + std::to_string(t.m_nUse1) +
           "'";
}

// The sentence for the first text wider than its column, or none: the engine would refuse such a row
// all the same, and its refusal must not read as a taken code.
std::string tooLongField(const CEntryType& t) {
    // The text members are references into `t`, so the table is usable only while `t` lives.
    // Widths come from the table layout and lengths are measured in GBK, not in the characters
    // shown.
    const struct {
        const char* what;
        const std::string& text;
        std::string_view column;
    } fields[] = {{"代码", t.m_strCode, "KNO"},
                  {"名称", t.m_strName, "NA"},
                  {"借方科目", t.m_strDebit, "KNOj"},
                  {"贷方科目", t.m_strCredit, "KNOd"}};
    for (const auto& field : fields) {
        const int width = ledger::TextWidth(ledger::kFlxzLayout, field.column);
        if (platform::gbkLength(field.text) > width) return TooLongText(field.what, width);
    }
    return {};
}

// The usage broken by the voucher's finding.
bool breaks(int usage, int found) {
    // A forbidden entry is broken as soon as it is present at all, separable or mixed; a fetchable
    // one only when its amount cannot be told apart. Other usages are not broken here.
    if (usage == CEntryType::usageForbidden) return found != CEntryType::entryAbsent;
    if (usage == CEntryType::usageFetchable) return found == CEntryType::entryMixed;
    return false;
}

// The stored type under the code against the one the window showed (none: only whether it is there).
LoadedCopy::State recheck(const std::string& code, CDaoDatabase* db, const CEntryType* loaded) {
    CEntryType now;
    if (!now.Load(code, db)) return LoadedCopy::State::Gone;
    return loaded && !(now == *loaded) ? LoadedCopy::State::Changed : LoadedCopy::State::Same;
}

}  // namespace

bool EntryPatternCovers(std::string_view patterns, std::string_view code) {
    for (std::string_view element : elementsOf(patterns))
        if (elementCovers(element, code)) return true;
    return false;
}

std::string CEntryType::NextCode(CDaoDatabase* db) {
    // An empty table gives 1, and a highest code of 12 gives 13; gaps are not filled.
    const long next = GetSqlLong(db, "Select iif(Count(*)>0,Max(val(KNO))+1,1) From Flxz");
    std::string code;
    IntToPadded(static_cast<int>(next), code, 4, true);
    return code;
}

// `filter` is pasted into the SQL as it stands, so any value in it must already be quoted. Types
// are appended, and the answer is the size of the whole vector, which equals the number read only
// if it came in empty.
int CEntryType::LoadAll(std::vector<CEntryType>& types, CDaoDatabase* db, const std::string& filter) {
    platform::Statement st(
        *db, "Select Rtrim(KNO),Rtrim(NA),Rtrim(KNOJ),Rtrim(KNOD),Rtrim(Use0),Rtrim(Use1) From Flxz " +
                 filter + " Order By KNO");
    while (st.step()) {
        CEntryType t;
        t.m_strCode = st.text(0);
        t.m_strName = st.text(1);
        t.m_strDebit = st.text(2);
        t.m_strCredit = st.text(3);
        t.m_nUse0 = usageOf(st.text(4));
        t.m_nUse1 = usageOf(st.text(5));
        types.push_back(std::move(t));
    }
    return static_cast<int>(types.size());
}

// Leaves the object unchanged when no row has the code.
bool CEntryType::Load(const std::string& code, CDaoDatabase* db) {
    std::vector<CEntryType> found;
    if (LoadAll(found, db, "Where KNO=" + platform::sqlQuote(code)) == 0) return false;
    *this = found.front();
    // The query returns the code without trailing blanks, so the caller's own spelling is put
    // back; recheck compares the object with a loaded type afterwards.
    m_strCode = code;
    return true;
}

bool CEntryType::Insert(CDaoDatabase* db) const {
    if (const std::string refusal = tooLongField(*this); !refusal.empty()) {
        showStop(refusal.c_str());
        return false;
    }
    platform::HeldMessages held;  // a refusal is told once the unit has ended
    // Declared after `held`, so it is destroyed first: on every way out the transaction has ended
    // before the held messages are released.
    platform::Transaction work(*db);
    platform::executeUnlessRefused(
        *db, "Insert Into Flxz(KNO,NA,KNOJ,KNOD,Use0,Use1) Values(" + valuesOf(*this) + ")",
        platform::dbDenyWrite);
    // Exactly one row must carry the code now. Two mean it was taken before, none that the engine
    // refused the row; either way the insert is undone.
    if (GetSqlLong(db, "Select Count(*) From Flxz Where KNO=" + platform::sqlQuote(m_strCode)) != 1) {
        work.rollback();
        showStop("该顺序码已被使用！");
        return false;
    }
    // Recorded before the commit, so the new type and the note that its code is taken are stored
    // together or not at all.
    code_refs::RecordCodeTaken(db, code_refs::CodeKind::entryType, m_strCode);
    work.commit();
    return true;
}

bool CEntryType::Update(const std::string& oldCode, CDaoDatabase* db, const CEntryType* loaded) const {
    using platform::sqlQuote;
    if (const std::string refusal = tooLongField(*this); !refusal.empty()) {
        showStop(refusal.c_str());
        return false;
    }
    platform::HeldMessages held;  // a refusal is told once the unit has ended
    platform::Transaction work(*db);
    // Compared inside the transaction and before anything is written, so a type that was changed
    // or removed meanwhile is not overwritten.
    if (const LoadedCopy::State state = recheck(oldCode, db, loaded); state != LoadedCopy::State::Same) {
        showStop(StaleRecordText(state, "分录类型“" + oldCode + "”").c_str());
        return false;
    }
    platform::executeUnlessRefused(
        *db,
        "Update Flxz Set KNO=" + sqlQuote(m_strCode) + ",NA=" + sqlQuote(m_strName) + ",KNOJ=" +
            sqlQuote(m_strDebit) + ",KNOD=" + sqlQuote(m_strCredit) + ",Use0='" + std::to_string(m_nUse0) +
            "',Use1='" + std::to_string(m_nUse1) + "' Where KNO=" + sqlQuote(oldCode),
        platform::dbDenyWrite);
    // Counts under the new code: recoding 0003 to an existing 0005 gives 2 and is undone, while a
    // type that keeps its code counts 1.
    if (GetSqlLong(db, "Select Count(*) From Flxz Where KNO=" + sqlQuote(m_strCode)) != 1) {
        work.rollback();
        showStop("目标顺序码已存在！");
        return false;
    }
    work.commit();
    return true;
}

bool CEntryType::Delete(const std::string& code, CDaoDatabase* db, const CEntryType* loaded) {
    platform::HeldMessages held;  // a refusal is told once the unit has ended
    platform::Transaction work(*db);
    // A type gone from under its code may as well have been recoded: nothing else goes in its place.
    if (const LoadedCopy::State state = recheck(code, db, loaded); state != LoadedCopy::State::Same) {
        showStop(StaleRecordDeleteText(state, "分录类型“" + code + "”").c_str());
        return false;
    }
    db->execute("Delete From Flxz Where KNO=" + platform::sqlQuote(code), platform::dbFailOnError);
    work.commit();
    return true;
}

// Example for debit 1001 and credit 5001: with debits of 100 on 1001 and 50 on 1002 and a credit
// of 150 on 5001, only the debit side has an uncovered line. The entry is separable and its amount
// is 100. One more line, a credit on 2001, would leave both sides uncovered and make it mixed.
int CEntryType::CheckVoucher(std::string_view debit, std::string_view credit,
                             const std::vector<CPzLine>& lines, double& amount) {
    amount = 0;
    struct Side {
        bool covered = false, uncovered = false;
        double coveredSum = 0;
    } debitSide, creditSide;
    for (const CPzLine& line : lines) {
        if (std::fabs(line.m_dAmount) < kZeroAmount) continue;
        // Only a negative direction counts as credit; 0 falls on the debit side.
        const bool isCredit = line.m_nDirection < 0;
        Side& side = isCredit ? creditSide : debitSide;
        if (EntryPatternCovers(isCredit ? credit : debit, line.m_strAccount)) {
            side.covered = true;
            side.coveredSum += line.m_dAmount;
        } else {
            side.uncovered = true;
        }
    }
    if (!debitSide.covered || !creditSide.covered) return entryAbsent;
    if (debitSide.uncovered && creditSide.uncovered) return entryMixed;
    // The side that also holds other accounts gives the amount, because the fully covered side
    // includes their counterpart as well. If neither side has other accounts, the credit sum is
    // taken.
    amount = debitSide.uncovered ? debitSide.coveredSum : creditSide.coveredSum;
    return entrySeparable;
}

// An unspecified usage of the entry itself counts as broken whatever the lines are, while an
// unspecified reverse is merely not checked. The reverse is tested by swapping the two pattern
// lists.
bool CEntryType::IsBrokenBy(const std::vector<CPzLine>& lines) const {
    if (m_nUse0 >= usageUnspecified) return true;
    double amount = 0;
    if (breaks(m_nUse0, CheckVoucher(m_strDebit, m_strCredit, lines, amount))) return true;
    return m_nUse1 < usageUnspecified &&
           breaks(m_nUse1, CheckVoucher(m_strCredit, m_strDebit, lines, amount));
}

bool CEntryType::CheckVouchers(const std::vector<CPzLine>& lines, CDaoDatabase* db) {
    std::vector<CEntryType> types;
    LoadAll(types, db);
    // Stops at the first broken type in code order and copies it into this object, so the caller
    // can name it. When all types hold, the object stays as it was.
    for (const CEntryType& t : types) {
        if (t.IsBrokenBy(lines)) {
            *this = t;
            return false;
        }
    }
    return true;
}

bool CEntryType::IsDistinct(const Sides& a, const Sides& b) {
    // One side that does not cross is enough to keep two entries apart, even if the other sides
    // are identical.
    return !sideCrosses(a.debit, b.debit) || !sideCrosses(a.credit, b.credit);
}

// Compares only different types, so a type is not tested against its own reverse. `first` and
// `second` are set only when the answer is false, with `first` the lower index.
bool CEntryType::CheckUnique(const std::vector<CEntryType>& types, int& first, int& second) {
    // The directions of a type that take part: the entry, then its reverse, each when its usage is 1.
    const auto directions = [](const CEntryType& t) {
        std::vector<Sides> sides;
        if (t.m_nUse0 == usageFetchable) sides.push_back({t.m_strDebit, t.m_strCredit});
        if (t.m_nUse1 == usageFetchable) sides.push_back({t.m_strCredit, t.m_strDebit});
        return sides;
    };
    for (std::size_t a = 0; a < types.size(); ++a)
        for (std::size_t b = a + 1; b < types.size(); ++b)
            for (const Sides& x : directions(types[a]))
                for (const Sides& y : directions(types[b]))
                    if (!IsDistinct(x, y)) {
                        first = static_cast<int>(a);
                        second = static_cast<int>(b);
                        return false;
                    }
    return true;
}

namespace {

MonthVoucherReader& monthVoucherReader() {
    // Created on the first call, so a reader may be registered during static initialisation
    // without depending on the order in which source files are initialised.
    static MonthVoucherReader reader;
    return reader;
}

}  // namespace

void SetMonthVoucherReader(MonthVoucherReader reader) {
    monthVoucherReader() = std::move(reader);
}

// Returns a reference to the one shared reader, so a caller that keeps it sees a reader set later.
const MonthVoucherReader& GetMonthVoucherReader() {
    return monthVoucherReader();
}
