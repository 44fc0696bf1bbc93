/*
 * Expands one template line by its patterns in fixed stages. The patterns become SQL conditions,
 * and candidate subjects are read with their settings. The project and unit codes come either from
 * posted PM rows or from the lowest-level project codes and the units. A single loop then appends
 * a subject line, its range and its combination lines together, so each range's start is an index
 * into comboLines that holds only while nothing is inserted before it. Reads are gathered ahead of
 * the loop or cached per kind, so no candidate costs a statement of its own.
 */
#include "projects/ck_pm_codes.h"

#include <algorithm>
#include <map>

#include "core/code_key.h"
#include "forms/acc_calc.h"

namespace {

// Empty text counts as blank too, since all_of holds for no characters.
bool blank(const std::string& text) {
    return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\t'; });
}

// What Subt says of a subject: k0 and k1 are the kinds of its first and second project place, dw
// its unit setting; an empty one means the subject does not keep that place.
struct Settings {
    std::string op, k0, k1, dw;
};

using Codes = std::vector<std::string>;

// The condition of a place's pattern, "" for a blank one; false when it cannot be read.
bool placeCondition(CCaculateChild& calc, const std::string& pattern, const char* column, std::string& out) {
    out.clear();
    return blank(pattern) || calc.AddPatternCondition(pattern, out, column, "");
}

Codes readCodes(CDaoDatabase* db, const std::string& sql) {
    Codes codes;
    for (platform::Statement rows(*db, sql); rows.step();)
        codes.push_back(rows.text(0));
    return codes;
}

// Lowest-level project codes of a kind matching the place's condition, in code order; read once per
// kind and condition.
class ProjectLeaves {
  public:
    ProjectLeaves(CDaoDatabase* db, std::string condition) : db_(db), condition_(std::move(condition)) {}
    // The reference stays good while other kinds are added, as a std::map does not move its
    // entries. A kind without codes is cached as an empty list and not read again.
    const Codes& Of(const std::string& kind) {
        auto [at, added] = cache_.try_emplace(kind);
        if (!added) return at->second;
        const std::string ofKind =
            "Where " + code_key::likeCondition("KNO", code_key::jetLiteral(kind) + "*");
        // Read without the place's condition, because a longer code that fails the condition still
        // makes its parent no lowest-level code.
        const Codes all = readCodes(db_, "Select Rtrim(KNO) From PRG " + ofKind + " Order By KNO");
        const Codes chosen =
            readCodes(db_, "Select Rtrim(KNO) From PRG " + ofKind +
                               (condition_.empty() ? "" : " And " + condition_) + " Order By KNO");
        // In code order a continuation follows its parent directly. With 101, 10101 and 102, the
        // code after 101 is 10101, so 101 is left out; the one after 10101 is 102, so 10101 stays.
        for (const std::string& code : chosen) {
            const auto next = std::ranges::upper_bound(all, code);
            if (next == all.end() || next->rfind(code, 0) != 0) at->second.push_back(code);
        }
        return at->second;
    }

  private:
    CDaoDatabase* db_;
    std::string condition_;
    std::map<std::string, Codes> cache_;
};

}  // namespace

