#pragma once
// The report sheets that accounting formulas read: one slot holds one report's cell texts together
// with the business date, texts and numbers its fetch functions use. Sheets themselves come from the
// report designer through ReportSheetSource, so the forms framework needs nothing of the designer.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/data_access.h"

// A report sheet: its size and its cell texts, row by row. A cell of a KVZ report holds several
// layers separated by the byte 1; the first layer is the shown text.
struct ReportSheet {
    int rows = 0;
    int columns = 0;
    std::vector<std::string> cells;
};

// Reads report sheets. The report designer's module type implements it; FindReportSheetSource finds
// it among the application's module types.
class ReportSheetSource {
  public:
    virtual ~ReportSheetSource() = default;
    // A KVZ report with all layers, or a WMX sub-table's texts; nothing when it cannot be read.
    virtual std::optional<ReportSheet> LoadFile(const std::string& path) const = 0;
    // The report of that name in the year file's report catalogue; nothing when there is none.
    virtual std::optional<ReportSheet> LoadFromDatabase(const std::string& name, CDaoDatabase* db) const = 0;
};

// The first registered module type that reads report sheets; null when none does.
const ReportSheetSource* FindReportSheetSource();

class CReportFileSlot {
  public:
    // The local date of the computer, empty texts, zero numbers, no report.
    CReportFileSlot();

    // Forgets the report; the date, texts and numbers stay.
    void Reset();
    // Loads a report by the name's extension (case ignored): KVZ or WMX from the file, none from the
    // year file's catalogue. False, the slot unchanged, when it cannot be read or the extension is
    // another one.
    bool Load(const std::string& name, const ReportSheetSource* source, CDaoDatabase* yearDb);
    // Holds the given sheet under the name.
    void Set(const std::string& name, int rows, int columns, const std::vector<std::string>& cells);
    // Sets the report part (name, size, cells) from another slot; the date, texts and numbers stay.
    void SetReportFrom(const CReportFileSlot& other) {
        Set(other.m_strFileName, other.m_nRows, other.m_nColumns, other.m_cells);
    }

    // Adds the numeric cells of another report into this one, for report summaries: cells whose
    // format entry (one per cell of `other`, row by row) is 0 or more and whose texts are numbers on
    // both sides; the other's value is scaled by 10^-decimalShift. When `other` holds no report,
    // this slot becomes a copy of it.
    void AddCells(const CReportFileSlot& other, const std::vector<int>& cellFormats, int decimalShift,
                  int decimals);
    // The shown text of a cell of this slot's report: for a KVZ report the first layer without
    // printer codes; any other text as it is.
    std::string CleanCellText(const std::string& text) const;

    // The cell text at (row, column) from 0; empty outside the sheet.
    std::string Cell(int row, int column) const;

    int m_bLoaded = 0;
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    std::string m_strText;
    std::array<std::string, 4> m_strTexts;
    double m_dNumber1 = 0.0;
    double m_dNumber2 = 0.0;
    std::string m_strFileName;
    int m_nCounter1 = 0;
    int m_nCounter2 = 0;
    std::vector<std::string> m_cells;
    int m_nRows = 0;
    int m_nColumns = 0;
};
