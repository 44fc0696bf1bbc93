#pragma once
// The report document: one mother table and, optionally, one of its sub-tables, kept in report
// files or in the report tables of the year file. This part is headless: the cell layers, the
// inline font codes of the text layer, the selection tests, undo and redo, and opening and saving.
// The report window draws and edits through these operations.
//
// Texts are UTF-8 in memory; every position inside a cell text counts printable GBK bytes (a
// Chinese character counts 2), and the font codes (ESC and a letter, some with a value ended by
// FS) do not count.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"
#include "core/data_type.h"
#include "reports/kwbb_data.h"
#include "reports/kwbb_file_beside.h"
#include "reports/kwbb_file_stamp.h"
#include "reports/report_file_tree.h"

// A font state of a cell text: what the codes switch, plus the text colour.
struct CBbFont {
    int height = 16;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string face = "宋体";
    int color = 0;
    bool operator==(const CBbFont&) const = default;
};

// One undo step; kinds and texts as the report view records them.
struct CBbUndoEntry {
    int m_nCaret = 0;
    int m_nCol = 0;
    int m_nRow = 0;
    int m_nLayer = 0;
    int m_nKind = 0;
    std::string m_strText;
};

// A row or column insertion (positive) or deletion (negative) made on the mother table since the
// last save, replayed on every stored sub-table when saving.
struct CBbStructEdit {
    int column = 0;
    int row = 0;
    int columns = 0;
    int rows = 0;
};

namespace bb {
inline constexpr int kMaxUndo = 20;
inline constexpr int kUndoStructure = 10;
inline constexpr int kUndoCalculation = 102;
inline constexpr int kUndoAudit = 103;
inline constexpr int kChangeOther = 8;
}  // namespace bb

class CKwbbDoc {
  public:
    CKwbbDoc();
    virtual ~CKwbbDoc();
    CKwbbDoc(const CKwbbDoc&) = delete;
    CKwbbDoc& operator=(const CKwbbDoc&) = delete;

    // ---- Opening and saving (kwbb_doc_open.cpp, kwbb_doc_save.cpp).
    void InitNewReport();
    void ResetEditState();
    bool OpenReportData(const std::string& path);
    bool OpenFromDatabase();
    bool OpenFromFiles(const std::string& path);
    // Writes the files (a sub-table window its own, and the mother too with `saveMother`); false
    // (changes kept) when a file could not be written, or after telling the user when one the window
    // holds is no longer what it read or last wrote.
    bool SaveToFiles(bool saveMother);
    // A file chosen in the save dialog: one that is not there now is written as a new file.
    void ChooseFile(const std::string& path);
    // Saves with the structural edits replayed on every stored sub-table first.
    bool SaveReportData();
    // A sheet read while no year file could tell its codes: false unless the user takes it in this
    // year's codes (the save then stamps it at the head).
    bool TakeUnplacedCodes();
    // Writes the report into the year file and marks the document unchanged.
    bool SaveToDatabase();
    // Other open report documents showing the same report: a message listing them and true.
    bool CheckOpenConflicts(const std::vector<const CKwbbDoc*>& others) const;
    void AdjustStoredSubTables();
    void AdjustSubTableFolder(const std::string& folder);
    bool AdjustSubTableFile(const std::string& path);
    // 0, or the error code of the first edit that cannot be applied (the sheet is then unusable).
    int ApplyStructEdits(CKwbbData& sheet) const;
    bool IsModified() const;
    // Something the mother file holds changed since the last save: a text layer other than the
    // sub-table's, a size, format or line, the set-up or variables, or rows and columns. A sub-table
    // window writes the mother file only then.
    bool MotherChanged() const;
    // The passwords chosen in dialog 836: stored, and counted as a change, when either differs.
    bool SetPasswords(const std::string& readPassword, const std::string& writePassword);

    // ---- Cell layers and selection tests (kwbb_doc_layers.cpp).
    std::string GetLayerText(int column, int row, int layer) const;
    static std::string GetModeText(std::string_view cell, int layer, bool keepCodes);
    std::string GetDisplayText(int column, int row, bool keepCodes, bool formatNumbers) const;
    void SetLayerText(int column, int row, std::string_view text, int layer);
    static std::string SetCellLayer(std::string_view cell, std::string_view text, int layer);
    static std::string GetPlainLayer(std::string_view cell, int layer);
    static std::string PrefixLeadingCodes(std::string_view first, std::string_view second);
    void GetCellTexts(std::vector<std::string>& texts, int layer) const;
    void SetLayerTexts(const std::vector<std::string>& texts, int layer);
    bool IsInSelection(int column, int row) const;
    bool IsInArea(const CBbRect& area, int column, int row) const;
    bool OnAreaClick(int column, int row, bool shift, bool control);
    void ClampSelection();
    void GetSelNumFormat(CBbPair& format, bool& same) const;
    std::string SetSelNumFormat(int first, int second, bool apply);
    std::string RestoreNumFormat(std::string_view text);
    std::string GetSelSumExpression() const;
    // The further areas and the normalised current area (mode 2), else the current cell.
    std::vector<CBbRect> SelectedAreas() const;

