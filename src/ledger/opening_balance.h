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

// An account's opening row as a window showed it: direction (0 without a row), amount, quantity.
struct OpeningFigures {
    int f = 0;
    double my = 0.0;
    double nu = 0.0;
};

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
    // With `shown`, the row read again inside the unit of work must still be what the window showed:
    // else another operator changed it meanwhile, StoreRefusal is thrown and nothing is written.
    bool Save(const std::string& code, int f, double nu, double my, CDaoDatabase* db,
              const OpeningFigures* shown = nullptr) const;
    // Whether the account's opening row is (still) as shown.
    bool Holds(const std::string& code, const OpeningFigures& shown, CDaoDatabase* db) const;
    // "“code”的期初余额已被其他操作员修改，不能存盘！…"
    static std::string ChangedText(const std::string& code);

    // The summary text of the row: carried forward when last year's file sits beside this one.
    static std::string OpeningSummary();

  private:
    int m_nMode;
};
