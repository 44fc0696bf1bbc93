#pragma once
// The ledger's formula functions: balances, amounts incurred, transfers between accounts and
// entry-type amounts summed from the reviewed lines (MK '4') and opening-balance rows of P0, or of
// PM for project and unit patterns, plus the date, numbers and texts of the current report slot.
// The ledger module type answers the calculator's unknown function names through this.
#include <memory>
#include <string>

class CCaculate;
class CCaculateChild;
struct CalculationCache;

// 1 when `name` was a ledger function and was evaluated into result and type, -1 when it failed
// (the calculator's error says why), 0 when the name is no ledger function, so the next module
// type is asked. The calculator must be an accounting calculator; any other one gets 0.
int EvaluateLedgerFunction(CCaculate* calculator, const std::string& name, const std::string& arguments,
                           std::string& result, int& type);

// While one lives, the fetch functions of `calculator` and of every helper made from it answer
// balances, movements and split balances from one grouped query per ledger file, table and period,
// kept for this run only, instead of one query over the lines per formula. Open one around a run
// of evaluations over a ledger (a report's cells); a write to the ledger file during the run is
// noticed and the sums are read again.
class LedgerFetchBatch {
  public:
    explicit LedgerFetchBatch(CCaculateChild& calculator);
    ~LedgerFetchBatch();
    LedgerFetchBatch(const LedgerFetchBatch&) = delete;
    LedgerFetchBatch& operator=(const LedgerFetchBatch&) = delete;

    // While set, formulas come one at a time (a user stepping through a sheet): each reads its own
    // account's lines, so no click pays for grouping the whole ledger; sums a run made are reused.
    // Off (at first), the first formula makes them, as a run through a whole sheet wants.
    void StepByStep(bool steps);

  private:
    CCaculateChild& calculator_;
    std::shared_ptr<CalculationCache> previous_;
};
