#pragma once
// The report tables' texts that name codes: the fetch and audit formulas of the mother tables
// (bbInfo5) and the sub-table cells (bbInfo6), on the map of code references.

// Harmless to call again.
void RegisterReportCodePlaces();
