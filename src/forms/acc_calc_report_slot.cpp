/*
 * Fills a report slot from a file or the year file's catalogue and answers cell reads from it. A
 * name's extension decides the route in Load, the source does the reading, and Set stores the
 * result, replacing name, size and cells together. Cells lie row by row in one vector, so a
 * position depends on the column count of the slot that owns it. AddCells works on slots already
 * filled and sums one report into another.
 */
#include "forms/acc_calc_report_slot.h"

#include <cmath>
#include <ctime>
#include <filesystem>

#include "core/measure_text.h"
#include "core/number_text.h"
#include "core/path_helpers.h"
#include "core/root_app.h"
#include "platform/gbk.h"

const ReportSheetSource* FindReportSheetSource() {
    const CRootApp* app = CRootApp::Instance();
    if (!app) return nullptr;
    // The cast gives null for module types that do not read sheets; the first that does wins, so
    // registration order matters.
    for (const auto& type : app->GetDataTypes())
        if (const auto* source = dynamic_cast<const ReportSheetSource*>(type.get())) return source;
    return nullptr;
}

CReportFileSlot::CReportFileSlot() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    m_nYear = local.tm_year + 1900;
    m_nMonth = local.tm_mon + 1;
    m_nDay = local.tm_mday;
}

void CReportFileSlot::Reset() {
    m_bLoaded = 0;
    m_strFileName.clear();
    m_nCounter1 = m_nCounter2 = 0;
    m_nRows = m_nColumns = 0;
    m_cells.clear();
}

bool CReportFileSlot::Load(const std::string& name, const ReportSheetSource* source, CDaoDatabase* yearDb) {
    if (!source) return false;
    const std::string ext = GetFileExt(name);
    std::optional<ReportSheet> sheet;
    if (ext == "KVZ" || ext == "WMX") {
        std::error_code ec;
        // The error_code form makes an unreachable path count as a missing file instead of
        // throwing.
        if (std::filesystem::is_regular_file(name, ec)) sheet = source->LoadFile(name);
    } else if (ext.empty() && yearDb) {
        // A catalogue name that is not there is a missing report, not an empty one.
        sheet = source->LoadFromDatabase(name, yearDb);
    }
    // Nothing has been stored up to here, so a failed load keeps the previous report.
    if (!sheet) return false;
    Set(name, sheet->rows, sheet->columns, sheet->cells);
    return true;
}

void CReportFileSlot::Set(const std::string& name, int rows, int columns,
                          const std::vector<std::string>& cells) {
    m_bLoaded = 1;
    m_strFileName = name;
    m_nCounter1 = m_nCounter2 = 0;
    m_nRows = rows;
    m_nColumns = columns;
    m_cells = cells;
}

std::string CReportFileSlot::Cell(int row, int column) const {
    if (row < 0 || column < 0 || row >= m_nRows || column >= m_nColumns) return {};
    // With 4 columns, row 2, column 1 is index 9. A cell vector shorter than the stated size reads
    // as empty text.
    const auto index = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_nColumns) +
                       static_cast<std::size_t>(column);
    return index < m_cells.size() ? m_cells[index] : std::string();
}

void CReportFileSlot::AddCells(const CReportFileSlot& other, const std::vector<int>& cellFormats,
                               int decimalShift, int decimals) {
    if (!other.m_bLoaded) {
        *this = other;
        return;
    }
    // A shift of 2 gives 0.01, so the other report's 150 adds 1.5.
    const double scale = std::pow(10.0, -decimalShift);
    const int rows = std::min(m_nRows, other.m_nRows);
    const int columns = std::min(m_nColumns, other.m_nColumns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Each side uses its own width: at row 2, column 1, with 5 columns there and 4 here,
            // the format index is 11 and the cell index 9.
            const auto formatIndex = static_cast<std::size_t>(r * other.m_nColumns + c);
            if (formatIndex >= cellFormats.size() || cellFormats[formatIndex] < 0) continue;
            const auto index = static_cast<std::size_t>(r * m_nColumns + c);
            if (index >= m_cells.size()) continue;
            const std::string theirs = other.Cell(r, c);
            std::string& mine = m_cells[index];
            if (!IsNumberText(mine, 0, 0) || !IsNumberText(theirs, 0, 0)) continue;
            const double sum = TextToDouble(mine) + TextToDouble(theirs) * scale;
            mine = PlainNumber(sum, 0, decimals);
        }
    }
}

std::string CReportFileSlot::CleanCellText(const std::string& text) const {
    if (GetFileExt(m_strFileName) != "KVZ") return text;
    // "12", byte 1, "x" becomes "12"; without the byte the whole text is kept.
    std::string shown = text.substr(0, text.find('\x01'));
    int n = platform::gbkLength(shown);
    GetPrintableLength(shown, n);
    return shown;
}
