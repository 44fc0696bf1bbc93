#pragma once
// The accounting calculator: the formula context through which every accounting formula is
// evaluated (column formulas of form documents, report fetch and audit formulas, entry-template
// amounts, the project module's calculator, the data check). It adds to the expression calculator
// the formula variables of a variable table, its own functions (day, zw, bb, kvz, wmx, rownum,
// colnum, co, sql), the choice of the ledger file a function reads, a small cache of report sheets,
// and hands every other function name to the registered module types through the application.
//
// A calculator is made for one evaluation run and destroyed with it; the ledger databases it opened
// close then. Subclasses (the report designer's, the project module's) override CopyContext with
// their own class and call CopyContextInto.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calculator.h"
#include "core/data_access.h"
#include "core/var_table.h"
#include "forms/acc_calc_report_slot.h"

// Whatever a module keeps for one calculation run (say, the ledger's grouped sums while a report
// is evaluated); shared by the calculator and every helper made from it, gone with the last one.
struct CalculationCache {
    virtual ~CalculationCache() = default;
};

class CCaculateChild;

// A run of evaluations by one calculator (a document's column formulas over its rows): the module
// that answers the fetch functions opens there what they share for the run, as the ledger opens its
// grouped sums. Forms knows no module; the module installs the hook. The run ends with the object.
using CalculationRunHook = std::shared_ptr<void> (*)(CCaculateChild& calculator);
void SetCalculationRunHook(CalculationRunHook hook);
std::shared_ptr<void> BeginCalculationRun(CCaculateChild& calculator);

// A cell of a report sheet, both from 0.
struct CellRef {
    int column = 0;
    int row = 0;
};

class CCaculateChild : public CCaculate {
  public:
    // Error codes of the accounting calculator; the others are the expression calculator's.
    enum Error : int {
        kBadArea = -200,
        kNoDefaultReport = -201,
        kNoReport = -202,
        kTooManyFiles = -203,
        kBadDayYear = -204,
        kBadDayMonth = -205,
        kOpenFailed = -206,
        kBadMonth = -207,
        kRangeNotAllowed = -208,
        kListNotAllowed = -209,
        kBadEntryGroup = -210,
        kBadDefaultReport = -211,
        kBadDefaultLedger = -212,
    };

    CCaculateChild();
    ~CCaculateChild() override;

    bool GetError(int& code, std::string& message, int& position) const override;
    bool GetVariable(const std::string& name, std::string& value, int& type) override;
    bool CallFunction(const std::string& name, const std::string& arguments, std::string& value,
                      int& type) override;
    std::unique_ptr<CCaculate> CopyContext() const override;
    // Runs before a batch of evaluations: loads the default report "#d" when none is current.
    bool PrepareContext() override { return ApplyDefaultReport(); }
    bool ApplyDefaultReport();
    // A cell of the current report (B3), as the sheet holds it.
    std::optional<std::string> CellText(std::string_view word) const override;
    // Notes a cell a formula reads (val, sum, count, get) when `sheet` is the current report and
    // someone listens (m_pCellsRead).
    void NoteCellRead(const CReportFileSlot& sheet, int row, int column) const;

    // ---- Ledger files. The database the current function reads: the open year file's, the
    // default ledger's ("#z") or another ledger's; null until a function selects one.
    CDaoDatabase* GetSelectedDatabase() const { return m_pSelectedDb; }
    bool UseDataFile(const std::string& fileName);
    // UseDataFile, failing with -206 when nothing can be selected.
    bool SetDataFileArg(const std::string& fileName);

    // ---- Reports.
    // Makes the found report slot hold the named report, read at most once per calculator; -202
    // when it cannot be loaded.
    bool GetReportFile(const std::string& name);
    // One or two letters and one to three digits (B12); -200 for anything else.
    bool ParseCellRef(std::string_view text, CellRef& cell);
    // An area "A1:C4", or one cell standing for both corners; -200 for a bad reference.
    bool SplitRange(std::string_view text, CellRef& first, CellRef& second);

