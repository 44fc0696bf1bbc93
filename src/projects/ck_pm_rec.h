#pragma once
// Project and unit entry lines (table PM): the breakdown of a voucher line of a subject kept by
// project or unit, by first project (KNO0), second project (KNO1) and unit (DW). JC '0' marks the
// organisation's own rows, JC '1' rows reported in by a unit. An opening row has an empty voucher
// number, month "01" and MK '4'; the subject's P0 opening row holds the sum of its own PM openings.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/code_moves.h"
#include "core/data_access.h"

class CCkPmRec {
  public:
    virtual ~CCkPmRec() = default;

    void Clear() { *this = CCkPmRec(); }
    // Writes the record as one PM row when it carries an amount or a quantity; answers whether it did.
    bool Insert(int jc, int rn, CDaoDatabase* db) const;
    // Validates the record as an opening line of its subject, projects and unit, then replaces that
    // combination's opening row and the subject's P0 opening row in one unit of work. The messages
    // of the refusals go through the prompt; false with nothing changed.
    // Given the opening as the window showed it (GetOpening's amount and quantity), an opening another
    // operator changed since is refused with a message and nothing is written. Given the code changes'
    // step the record's codes were typed (or shown) at, a code another operator recoded since is carried
    // to its new code (the record takes it, the user is told), one deleted since refuses.
    bool SaveOpening(CDaoDatabase* db, std::optional<std::pair<double, double>> shown = std::nullopt,
                     std::optional<code_moves::Step> typedAt = std::nullopt);
    // The signed opening amount and quantity of the record's combination (positive: debit).
    void GetOpening(double& amount, double& quantity, CDaoDatabase* db) const;
    // The record's codes (subject, projects, unit) typed at `typedAt`, carried to where the code changes
    // since took them; each move is added to `moved` ("科目“6602-1”改为“6602-8”"). Answers the codes
    // deleted since, kept as they are ("科目“6602-1”").
    std::vector<std::string> FollowCodes(const code_moves::Since& since, code_moves::Step typedAt,
                                         std::vector<std::string>& moved);

    std::string T, TT, Cer, Mry, KNO;
    std::string KNO0, KNO1;
    std::string DW, Opno, LY, bz;
    int F = 0;
    double MY = 0.0;
    double NU = 0.0;
    int Mk = 0;

  private:
    // SaveOpening's checks and writes, inside its unit of work.
    bool StoreOpening(CDaoDatabase* db, std::optional<std::pair<double, double>> shown);
};
using CCkPmRecArray = std::vector<CCkPmRec>;

// Appends one record per PM row of the condition ("Where ..." or "") in the order; answers the size.
int SelectPmRows(const std::string& where, const std::string& order, CCkPmRecArray& list, CDaoDatabase* db);
// The lines of one voucher, ordered by line number.
int LoadPmVoucher(CCkPmRecArray& list, const std::string& month, const std::string& voucher,
                  CDaoDatabase* db);
// Posted rows up to the month, summed per direction, month, opening or movement, subject, projects
// and flag (units merged, no quantities); jc -1 takes own and reported-in rows.
int LoadPmSummary(int jc, const std::string& lastMonth, CCkPmRecArray& list, CDaoDatabase* db);
// Writes the records with line numbers from 1, skipping those without amount and quantity (no gap);
// answers the number written.
int SavePmEntries(int jc, const CCkPmRecArray& list, CDaoDatabase* db);

// The Where text of the PM ledgers: own rows of the subject, the code prefixes given, posted rows
// unless `allStates`.
std::string BuildPmCondition(const std::string& subject, const std::string& firstPrefix,
                             const std::string& secondPrefix, const std::string& unitPrefix, bool allStates);

// The distinct non-empty values of a column.
int ListDistinctCodes(const std::string& column, const std::string& table, std::vector<std::string>& out,
                      CDaoDatabase* db);
// Appends to `text` the codes of `codes` that are not lowest-level codes of `known` (subject codes
// continue with "-", project codes with any further digit); true when none was appended. The codes
// are written in their order, each followed by a tab, or a line break after every fourth.
bool ListUnmatchedCodes(const std::vector<std::string>& codes, const std::vector<std::string>& known,
                        std::string& text, bool projectCodes);
