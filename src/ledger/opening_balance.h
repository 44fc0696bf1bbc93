#pragma once
// Opening balances of accounts: one line row of P0 (PX in item mode) per leaf account whose CER is
// the empty text. CZwOpening reads, sums and replaces those rows.
#include <string>
#include <vector>

#include "core/code_record.h"

// The opening figures of one account.
struct COpeningRow {
    std::string sCode;
    double dNu = 0.0;  // quantity or foreign-currency amount
    double dMy = 0.0;  // amount
    bool operator==(const COpeningRow&) const = default;
};
using COpeningList = std::vector<COpeningRow>;

class CZwOpening {
  public:
    // CZwSubt::ledgerMode works on P0, CZwSubt::itemMode on PX.
    explicit CZwOpening(int mode);

    std::string LineTable() const;

    // The direction (1 debit, -1 credit) of the account's opening row with its amount and quantity;
    // 0 with both figures 0 when the account has none.
    int Read(const std::string& code, double& my, double& nu, CDaoDatabase* db) const;
    // The opening figures of each child summed over the child and the accounts below it, signed by
    // direction, in the children's order. A child without auxiliary accounting gets quantity 0.
    void ReadTree(const std::string& parentCode, const CKwDataArray& children, COpeningList& out,
                  CDaoDatabase* db) const;
    // Replaces the account's opening row (and drops any row its parent still holds) with one row of
    // direction f; a zero balance leaves no row. False, with the old rows kept, when the business-
    // month calendar has no first day of month 1. One unit of work: a database error keeps the old
    // rows and is thrown to the caller.
    bool Save(const std::string& code, int f, double nu, double my, CDaoDatabase* db) const;

    // The summary text of the row: carried forward when last year's file sits beside this one.
    static std::string OpeningSummary();

  private:
    int m_nMode;
};
