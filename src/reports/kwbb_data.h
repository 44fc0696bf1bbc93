#pragma once
// The report sheet: one report's header, size, cell layers and formats, grid lines, row heights and
// column widths, page settings, the editing state of the current cell and selection, and its
// variables. Sheets are values; the report files (kwbb_file.cpp) and the report tables of the year
// file (kwbb_storage*.cpp) are written from and read into one.
//
// A cell string holds layers separated by the byte 0x01: the shown text, the fetch formula, the
// audit formula and, in a sub-table, the sub-table's own value. Sizes are in tenths of a millimetre.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"
#include "core/loaded_copy.h"
#include "core/var_table.h"

class ByteWriter;
class ByteReader;
struct CBbFileStamp;

// Two ints: a grid point's two lines, a cell's alignment or number format, a cell position.
struct CBbPair {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const CBbPair&) const = default;
};

// Four ints: margins, fixed reference rows and columns, or an area (first column, first row, last
// column, last row).
struct CBbRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const CBbRect&) const = default;
};

namespace bb {
inline constexpr char kLayerSeparator = '\x01';
inline constexpr char kUnchangedCell = '\x03';
inline constexpr std::string_view kCopyRight = "Kwbb-> 1.0";
inline constexpr std::int32_t kDefaultGridColor = 0xC0C0C0;
inline constexpr std::int32_t kWhite = 0xFFFFFF;
// The largest sheet a cell reference can address (three digits of rows, two letters of columns);
// sizes read from a file or a year file beyond it are damage, never allocated.
inline constexpr std::int32_t kMaxRows = 999;
inline constexpr std::int32_t kMaxColumns = 702;
inline bool SizeFits(std::int64_t rows, std::int64_t columns) {
    return rows >= 0 && rows <= kMaxRows && columns >= 0 && columns <= kMaxColumns;
}
// The fixed reference columns and rows a new sheet is printed with: left, top, right, bottom.
inline constexpr CBbRect kDefaultFixed{1, 2, 1, 1};
}  // namespace bb

class CKwbbData {
  public:
    CKwbbData();
    CKwbbData(const CKwbbData& other);
    CKwbbData& operator=(const CKwbbData& other);

    // Header texts, page settings and editing state to their defaults, size 0 by 0 with the single
    // grid point of an empty sheet, no variables. Every per-cell and per-point array is emptied too,
    // so the sheet is consistent afterwards.
    void SetDefaults();
    // A sheet that still has the default fixed columns and rows keeps as many of them as leave one
    // body column and one body row to print, the trailing ones given up first. Any other set-up is
    // the user's and stays as it is.
    void FitDefaultFixed();
    // Copies everything but the variable table, which the target keeps.
    void Assign(const CKwbbData& other);

    // Index of cell (column, row) in the per-cell arrays, of grid point (column, row) in the
    // per-point arrays.
    std::size_t CellIndex(int column, int row) const;
    std::size_t PointIndex(int column, int row) const;

    // Stores a tab-separated block (rows ended by line feeds, 0x03 for "leave as it is") from
    // (column, row) on, clipped to the sheet; answers the block that restores the former texts.
    std::string PasteText(std::string_view block, int column, int row);
    // The block that turns this sheet's texts into the other's, to be pasted at (left, top) of
    // `area`; empty when the common area holds no difference.
    std::string DiffText(const CKwbbData& other, CBbRect& area) const;

    // Fixed rows and columns, margins, paper, row heights and column widths from 0 to what a sheet
    // and paper can hold: whatever a damaged file says, the page walk stays short and its sums small.
    void ClampPageSetUp();

    // ---- Report and sub-table files (kwbb_file.cpp).
    void StoreTexts(ByteWriter& out) const;
    void StoreHeader(ByteWriter& out) const;
    void StoreReport(ByteWriter& out) const;
    bool LoadTexts(ByteReader& in);
    bool LoadHeader(ByteReader& in);
    bool LoadReport(ByteReader& in);
    // Reads a file by its extension (KVZ a report, WMX a sub-table's texts; case ignored), or only
    // the header. The sheet changes only when the whole read succeeds. `read`, when given, takes the
    // stamp of the bytes read.
    bool LoadFile(const std::string& path, bool headerOnly = false, CBbFileStamp* read = nullptr);
    // Writes a file by its extension; any other extension is refused and the file left untouched.
    // `written`, when given, takes the stamp of the bytes put in place.
    bool SaveFile(const std::string& path, CBbFileStamp* written = nullptr) const;
    // The bytes SaveFile writes; false (told) for a path of neither kind.
    bool FileBytes(const std::string& path, std::string& bytes) const;
    // Puts `bytes` in place as SaveFile does.
    static bool SaveBytes(const std::string& path, const std::string& bytes, CBbFileStamp* written = nullptr);

