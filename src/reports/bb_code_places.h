#pragma once
// The report tables' texts that name codes: the fetch and audit formulas of the mother tables
// (bbInfo5) and the sub-table cells (bbInfo6), on the map of code references; the report files of the
// account set's folder too (report_file_code_refs.h).

// Harmless to call again.
void RegisterReportCodePlaces();
