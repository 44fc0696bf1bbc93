/*
 * Resets and adds up the three kinds of book line. Adding sums the debit and credit figures or
 * column amounts but takes over the balance, because a balance is already a running figure. Lines
 * must therefore be added in book order, the latest last.
 */
#include "books/book_line.h"

#include <algorithm>

void CZwBookLine::Clear() {
    ClearText();
    m_nDirection = 0;
    m_dDebit = m_dCredit = m_dBalance = 0;
}

void CZwBookLine::ClearText() {
    for (std::string* text :
         {&m_strYear, &m_strMonth, &m_strDay, &m_strVoucher, &m_strSummary, &m_strOperator})
        text->clear();
}

int CZwBookLine::DirectionOf(double balance) {
    // The dead band keeps rounding residue from showing a side: 0.000004 gives 0, -0.5 gives -1.
    return balance > 0.00001 ? 1 : balance < -0.00001 ? -1 : 0;
}

void CZwBookLine::Accumulate(const CZwBookLine& other) {
    m_dDebit += other.m_dDebit;
    m_dCredit += other.m_dCredit;
    // After lines of debit 100, balance 100 and debit 50, balance 150, the total has debit 150 and
    // balance 150, not 250.
    m_dBalance = other.m_dBalance;
    m_nDirection = DirectionOf(m_dBalance);
}

void CZwBookQtyLine::Clear() {
    ClearText();
    // ClearText leaves the operator alone here, unlike in CZwBookLine, so a full reset empties it
    // separately.
    m_strOperator.clear();
    m_dDebitQty = m_dDebit = m_dCredit = m_dCreditQty = m_dBalance = m_dBalanceQty = 0;
}

void CZwBookQtyLine::ClearText() {
    for (std::string* text : {&m_strYear, &m_strMonth, &m_strDay, &m_strVoucher, &m_strSummary})
        text->clear();
}

void CZwBookQtyLine::Accumulate(const CZwBookQtyLine& other) {
    m_dDebitQty += other.m_dDebitQty;
    m_dDebit += other.m_dDebit;
    m_dCreditQty += other.m_dCreditQty;
    m_dCredit += other.m_dCredit;
    m_dBalance = other.m_dBalance;
    m_dBalanceQty = other.m_dBalanceQty;
}

void CZwBookColLine::Add(const CZwBookColLine& other) {
    // Columns beyond the shorter line are ignored; the target is never widened.
    const std::size_t n = std::min(m_dAmounts.size(), other.m_dAmounts.size());
    for (std::size_t i = 0; i < n; ++i)
        m_dAmounts[i] += other.m_dAmounts[i];
    m_strYear = other.m_strYear;
    m_strMonth = other.m_strMonth;
    m_strDay = other.m_strDay;
    m_strVoucher = other.m_strVoucher;
    m_strSummary = other.m_strSummary;
    m_dBalance = other.m_dBalance;
}

void CZwBookColLine::Clear() {
    for (std::string* text : {&m_strYear, &m_strMonth, &m_strDay, &m_strVoucher, &m_strSummary})
        text->clear();
    m_dBalance = 0;
    ZeroAmounts();
}

void CZwBookColLine::SetColumnCount(int count) {
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    m_dAmounts.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
    Clear();
}

void CZwBookColLine::ZeroAmounts() {
    std::fill(m_dAmounts.begin(), m_dAmounts.end(), 0.0);
}
