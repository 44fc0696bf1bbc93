#pragma once
// The project calculator of the detail table (template row 261): the expression calculator with the
// function prg, which gives a code of the current table row, and the sum functions y, f and n (with
// their direction and period letters, capitals for quantities, trailing flag digits), which add up
// the PM sums the table read once for its conditions, restricted to the current row and to the
// patterns of the call. It reads no database.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/calculator.h"
#include "projects/ck_rpt_conditions.h"

// The grouped PM sums of one table load, as parallel arrays in the order read.
struct CkPmGroups {
    enum Text { kKno = 0, kKno0, kKno1, kDw, kBz, kTextCount };
    // S0 balance F*MY up to the month; S1/S2 debit/credit voucher amounts of the month; S3/S4 the same
    // up to the month; S5 to S9 the same of NU.
    static constexpr std::size_t kSumCount = 10;

    std::array<std::vector<std::string>, kTextCount> texts;
    std::array<std::vector<double>, kSumCount> sums;

    std::size_t Size() const { return texts[kKno].size(); }
    void Clear();
};

// The codes of a table row by level (empty below the row's depth).
using CkRowKeys = std::array<std::string, 3>;

// True when group i lies within the row: for every level with an element and a key, a unit key equals
// DW, a subject key equals KNO, a project key begins KNO0 or KNO1.
bool CkGroupInRow(const CkPmGroups& groups, std::size_t i, const std::array<int, 3>& elements,
                  const CkRowKeys& keys);

// An amount in the money unit: divided, rounded to 2 decimals for 分 and none otherwise, no thousands
// separators; empty when it rounds to zero.
std::string CkFormatAmount(double value, int moneyUnit);

class CCkCaculate : public CCaculate {
  public:
    bool CallFunction(const std::string& name, const std::string& arguments, std::string& value,
                      int& type) override;
    std::unique_ptr<CCaculate> CopyContext() const override;

    const CkPmGroups* m_pGroups = nullptr;
    CkRowKeys m_Keys;
    const CCkRptConditions* m_pConditions = nullptr;  // row elements and money unit

  private:
    bool RowCode(const std::string& arguments, std::string& value, int& type);
    bool SumOverGroups(std::string name, const std::string& arguments, std::string& value, int& type);
};
