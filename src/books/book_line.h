#pragma once
// The lines in which the books are handed from the ledger queries to the documents: an amount line
// (also the query context of the loaders, keyed by the ledger table), a quantity-and-amount line and a
// multi-column line. Plain values.
#include <string>
#include <vector>

class CZwBookLine {
  public:
    CZwBookLine() { Clear(); }
    explicit CZwBookLine(std::string key) : m_strKey(std::move(key)) { Clear(); }

    // Empties the texts of the line (not the key) and zeroes direction and amounts.
    void Clear();
    void ClearText();
    // Adds the other line's debit and credit, takes its balance and sets the direction from it.
    void Accumulate(const CZwBookLine& other);
    // 1 above 0.00001, -1 below -0.00001, else 0.
    static int DirectionOf(double balance);

    std::string m_strKey;  // the ledger table ("P0" or "PX") of a query context
    std::string m_strYear, m_strMonth, m_strDay;
    std::string m_strVoucher, m_strSummary, m_strOperator;
    int m_nDirection = 0;
    double m_dDebit = 0, m_dCredit = 0, m_dBalance = 0;
};

class CZwBookQtyLine {
  public:
    CZwBookQtyLine() { Clear(); }
    void Clear();
    // Empties year to summary; the operator stays.
    void ClearText();
    // Adds the other line's debit and credit quantities and amounts, takes its two balances.
    void Accumulate(const CZwBookQtyLine& other);

    std::string m_strYear, m_strMonth, m_strDay;
    std::string m_strVoucher, m_strSummary, m_strOperator;
    double m_dDebitQty = 0, m_dDebit = 0, m_dCredit = 0, m_dCreditQty = 0;
    double m_dBalance = 0, m_dBalanceQty = 0;
};

class CZwBookColLine {
  public:
    CZwBookColLine() { Clear(); }
    void Copy(const CZwBookColLine& other) { *this = other; }
    // Adds the other line's amounts up to the smaller column count, takes its texts and balance.
    void Add(const CZwBookColLine& other);
    void Clear();
    void SetColumnCount(int count);
    void ZeroAmounts();

    std::string m_strYear, m_strMonth, m_strDay;
    std::string m_strVoucher, m_strSummary;
    std::vector<double> m_dAmounts;
    double m_dBalance = 0;
};
