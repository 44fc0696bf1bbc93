#pragma once
// The page model of the grid view without a window: the vertical sequence of areas, the horizontal
// layout of columns and note fields, margins, line spacing, fonts and colours, for the screen
// (pixels) and the printer (dots from tenths of a millimetre). Text widths come from a measuring
// object, so the layout is computed and tested without a display.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/print_setting.h"

// An area of the page. "TAIL" means the foot; any other name is kOther (foot font and colour, no
// rows, no cells).
enum class FormArea { kTopic, kHead, kFormHead, kText, kFormFoot, kFoot, kOther };
FormArea ParseFormArea(std::string_view name);
// Headings and under-body rows are laid out as the body.
inline bool IsBodyLike(FormArea area) {
    return area == FormArea::kFormHead || area == FormArea::kText || area == FormArea::kFormFoot;
}

// The fields of one note row: pairs (position in thousandths, width in characters).
class CKwPairArray {
  public:
    using Pair = std::pair<std::int32_t, std::int32_t>;

    CKwPairArray() = default;
    virtual ~CKwPairArray() = default;
    CKwPairArray(const CKwPairArray& other) { CopyPairs(other); }
    CKwPairArray& operator=(const CKwPairArray& other) {
        CopyPairs(other);
        return *this;
    }
    void CopyPairs(const CKwPairArray& other) {
        if (this != &other) m_Pairs = other.m_Pairs;
    }

    int GetSize() const { return static_cast<int>(m_Pairs.size()); }
    void Add(std::int32_t first, std::int32_t second) { m_Pairs.emplace_back(first, second); }
    const Pair& GetAt(int index) const { return m_Pairs.at(static_cast<std::size_t>(index)); }
    void RemoveAll() { m_Pairs.clear(); }

  private:
    std::vector<Pair> m_Pairs;
};

// A box as the drawing code uses it: right and bottom are outside the box.
struct KwRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
    KwRect Intersect(const KwRect& other) const;
    bool operator==(const KwRect&) const = default;
};

struct KwMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct KwSize {
    int width = 0;
    int height = 0;
};

// Widths of texts in a font whose lfHeight is already the positive height on the device.
class FormTextMetrics {
  public:
    virtual ~FormTextMetrics() = default;
    virtual int TextWidth(std::string_view text, const KwLogFont& font, bool printing) const = 0;
};

// Which device a position is computed for and the first body row it shows (the scroll position on
// screen, the first row of the page on the printer).
struct FormDevice {
    bool printing = false;
    int firstRow = 0;
};

// The vertical scroll requests.
enum class ScrollAction { kLineUp, kLineDown, kPageUp, kPageDown, kTop, kBottom, kThumb };

class CFormViewGeometry {
  public:
    explicit CFormViewGeometry(const FormTextMetrics& metrics) : metrics_(&metrics) {}
    CFormViewGeometry(const CFormViewGeometry&) = default;
    CFormViewGeometry& operator=(const CFormViewGeometry&) = default;

    // ---- The layout.
    // Body at least 1, the others at least 0; the note layouts are emptied and sized to the rows.
    void SetAreaRows(int body, int heading, int underBody, int head, int foot);
    // Answers the count, 0 (and nothing changed) for an empty list.
    int DefineColumns(const std::vector<int>& widths);
    // For "HEAD" or "FOOT", a row within the area's rows and at least one field; else nothing.
    void DefineNoteCells(std::string_view area, int row, const std::vector<CKwPairArray::Pair>& fields);
    int GetCellCount(int row, std::string_view area) const;
    int GetMaxNoteCells(std::string_view area) const;
    int ColumnCount() const { return static_cast<int>(widths.size()); }
    // Saved widths replace the columns' when their number matches (14 for a width of 0 or less);
    // otherwise the current widths become the saved ones.
    void ApplyColumnWidths();
    int AreaRows(FormArea area) const;