    // ---- Query conditions for fetch functions (query_condition.cpp).
    // Appends the condition selecting `field` by a user's code pattern ("1001;1002", "10*",
    // or an expression giving one) to `condition`. With suffix "-" a code selects itself and its
    // sub-codes; with an empty suffix every code beginning with it.
    bool AddPatternCondition(std::string_view pattern, std::string& condition, std::string_view field,
                             std::string_view suffix);
    // The condition on months for a period text ("3", "1:3", "1;5", an expression). Mode 0 the
    // months of the period, 1 those before it, 2 those up to its end. With a voucher-number field,
    // opening-balance rows count as lying before the period's month and never as its movements.
    bool BuildCondition(std::string_view period, std::string& condition, int mode,
                        std::string_view monthField, std::string_view voucherField = {});
    // One month or a range "first:last" (exchanged when reversed); -207 for a bad text.
    bool ParseMonthRange(std::string_view text, int& first, int& last);

    // ---- Context, copied into every fresh calculator.
    CKwVarTable m_VarTable;
    CReportFileSlot m_CurrentReport;
    std::array<CReportFileSlot, 5> m_CachedReports;
    CReportFileSlot m_FoundReport;
    int m_nCurrentRow = 0;
    int m_nCurrentColumn = 0;
    // The cell a report group function (sum, count) is visiting while it tests its condition.
    int m_nGroupRow = 0;
    int m_nGroupColumn = 0;
    // Where report sheets come from; the registered report module type when not set.
    const ReportSheetSource* m_pSheetSource = nullptr;
    // Set by whoever evaluates a batch of formulas; empty otherwise.
    std::shared_ptr<CalculationCache> m_pCalculationCache;
    // Engine steps left to the queries of sql() in this calculator's run, a few seconds' work in all,
    // shared with every helper made from it: cell after cell of slow queries still ends.
    static constexpr std::int64_t kQueryStepsPerRun = 250'000'000;
    std::shared_ptr<std::int64_t> m_pQuerySteps = std::make_shared<std::int64_t>(kQueryStepsPerRun);
    // The cells of the current report the formulas read, shared with every helper made from this
    // calculator; null while nobody asks (the report calculation tells a figure built on a cell that
    // was left without one).
    std::shared_ptr<std::vector<CellRef>> m_pCellsRead;

  protected:
    // Copies the context (not the databases) into a calculator of a subclass.
    void CopyContextInto(CCaculateChild& target) const;

  private:
    using OwnFunction = bool (CCaculateChild::*)(const std::string& arguments, std::string& value, int& type);
    static OwnFunction FindOwnFunction(std::string_view name);
    // A variable's stored expression through a calculator with this one's context.
    bool EvaluateVariable(const std::string& expression, std::string& value, int& type);

    bool Day(const std::string& arguments, std::string& value, int& type);
    bool YearFileName(const std::string& arguments, std::string& value, int& type);
    bool ReportName(const std::string& arguments, std::string& value, int& type);
    bool KvzName(const std::string& arguments, std::string& value, int& type);
    bool WmxName(const std::string& arguments, std::string& value, int& type);
    bool RowCount(const std::string& arguments, std::string& value, int& type);
    bool ColumnCount(const std::string& arguments, std::string& value, int& type);
    bool CompanyItem(const std::string& arguments, std::string& value, int& type);
    bool SqlValue(const std::string& arguments, std::string& value, int& type);

    // The optional report argument of the report functions made the found report.
    bool FindReportArgument(const std::string& arguments);
    // Evaluates a ledger-file argument (blank: "#z") and selects its database.
    bool SelectLedgerArgument(const std::string& argument);
    const ReportSheetSource* SheetSource() const;
    // A failure the engine explains (a formula's own SQL statement): code 0 with the engine's text.
    bool FailWithMessage(std::string_view detail);
    // Evaluates a text in a fresh calculator of this class; on failure its error becomes ours.
    bool EvaluateText(std::string_view text, std::string& value);
    // A pattern part or a period part, evaluated unless it is written in the literal characters.
    bool ResolvePart(std::string_view part, std::string_view literalChars, std::string& value);

    std::unique_ptr<CDaoDatabase> m_pDefaultDb;
    std::unique_ptr<CDaoDatabase> m_pOtherDb;
    CDaoDatabase* m_pSelectedDb = nullptr;
    int m_nVariableDepth = 0;  // variables being evaluated around this calculator
};
