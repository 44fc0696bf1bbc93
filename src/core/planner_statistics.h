#pragma once
// The planner's statistics of a year file, refreshed where the program changes much of it at once.
namespace platform {
class Database;
}

// Samples every index (a few hundred entries each, milliseconds whatever the ledger's size) into
// sqlite_stat1, so the engine tells an account code from a month when it plans. A failure (another
// program holding the file) leaves the old statistics: they only steer plans, never answers.
void RefreshPlannerStatistics(platform::Database& db);
