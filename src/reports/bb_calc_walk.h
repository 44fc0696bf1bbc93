#pragma once
// A report calculation run: the chosen areas walked cell by cell, each fetch formula evaluated by an
// accounting calculator whose current report is the working copy of the sub-table texts, so that
// formulas see the results written before them. An area is walked again in the next pass while some
// of its cells belong to a later pass ("2:" before a formula). Nothing reaches the document: the
// caller stores the working texts and formulas when the user confirms.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "forms/acc_calc.h"
#include "ledger/ledger_fetch.h"
#include "reports/bb_walk_areas.h"
#include "reports/kwbb_data.h"

class CKwbbDoc;

class CBbCalcWalk {
  public:
    // The areas by the sheet's selection; the display name is the report's (its files, or
    // "<year file>\<number>\<sub-table>").
    explicit CBbCalcWalk(const CKwbbDoc& document);

    const std::vector<CBbRect>& Areas() const { return m_areas; }
    std::string AreaDescription() const;
    const std::string& DisplayName() const { return m_strName; }
    // Current cell, as "B3", its formula, its last result and its prompt.
    std::string CellName() const;
    std::string& Formula();
    const std::string& Result() const { return m_strResult; }
    // The current cell's verdict; once the walk has ended, what it says of the whole run.
    const std::string& Prompt() const { return m_strPrompt; }
    bool Ended() const { return m_bEnded; }
    bool AtStart() const;

    // Loads the current cell's formula; evaluates it (false on a formula error).
    void Load();
    bool Evaluate();
    // Steps to the next cell (and area, and pass); false when the walk has ended.
    bool Advance();
    // Runs until the end, or until a failing cell when `pauseOnError`.
    void Run(bool pauseOnError);

    // The working copies, one text per cell (row by row).
    const std::vector<std::string>& Texts() const { return m_calc.m_CurrentReport.m_cells; }
    const std::vector<std::string>& Formulas() const { return m_formulas; }
    // The codes the formulas of the areas name (themselves or through the report's variables) that
    // the open year file does not have, one line each with the cell: for the info box.
    std::vector<std::string> MissingCodes() const;
    int Pass() const { return m_nPass; }

  private:
    // Why the current cell's formula, evaluated without an error, gave no figure: a code the year
    // file lacks, or a cell it read that was left without one. Empty when its result is its figure.
    std::string WhyNoFigure();
    // At the walk's end: the cells whose formula gave no figure, when there are any.
    void TellUnvalued();

    const CKwbbDoc& m_doc;
    std::string m_strName;
    std::vector<CBbRect> m_areas;
    std::vector<std::string> m_formulas;
    CCaculateChild m_calc;
    // One grouped read of each ledger serves every fetch formula of the walk, whether it runs to the
    // end or is stepped one cell at a time (where the first cell reads only its own lines).
    LedgerFetchBatch m_batch{m_calc};
    std::size_t m_nArea = 0;
    int m_nColumn = 0;
    int m_nRow = 0;
    int m_nPass = 0;
    int m_nDone = 0;
    bool m_bEnded = false;
    std::string m_strResult;
    std::string m_strPrompt;
    // The year file's codes, read once for the walk.
    std::optional<code_refs::MissingCodeCheck> m_codes;
    // The cells whose formula gave no figure in its pass (it failed or named a code the year file
    // lacks), and those whose formula read such a cell: none of them holds a value of it, and the
    // walk's end names them.
    std::set<std::size_t> m_unvalued;
    std::set<std::size_t> m_readUnvalued;
};