int ListPmCodes(std::vector<CZwTemplateLine>& subjectLines, std::vector<CZwTemplateLine>& comboLines,
                std::vector<CkPmRange>& ranges, const std::string (&patterns)[4], const CZwTemplateLine& line,
                bool fromPosted, CCaculateChild& calc, CDaoDatabase* db) {
    if (blank(patterns[0])) return 0;
    std::string subjectCondition;
    if (!calc.AddPatternCondition(patterns[0], subjectCondition, "KNO", "-")) return 0;
    std::string places[3];
    const char* columns[] = {"KNO0", "KNO1", "DW"};
    // An unreadable place pattern does not end the call: the subjects are still listed, each with
    // an empty range.
    bool placesRead = true;
    // The call stands left of &&, so every place is read even after an earlier one failed.
    for (int i = 0; i < 3; ++i)
        placesRead = placeCondition(calc, patterns[i + 1], columns[i], places[i]) && placesRead;
    // The same patterns over the code column of PRG and CKDW.
    std::string ownColumn[3];
    for (int i = 0; i < 3; ++i)
        placesRead = placeCondition(calc, patterns[i + 1], "KNO", ownColumn[i]) && placesRead;
    const std::string& unitCondition = ownColumn[2];

    const Codes candidates = readCodes(
        db, fromPosted ? "Select Distinct KNO From P0 Where " + subjectCondition + " And Mk='4' Order By KNO"
                       : "Select Distinct KNO From Subt Where " + subjectCondition + " Order By KNO");
    std::map<std::string, Settings> settings;
    for (platform::Statement rows(
             *db,
             "Select Rtrim(KNO),Rtrim(OP),Rtrim(K0),Rtrim(K1),Rtrim(DW) From Subt Where " + subjectCondition);
         rows.step();)
        settings[rows.text(0)] = {rows.text(1), rows.text(2), rows.text(3), rows.text(4)};

    // Posted combinations of every candidate in one read; a place the subject does not keep is empty.
    std::map<std::string, std::vector<Codes>> posted;
    if (fromPosted && placesRead) {
        std::string where = "Where " + subjectCondition + " And Mk='4' And Jc='0'";
        for (int i = 0; i < 3; ++i)
            if (!places[i].empty()) where += std::string(" And (") + columns[i] + "='' Or " + places[i] + ")";
        for (platform::Statement rows(
                 *db, "Select Distinct Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(DW) From PM " + where +
                          " Order By 1,2,3,4");
             rows.step();)
            posted[rows.text(0)].push_back({rows.text(1), rows.text(2), rows.text(3)});
    }
    ProjectLeaves firstLeaves(db, ownColumn[0]), secondLeaves(db, ownColumn[1]);
    const Codes units =
        placesRead
            ? readCodes(db, "Select Rtrim(KNO) From CKDw " +
                                (unitCondition.empty() ? "" : "Where " + unitCondition) + " Order By KNO")
            : Codes{};

    int taken = 0;
    for (const std::string& code : candidates) {
        const auto found = settings.find(code);
        // A posted subject that Subt does not have is passed over and not counted.
        if (found == settings.end()) continue;
        const Settings& s = found->second;
        // Operator "a" or "A" marks a subject kept by project or unit and "0" an ordinary one,
        // which gets its line but no combinations; other operators are skipped.
        const bool kept = s.op == "a" || s.op == "A";
        if (s.op != "0" && !kept) continue;
        ++taken;
        CZwTemplateLine subjectLine = line;
        subjectLine.m_strAccount = code;
        subjectLines.push_back(subjectLine);
        ranges.push_back({static_cast<int>(comboLines.size()), 0});
        if (!kept || !placesRead) continue;
        std::vector<Codes> combinations;
        if (fromPosted) {
            combinations = posted[code];
        } else {
            // A place the subject does not keep supplies one empty code, so it does not empty the
            // product: 3 first projects, no second place and 2 units give 3 × 1 × 2 = 6 lines. A
            // kept place without matching codes gives none.
            const Codes none{std::string()};
            const Codes& first = s.k0.empty() ? none : firstLeaves.Of(s.k0);
            const Codes& second = s.k1.empty() ? none : secondLeaves.Of(s.k1);
            const Codes& unit = s.dw.empty() ? none : units;
            for (const std::string& a : first)
                for (const std::string& b : second)
                    for (const std::string& c : unit)
                        combinations.push_back({a, b, c});
        }
        for (const Codes& combination : combinations) {
            CZwTemplateLine comboLine = line;
            // The three separators are written even around empty places, so a place can be told by
            // its position.
            comboLine.m_strAccount =
                code + "\\" + combination[0] + "\\" + combination[1] + "\\" + combination[2];
            comboLines.push_back(comboLine);
        }
        ranges.back().count = static_cast<int>(combinations.size());
    }
    return taken;
}
