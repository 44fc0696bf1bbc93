#pragma once
// Two small values passed between the ledger set-up and the voucher side: a code with its name, and
// one line of a voucher entry.
#include <cstdint>
#include <string>

// A code and its name (a voucher class: CNO and NA).
struct CStr2Rec {
    std::string m_strCode;
    std::string m_strName;

    bool operator==(const CStr2Rec&) const = default;
};

// One voucher entry line (a row of P0 without its voucher and date).
class CPzLine {
  public:
    // Amounts closer than this are the same amount.
    static constexpr double kTolerance = 1e-6;

    std::string m_strSummary;       // MRY
    std::string m_strAccount;       // KNO
    std::int32_t m_nDirection = 0;  // F: 1 debit, -1 credit
    double m_dAmount = 0;           // MY
    double m_dQuantity = 0;         // NU: quantity or foreign amount
    std::string m_strExtra1;        // read back from P0: the line's operator number
    std::string m_strExtra2;        // whatever else the caller carries with the line

    void Clear() { *this = CPzLine(); }
    bool operator==(const CPzLine& other) const;
    bool operator!=(const CPzLine& other) const { return !(*this == other); }
};
