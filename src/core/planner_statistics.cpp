/*
 * Sets analysis_limit before Analyze runs, so each index is sampled instead of read in full.
 */
#include "core/planner_statistics.h"

#include <cstdint>

#include "platform/database.h"

namespace {

constexpr std::int64_t kSampledRows = 400;

}  // namespace

void RefreshPlannerStatistics(platform::Database& db) {
    const platform::PragmaScope sample(db, "analysis_limit", kSampledRows);
    db.execute("Analyze");
}