    // ---- Inline font codes (kwbb_doc_fonts.cpp).
    static std::string StripFontCodes(std::string_view text);
    // Raw byte length covering the first n printable bytes (n 0: the leading codes); `taken` the
    // printable bytes covered, whole characters only.
    static std::size_t MapPrintable(std::string_view text, int n, int* taken = nullptr);
    static int PrintableLength(std::string_view text);
    static CBbFont ParseFontCodes(std::string_view text, int position, const CBbFont& start = CBbFont());
    static std::string BuildFontCodes(const CBbFont& from, const CBbFont& to);
    static std::string FillCodeValues(std::string_view codes, const CBbFont& state);
    static bool IsCodeOverridden(std::string_view code, std::string_view codes);
    static std::string RemoveConflictingCodes(std::string_view text, std::string_view codes);
    static std::string ApplyFontToRange(std::string_view text, int start, int end, const CBbFont& state,
                                        std::string_view codes);
    static std::string NormalizeFontCodes(std::string_view text);
    static void InsertCodedText(std::string& text, std::string_view inserted, int& position);
    static void DeleteCodedChars(std::string& text, int& position, int count);
    static std::string CutCodedRange(std::string& text, int start, int end);
    static int InsertDistributeMarks(std::string& text);
    bool ApplyFontToSelection(const CBbFont& state, std::string_view codes);
    // The font at the selection's reference position, and the two-byte codes (each once) by which
    // the selection's fonts differ from it: the toolbar shows only what no code contradicts.
    void GetSelectionFont(CBbFont& state, std::string& letters) const;
    static void CollectRangeCodes(std::string_view text, int start, int end, const CBbFont& reference,
                                  std::string& letters);
    static void MergeCodeLetters(std::string& letters, std::string_view codes);
    void PushSelectionTextsUndo();

    // ---- Rows and columns (kwbb_doc_structure.cpp). New ones copy the neighbour at the start (or
    // the last one when appending): size, lines, background and alignment; texts are empty and the
    // number format (2, 2). A start outside the sheet appends.
    void InsertRows(int start, int count);
    void InsertCols(int start, int count);
    // Deletes columns [column, column + columns) and rows [row, row + rows) with their lines, sizes,
    // formats and texts; spans shrink and the selection moves out of the gap. Nothing for a block
    // that is empty, negative or reaches beyond the sheet.
    void DeleteRowsCols(int column, int row, int columns, int rows);
    // The range of the row height and column width command: the area (or the current cell), the
    // width of its first column, the height of its first row, and whether all are alike.
    struct SizeRange {
        CBbRect area;
        int width = 0;
        int height = 0;
        bool sameWidth = true;
        bool sameHeight = true;
    };
    SizeRange GetSizeRange() const;
    void ApplyRowColSize(const CBbRect& area, int width, int height, bool applyWidths, bool applyHeights);

    // ---- Alignment and lines of the selection (kwbb_doc_format.cpp). The target is the normalised
    // area in area mode, else the current cell.
    // The alignment pair of the target and whether each value is the same throughout.
    void GetSelAlignment(int& horizontal, int& vertical, bool& sameHorizontal, bool& sameVertical,
                         bool& severalAreas) const;
    // True when something may have changed; an across value is refused for several areas and stored
    // as its base value for a single cell.
    bool SetSelAlignment(int horizontal, int vertical, bool applyHorizontal, bool applyVertical);
    // The lines of the target's sides and inside and its background, each value only where `apply`.
    struct BorderChange {
        std::array<int, 4> sideTypes{};  // left, top, right, bottom
        std::array<bool, 4> applySideTypes{};
        std::array<int, 4> sideColors{};
        std::array<bool, 4> applySideColors{};
        int innerType = 0;
        bool applyInnerType = false;
        int innerColor = 0;
        bool applyInnerColor = false;
        int backColor = 0;
        bool applyBackColor = false;
    };
    // False on an empty sheet or with several areas: nothing is changed.
    bool SetSelBorders(const BorderChange& change);
    // The target's lines and background; each `apply` flag tells that the value holds throughout
    // (for the inner lines also that the target has any). False on an empty sheet or several areas.
    bool GetSelBorders(BorderChange& state) const;

