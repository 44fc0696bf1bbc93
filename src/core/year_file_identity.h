#pragma once
// The identity of a year file: a random value made once with the file (SysCsTab Cs=9134, CsN=0) and
// never carried into a new year, so that files it marks (the inventory file of the voucher generator)
// know which year file wrote what. A backup holds it, and a restore of a backup made before the file
// had one keeps that of the file it replaces.
#include <string>

#include "core/data_access.h"

inline constexpr int kYearFileIdentityGroup = 9134;

// The year file's identity; "" while it has none.
std::string YearFileIdentity(CDaoDatabase& db);
// The same, made first when the file has none (inside the caller's unit of work, where there is one).
std::string MadeYearFileIdentity(CDaoDatabase& db);
// Gives the file the identity `identity` when it has none ("" gives nothing).
void KeepYearFileIdentity(CDaoDatabase& db, const std::string& identity);