    // ---- Report tables of a year file (kwbb_storage*.cpp). Reads and writes of single parts throw
    // platform::SqlError on an engine error. A report whose size is out of bounds reads as missing,
    // after a message; the cell readers skip cells outside the sheet and then answer false.
    bool ReadInfo(int number, CDaoDatabase* db);
    // The mother's catalogue row keeps its reporting number when `subNo` names the loaded sub-table.
    void WriteInfo(int number, const std::string& subNo, CDaoDatabase* db) const;
    bool ReadLayout(int number, CDaoDatabase* db);
    void WriteLayout(int number, CDaoDatabase* db) const;
    int ReadBreaks(int number, CDaoDatabase* db);
    void WriteBreaks(int number, CDaoDatabase* db) const;
    int ReadSizes(int number, CDaoDatabase* db);
    void WriteSizes(int number, CDaoDatabase* db) const;
    int ReadFormats(int number, CDaoDatabase* db);
    void WriteFormats(int number, CDaoDatabase* db) const;
    bool ReadTexts(int number, CDaoDatabase* db);
    void WriteTexts(int number, CDaoDatabase* db) const;
    bool ReadSubTexts(int number, const std::string& subNo, bool valuesOnly, CDaoDatabase* db);
    void WriteSubTexts(int number, const std::string& subNo, bool wholeStrings, CDaoDatabase* db) const;
    void ReadCatalog(int number, const std::string& subNo, CDaoDatabase* db);
    void WriteCatalog(int number, const std::string& subNo, CDaoDatabase* db) const;

    bool SameInfo(const CKwbbData& other) const;
    bool SameLayout(const CKwbbData& other) const;
    bool SameBreaks(const CKwbbData& other) const;
    bool SameSizes(const CKwbbData& other) const;
    bool SameFormats(const CKwbbData& other) const;
    bool SameTexts(const CKwbbData& other) const;
    bool SameVariables(const CKwbbData& other) const;

    // False, after a message, when the report is missing or damaged (out-of-bounds size, cells
    // outside the sheet).
    bool LoadFromDb(int number, const std::string& subNo, bool valuesOnly, CDaoDatabase* db);
    // Each save is one unit of work. A value longer than its column is refused before anything is
    // written: the message is shown and the answer is false.
    bool SaveChangesToDb(const CKwbbData& snapshot, bool compare, int number, const std::string& subNo,
                         CDaoDatabase* db);
    bool SaveAllToDb(int number, const std::string& subNo, bool wholeStrings, CDaoDatabase* db);
    // The stored rows of report `number` (and of its sub-table `subNo`) as they are now, to tell at a
    // later save whether another operator changed or deleted the report meanwhile.
    static LoadedCopy StoredCopy(int number, const std::string& subNo, CDaoDatabase* db);
    // The report's variables as stored now (KWVAR of the report module), to name the one another
    // operator changed when a save is refused.
    static CKwVarTable StoredVariables(int number, CDaoDatabase* db);
    // The message naming the first value too long for its column, empty when everything fits.
    std::string FindOverlongValue(const std::string& subNo, bool wholeStrings) const;
    // One sub-table's values from any year file, by a reference "<year file>/<number>/<levels>".
    bool LoadFromDatabase(const std::string& reference, CDaoDatabase* currentDb);

    std::string sName;
    std::string srptNo;
    std::string sExtraText;
    std::string sNa;
    std::string sCopyRight;
    std::string sWritePsd;
    std::string sReadPsd;
    std::int32_t nRowNum = 0;
    std::int32_t nColNum = 0;
    std::vector<std::int32_t> aRowHeight;
    std::vector<std::int32_t> aColWidth;
    std::vector<CBbPair> aLineType;
    std::vector<CBbPair> aLineColor;
    std::vector<std::int32_t> aBackColor;
    std::vector<CBbPair> aAlign;
    std::vector<CBbPair> aAlignFrom;
    std::vector<CBbPair> aAlignTo;
    std::vector<CBbPair> aNumFormat;
    std::vector<std::string> aCells;
    CBbRect rectBound;
    CBbRect rectStatic;
    CBbPair sizePaper;
    std::vector<std::int32_t> aColBreaks;
    std::vector<std::int32_t> aRowBreaks;
    std::int32_t nPrintMode = 0;
    std::int32_t nScrFact = 100;
    std::int32_t nLpFact = 100;
    CBbPair ptCur;
    std::int32_t nEditFirst = 0;
    std::int32_t nCaret = 0;
    std::int32_t nSelMode = 0;
    std::vector<CBbRect> aAreas;
    CBbPair ptSelFrom;
    CBbPair ptSelTo;
    std::int32_t nTextSelFrom = 0;
    std::int32_t nTextSelTo = 0;
    CKwVarTable varTable;

    bool IsLandscape() const { return nPrintMode / 2 != 0; }

  private:
    bool LoadFrom(const std::string& path, std::string_view bytes, bool headerOnly);
};

// The layers of a cell string split at the byte 0x01 (at least one, possibly empty).
std::vector<std::string> SplitCellLayers(std::string_view cell);
// Layer n of a cell string, empty when the string has fewer.
std::string CellLayer(std::string_view cell, int layer);