    // ---- Undo and redo (kwbb_doc_undo.cpp).
    void PushUndo(CBbUndoEntry entry, bool takeSelection, bool toUndo, bool newAction);
    bool GetUndoEntry(CBbUndoEntry& entry, bool fromUndo);
    void CloseTypingUndo();
    void CountChange(bool added, int layer, int kind);
    bool SaveSizeUndo(const std::vector<std::int32_t>& oldWidths, const std::vector<std::int32_t>& oldHeights,
                      CBbUndoEntry& entry) const;
    void RestoreSizeUndo(const CBbUndoEntry& entry);
    bool SaveFormatUndo(const std::vector<CBbPair>& oldAlign, const std::vector<CBbPair>& oldFrom,
                        const std::vector<CBbPair>& oldTo, CBbUndoEntry& entry) const;
    void RestoreFormatUndo(const CBbUndoEntry& entry);
    bool SaveStyleUndo(const std::vector<CBbPair>& oldTypes, const std::vector<CBbPair>& oldColors,
                       const std::vector<std::int32_t>& oldBack, CBbUndoEntry& entry) const;
    void RestoreStyleUndo(const CBbUndoEntry& entry);
    // Records a change of the sheet's texts against a copy taken before it (kind 2, 102 or 103);
    // nothing when no text changed.
    bool PushDiffUndo(const CKwbbData& before, int kind);
    // Records a row or column insertion or deletion, with the sheet as it was before.
    void PushStructureUndo(const CKwbbData& before, const CBbStructEdit& edit);
    // Replays the newest entry of the undo (true) or redo stack; false when there was none.
    bool ReplayUndo(bool fromUndo);
    bool CanUndo() const;
    bool CanRedo() const;

    // ---- Pages on paper (kwbb_doc_pages.cpp). Ranges are first column, first row, end column, end
    // row with the ends exclusive; the body is what is not a fixed reference row or column.
    // (width, height) of the columns and rows from the first up to the end.
    CBbPair SumRowColSizes(int firstColumn, int firstRow, int endColumn, int endRow) const;
    // The body range; false when it holds no column or no row.
    bool GetSheetLengthWidth(CBbRect& body) const;
    // The room a page leaves for body cells at the print scale, in sheet units; false when none.
    bool GetPageBodySize(int scale, CBbPair& size) const;
    // Pages across and down; (0, 0) when the page leaves no room for body cells.
    CBbPair CountPages(int scale) const;
    // The body cells of one page at the sheet's print scale (pages counted from 0); all 0 when none.
    CBbRect GetPageRect(int pageColumn, int pageRow) const;
    bool IsColumnBreak(int column) const;
    bool IsRowBreak(int row) const;
    // Turns printing one body row (or column) per strip on or off; the other mode goes off.
    void TogglePrintByRow();
    void TogglePrintByCol();

    // The year file of a report kept there (the application's year file by default).
    CDaoDatabase* Database() const;

    CKwbbData m_dataMain;
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    int m_nHAlign = 0;
    int m_nVAlign = 0;
    int m_nEditMode = 0;
    std::array<int, 10> m_nChangeCount{};
    std::string m_strPathName;
    std::string m_strSubPathName;
    bool m_bHasSubTable = false;
    bool m_bReadOnly = false;
    int m_nSaveKind = 0;
    int m_nReportNo = -1;
    std::string m_strSubNo;
    std::vector<CBbUndoEntry> m_arrUndo;
    std::vector<CBbUndoEntry> m_arrRedo;
    std::vector<CKwbbData> m_arrUndoSheets;
    std::vector<CKwbbData> m_arrRedoSheets;
    std::vector<CBbStructEdit> m_arrStructEdits;
    CDaoDatabase* m_pDatabase = nullptr;
    // The report as the year file holds it under m_nStoredNo (-1: not known), so that a save writes
    // only the parts that changed.
    CKwbbData m_dataStored;
    int m_nStoredNo = -1;
    // The stored rows of m_nStoredNo as loaded or last saved: a save refuses a report another
    // operator changed or deleted since.
    LoadedCopy m_storedCopy;
    CKwVarTable m_storedVariables;  // with m_storedCopy: the variables as stored then
    // True, after a message, when the stored report is no longer what this window loaded or saved.
    bool RefuseStaleReport(CDaoDatabase* db) const;
    // SaveToDatabase; `checkStale` false when the caller checked before adjusting the sub-tables.
    bool WriteToDatabase(bool checkStale);
    // Each report file this window read or wrote, as it was then (by the path the window names it).
    // A file another window of this program writes over what this one holds is shared: this window
    // holds the written stamp next, and the written parts it has not changed itself.
    std::map<std::string, CBbFileStamp> m_fileStamps;
    // The node of the year file's record of code changes the sheet's formulas are written in: the
    // mother's texts and the sub-table's (report_sheet_codes.h). Every save of the window stamps what it
    // writes of them there, whatever name it writes to.
    std::optional<report_files::FileStamp> m_motherCode;
    std::optional<report_files::FileStamp> m_subCode;
    // The sheet as the mother file holds it (no sub-table texts) and as the sub-table file does.
    CKwbbData MotherFileSheet() const;
    CKwbbData SubFileSheet() const;
    // A file the save in progress puts in place: written beside it and recorded in the save's first
    // unit of work, renamed over it in the second once that record is committed.
    struct StagedFile {
        std::string path;
        std::string bytes;
        std::optional<std::string> before;  // what the file held as the window read or last wrote it
        CBbFileStamp held;                  // the file as the first unit found it
        CBbFileStamp written;               // of `bytes`
        std::string temporary;
        std::shared_ptr<CBbFileBeside> beside;
        bool own = false;                 // a file of this window: its stamp follows what was written
        std::optional<CBbFileStamp> was;  // the stamp other windows holding it compare with
        CKwbbData sheet;                  // what other windows holding it take
        CKwVarTable variables;            // its variables, which a copy of the sheet leaves
    };
    std::vector<StagedFile> m_staged;
    bool m_stageFailed = false;
    // Told when this window took what another window of the program wrote (the window repaints).
    std::function<void()> m_onShared;
    // Print modes of this window (not stored with the report) and the pages of the current job.
    bool m_bPrintByRow = false;
    bool m_bPrintByCol = false;
    int m_nPagesAcross = 0;
    int m_nPagesDown = 0;
    int m_nFirstPageCol = 0;
    int m_nFirstPageRow = 0;
    int m_nLastPageCol = 0;
    int m_nLastPageRow = 0;
    // Printer pixels per tenth of a millimetre, set when a job begins.
    double m_dPrintFactorX = 0.0;
    double m_dPrintFactorY = 0.0;

