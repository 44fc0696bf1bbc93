#pragma once
// A report audit run: the audit formulas of the chosen areas evaluated cell by cell against the
// working copy of the sub-table texts, one verdict per audited cell ("正确!" when the value's integer
// part is not 0, "错误!" when it is, "公式错误：" and the calculator's message when it fails or the
// code the year file lacks when it names one). The run writes nothing into the report.
#include <optional>
#include <string>
#include <vector>

#include "forms/acc_calc.h"
#include "reports/bb_walk_areas.h"
#include "reports/kwbb_data.h"

class CKwbbDoc;

struct BbAuditRow {
    std::string cell;
    std::string note;
    std::string result;
    std::string formula;
};

class CBbAuditWalk {
  public:
    explicit CBbAuditWalk(const CKwbbDoc& document);

    std::string AreaDescription() const;
    const std::string& DisplayName() const { return m_strName; }
    bool Ended() const { return m_bEnded; }
    bool AtStart() const;
    // Checks the current cell (a row is added or replaced unless its formula is blank or of another
    // pass); false when the evaluation failed or the formula names a code the year file lacks.
    bool Check();
    bool Advance();
    // Runs to the end, or stops at a failing cell when `pauseOnError`.
    void Run(bool pauseOnError);
    // One step: to the next cell, which is checked.
    void Step();

    const std::vector<BbAuditRow>& Rows() const { return m_rows; }
    const std::vector<std::string>& Formulas() const { return m_formulas; }
    const std::vector<std::string>& Texts() const { return m_calc.m_CurrentReport.m_cells; }
    int LastRow() const { return m_nLastRow; }

  private:
    const CKwbbDoc& m_doc;
    std::string m_strName;
    std::vector<CBbRect> m_areas;
    std::vector<std::string> m_formulas;
    CCaculateChild m_calc;
    // The year file's codes, read once for the run.
    std::optional<code_refs::MissingCodeCheck> m_codes;
    std::size_t m_nArea = 0;
    int m_nColumn = 0;
    int m_nRow = 0;
    bool m_bEnded = false;
    std::vector<BbAuditRow> m_rows;
    int m_nLastRow = -1;
};
