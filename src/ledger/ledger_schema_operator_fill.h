#pragma once
// Operator numbers for voucher lines written before P0 had a column for them.
#include "core/data_access.h"

// Fills P0.OPNO: opening-balance rows without an operator get the lowest operator other than the
// administrator (101); every voucher line gets its voucher's maker from CerDir. Does nothing when
// there is no operator other than 101.
void FillVoucherOperators(CDaoDatabase* db);
