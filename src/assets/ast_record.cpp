/*
 * Moves fixed-asset cards between CAstRecord and the AST table and lists the cards below a parent
 * code. Load fills a cleared record by column position and, with details, adds names from SUBT and
 * balances summed from the posted lines of P0; Insert writes the same columns in the same order,
 * but none of those derived fields. Insert and Delete require a unit of work before they touch the
 * table, while the reads do not. ReadCardRows and ListAstCodes build the same pattern for a
 * parent, so both cover the same cards.
 */
#include "assets/ast_record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include "core/code_key.h"
#include "core/number_text.h"
#include "platform/database.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"

namespace {

std::string RightTrimmed(std::string text) {
    // For an empty or all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The caller prepares the lookup once and passes it for several codes, hence the reset before each
// bind. An empty code and a code without a subject both give "".
std::string SubjectName(platform::Statement& lookup, const std::string& code) {
    if (code.empty()) return {};
    lookup.reset();
    lookup.bind(1, code);
    return lookup.step() ? RightTrimmed(lookup.text(0)) : std::string();
}

}  // namespace

bool CAstRecord::operator==(const CAstRecord& o) const {
    const std::array<std::pair<double, double>, 9> amounts{{{uy, o.uy},
                                                            {nu, o.nu},
                                                            {mmy, o.mmy},
                                                            {Amy, o.Amy},
                                                            {zy, o.zy},
                                                            {zt, o.zt},
                                                            {my, o.my},
                                                            {dGrossValue, o.dGrossValue},
                                                            {dDepreciated, o.dDepreciated}}};
    for (const auto& [a, b] : amounts)
        if (std::fabs(a - b) >= 1e-6) return false;
    // The subject names take part too, so a card loaded with details differs from the same card
    // loaded without them once a subject has a name.
    return K == o.K && KNO == o.KNO && ggtz == o.ggtz && cfdd == o.cfdd && sybm == o.sybm && dw == o.dw &&
           MO == o.MO && ZO == o.ZO && BT == o.BT && gb == o.gb && bz == o.bz && sKnoName == o.sKnoName &&
           sMoName == o.sMoName && sZoName == o.sZoName;
}

int CAstRecord::Load(bool withDetails, const std::string& code, CDaoDatabase* db) {
    // Clearing first leaves nothing of an earlier card when no row is found. The code must not
    // refer to this record's own KNO, which is emptied here before it is bound.
    Clear();
    platform::Statement row(*db,
                            "Select uy,nu,mmy,Amy,zy,zt,my,K,KNO,ggtz,cfdd,sybm,dw,MO,ZO,BT,gb,bz "
                            "From AST Where KNO=?");
    row.bind(1, code);
    if (!row.step()) return 0;
    double* const amounts[] = {&uy, &nu, &mmy, &Amy, &zy, &zt, &my};
    for (int i = 0; i < 7; ++i)
        *amounts[i] = row.real(i);
    K = TextToInt(RightTrimmed(row.text(7)));
    // The order is that of columns 8 to 17 of the Select; Insert keeps the same order for its own
    // column list.
    std::string* const texts[] = {&KNO, &ggtz, &cfdd, &sybm, &dw, &MO, &ZO, &BT, &gb, &bz};
    for (int i = 0; i < 10; ++i)
        *texts[i] = RightTrimmed(row.text(8 + i));
    if (!withDetails) return 1;
    platform::Statement name(*db, "Select NA From SUBT Where KNO=?");
    sKnoName = SubjectName(name, KNO);
    sMoName = SubjectName(name, MO);
    sZoName = SubjectName(name, ZO);
    if (!KNO.empty()) dGrossValue = PostedDebitBalance(KNO, db);
    // MO is built up by credits, which count negative in a debit balance: 300 credited gives -300,
    // kept here as 300.
    if (!MO.empty()) dDepreciated = -PostedDebitBalance(MO, db);
    return 1;
}

void CAstRecord::Insert(CDaoDatabase* db) const {
    platform::RequireUnitOfWork(*db, "CAstRecord::Insert");
    platform::Statement insert(
        *db,
        "Insert Into AST(uy,nu,mmy,Amy,zy,zt,my,K,KNO,ggtz,cfdd,sybm,dw,MO,ZO,BT,gb,bz) "
        "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const double amounts[] = {uy, nu, mmy, Amy, zy, zt, my};
    for (int i = 0; i < 7; ++i)
        insert.bind(i + 1, amounts[i]);
    // K is bound as text, and this local outlives the step, so the view stays valid until the row
    // is written.
    const std::string method = std::to_string(K);
    insert.bind(8, std::string_view(method));
    const std::string* const texts[] = {&KNO, &ggtz, &cfdd, &sybm, &dw, &MO, &ZO, &BT, &gb, &bz};
    for (int i = 0; i < 10; ++i)
        insert.bind(9 + i, std::string_view(*texts[i]));
    insert.step();
}

void CAstRecord::Delete(const std::string& code, CDaoDatabase* db) {
    // Its callers compare the card with what their window showed first, in the same unit.
    platform::RequireUnitOfWork(*db, "CAstRecord::Delete");
    platform::Statement erase(*db, "Delete From AST Where KNO=?");
    erase.bind(1, std::string_view(code));
    erase.step();
}

bool CAstRecord::Exists(const std::string& code, CDaoDatabase* db) {
    platform::Statement count(*db, "Select Count(*) From AST Where KNO=?");
    count.bind(1, std::string_view(code));
    return count.step() && count.int64(0) > 0;
}

std::string AstRowSql(const std::string& code) {
    return "Select * From AST Where KNO=" + platform::sqlQuote(code);
}

std::map<std::string, LoadedCopy> ReadCardRows(const std::string& parent, CDaoDatabase* db) {
    platform::Statement rows(
        *db, "Select Rtrim(KNO),* From AST" + std::string(parent.empty() ? "" : " Where KNO Like ?"));
    // For parent "1501" the pattern takes "1501-02", but neither "1501" itself nor "15011".
    const std::string pattern = code_key::jetLiteral(parent) + "-*";
    if (!parent.empty()) rows.bind(1, std::string_view(pattern));
    std::map<std::string, LoadedCopy> cards;
    while (rows.step()) {
        std::vector<std::string> row;
        // Column 0 is the trimmed code added as the map key; starting at 1 leaves just the columns
        // AstRowSql selects. A NULL becomes an empty text.
        for (int c = 1; c < rows.columnCount(); ++c)
            row.push_back(rows.isNull(c) ? std::string() : rows.text(c));
        const std::string code = rows.text(0);
        cards.insert_or_assign(code, LoadedCopy::Of(AstRowSql(code), std::move(row)));
    }
    return cards;
}

double PostedDebitBalance(const std::string& code, CDaoDatabase* db) {
    // Without lines the sum would be NULL, so iif answers 0. No month limits the sum, unlike
    // PostedBalances in depreciation_lines.cpp.
    platform::Statement sum(*db, "Select iif(Count(*)>0,sum(f*my),0) From P0 Where KNO=? And Mk='4'");
    sum.bind(1, std::string_view(code));
    return sum.step() ? sum.real(0) : 0.0;
}

int ListAstCodes(const std::string& parent, std::vector<std::string>& codes, std::vector<std::string>& names,
                 CDaoDatabase* db) {
    // The parent is bound as a literal pattern: a quote or a NUL byte in it is only a character.
    const std::string below = parent.empty() ? std::string() : " Where KNO Like ?";
    const std::string pattern = code_key::jetLiteral(parent) + "-*";
    const auto open = [&](const std::string& sql) {
        auto rows = std::make_unique<platform::Statement>(*db, sql);
        if (!parent.empty()) rows->bind(1, std::string_view(pattern));
        return rows;
    };
    codes.clear();
    for (const auto cards = open("Select Rtrim(KNO) From AST" + below + " Order By KNO"); cards->step();)
        codes.push_back(cards->text(0));
    names.assign(codes.size(), std::string());
    for (const auto subjects = open("Select Rtrim(KNO),Rtrim(NA) From SUBT" + below + " Order By KNO");
         subjects->step();) {
        // Both lists are in code order: walk them together rather than searching per subject.
        const std::string code = subjects->text(0);
        // The binary search needs codes sorted the way std::string compares. A subject without a
        // card lands on another code or the end, and its name is dropped.
        const auto at = std::lower_bound(codes.begin(), codes.end(), code);
        if (at != codes.end() && *at == code) names[at - codes.begin()] = subjects->text(1);
    }
    return static_cast<int>(codes.size());
}