    // ---- Measures.
    KwMargins GetMargins(bool printing) const;
    int GetLineSpacing(bool printing) const;
    // The area's font with a positive height (scaled on the printer) and width 0.
    KwLogFont GetAreaLogFont(std::string_view area, bool printing) const;
    int GetAreaHeight(std::string_view area, bool printing) const {
        return GetAreaLogFont(area, printing).lfHeight;
    }
    std::int32_t GetAreaColor(std::string_view area) const;
    int GetTextWidth(std::string_view text, std::string_view area, bool printing) const;
    // Width of "T" in the area's font: one character of the column widths.
    int GetCharWidth(std::string_view area, bool printing) const;
    // The width of printed rules: 1 on screen, a quarter millimetre on the printer, at least 1.
    int GetPenUnit(bool printing) const;
    KwSize GetPageSize(bool printing) const;
    int GetFixedHeight(bool printing) const;
    int GetRowsPerPage(bool printing) const;
    int GetPageCount(bool printing) const;

    // ---- Positions.
    int GetColumnTextX(int column, bool printing, std::string_view area, int row, bool fromNoteList) const;
    int GetColumnX(int column, bool printing, std::string_view area, int row) const;
    int GetAreaRowY(int row, const FormDevice& device, std::string_view area) const;
    int GetRowTop(int row, const FormDevice& device, std::string_view area) const;
    int GetCellWidth(int column, bool printing, std::string_view area, int row) const;
    KwRect GetCellRect(int row, int column, std::string_view area, const FormDevice& device) const;
    int GetTableWidth(bool printing) const;
    // The body rows shown: first, and one past the last.
    std::pair<int, int> ShownRows(const FormDevice& device) const;
    bool IsRowShown(int row, const FormDevice& device) const;
    // The selection rectangle between two cells; empty unless both are body cells.
    KwRect GetSelectionBox(const FormDevice& device, int anchorRow, int row, int anchorColumn, int column,
                           std::string_view anchorArea, std::string_view area) const;

    // ---- Scrolling (rows).
    // The first body row after a scroll request; `thumb` is used by kThumb. rowsPerPage 0 means
    // no scrolling.
    static int ScrollTarget(ScrollAction action, int current, int thumb, int rowsPerPage, int bodyRows);
    // The first row that brings `row` into view, or `first` when it is shown.
    static int FirstRowShowing(int row, int first, int rowsPerPage, int bodyRows);

    // Forget measured widths (another printer, another screen).
    void ResetMeasures() const { charWidths_.clear(); }

    // During one paint the column positions and rows per page of its device are computed once;
    // nothing of the layout may change until the paint ends.
    void BeginPaint(bool printing) const;
    void EndPaint() const { paint_ = {}; }
    bool IsPainting() const { return paint_.valid; }

    // ---- State, set by the view.
    CPrintSetting setting;
    double sx = 0.7085;
    double sy = 0.7085;
    double lineScale = 0.2;
    double fontScale = 1.8;
    KwMargins screenMargins{10, 10, 10, 20};
    bool vertLines = true;
    int headRows = 0;
    int headingRows = 0;
    int bodyRows = 1;
    int underRows = 0;
    int footRows = 0;
    std::vector<int> widths;  // characters, one per column
    std::vector<CKwPairArray> headNotes;
    std::vector<CKwPairArray> footNotes;
    // The printer: unprintable offsets in tenths of a millimetre and the printable area.
    int offsetX = 0;
    int offsetY = 0;
    int horzRes = 0;
    int horzSize = 0;
    // The screen: whether the client size is known, its width without the vertical scroll bar, its
    // height without the horizontal one, and that bar's height.
    bool hasClient = false;
    int clientWidth = 0;
    int clientHeight = 0;
    int hScrollHeight = 0;

  private:
    const CKwPairArray* NoteRow(FormArea area, int row) const;
    int LayoutWidthCharW(bool printing) const { return GetCharWidth("TEXT", printing); }
    int Pitch(bool printing) const { return GetLineSpacing(printing) + GetAreaHeight("TEXT", printing); }

    struct PaintCache {
        bool valid = false;
        bool printing = false;
        int rowsPerPage = 0;
        std::vector<int> textX;  // body text start of columns 0 to K
    };
    int ComputeRowsPerPage(bool printing) const;
    int ComputeColumnTextX(int column, bool printing) const;

    const FormTextMetrics* metrics_;
    mutable std::map<std::string, int> charWidths_;
    mutable PaintCache paint_;
};