    // Asks for a password (dialog 835 unless replaced); true when the right one was typed.
    std::function<bool(const std::string& name, const std::string& password)> m_checkPassword;

    // Where the sub-table being adjusted is named while saving (the main window's status bar).
    CStatusText* m_pStatus = nullptr;
    // The other open report documents (supplied by the report window's template; none by default).
    std::function<std::vector<const CKwbbDoc*>()> m_otherDocuments;

  private:
    // The sub-table file and the mother file a save writes.
    std::vector<std::string> FilesToWrite(bool saveMother) const;
    // The refusal when a file the window holds is no longer what it read or wrote; "" else.
    std::string ChangedFileText() const;
    // Takes the year file's write lock (nothing when no year file is open).
    void LockForFiles(std::optional<platform::Transaction>& lock);
    bool WriteFiles(bool saveMother);
    // The files written beside theirs and recorded under the write lock, the record committed, then
    // the files put in place.
    bool WriteFilesAndRecord(std::optional<platform::Transaction>& lock, bool saveMother);
    bool WriteFile(const CKwbbData& sheet, const std::string& path);
    // The sheet to put in place at `path` written beside it, and recorded with the file's record of
    // code changes as it is to stand once the file holds it (carried from `before`, what the file held);
    // false after telling the user. `own`: a file of this window; `was`: the stamp it held of the file.
    bool PutFile(const CKwbbData& sheet, const std::string& path, const std::optional<std::string>& before,
                 bool own, const CBbFileStamp* was);
    // The second unit of work: the files written beside renamed over theirs, unless another program
    // changed one since the first; their record carried.
    bool PutStagedInPlace();
    // The files written beside removed unused.
    void DropStaged();
    // The other windows of this program that hold `path` as `before` take what was written over it.
    void ShareWrittenFile(const std::string& path, const CBbFileStamp& before, const CKwbbData& written,
                          const CBbFileStamp& stamp) const;
    void TakeWrittenFile(const std::string& path, const CKwbbData& written, const CBbFileStamp& stamp);
    // The code state of the part of the sheet the window writes to `path`.
    const std::optional<report_files::FileStamp>& CodeStateOf(const std::string& path) const;
    std::optional<report_files::FileStamp>& CodeStateFor(const std::string& path);
    void TakeWrittenMother(const CKwbbData& written);
    // A sub-table's texts become layer 3 of the mother's cells they stand in.
    void PlaceSubTableTexts(const CKwbbData& sub);
    bool CheckPassword(const std::string& name, const std::string& password) const;
    bool AdjustSheet(CKwbbData& sheet, const std::string& name) const;
    void ReplayStructure(const CBbUndoEntry& entry, bool fromUndo);
};

// Orders a range: swaps the two when b is the smaller.
inline void OrderPair(int& a, int& b) {
    if (b < a) std::swap(a, b);
}
