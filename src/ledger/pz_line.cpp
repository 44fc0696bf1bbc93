/*
 * Voucher lines are equal when texts and direction match exactly and amount and quantity each
 * differ by less than kTolerance.
 */
#include "ledger/pz_line.h"

#include <cmath>

bool CPzLine::operator==(const CPzLine& other) const {
    return m_strSummary == other.m_strSummary && m_strAccount == other.m_strAccount &&
           m_strExtra1 == other.m_strExtra1 && m_strExtra2 == other.m_strExtra2 &&
           m_nDirection == other.m_nDirection && std::fabs(m_dAmount - other.m_dAmount) < kTolerance &&
           std::fabs(m_dQuantity - other.m_dQuantity) < kTolerance;
}
