/*
 * Computes where the parts of a form lie on screen or paper: margins, rows per page, column and
 * row positions, cell rectangles and scroll targets. Down the page come topic, head notes,
 * headings, body, under-body and foot notes, and the body gets the height the others leave. Table
 * columns are placed from their character widths, note cells by thousandths of the width between
 * the margins. BeginPaint stores the row count and column positions for one mode, and the getters
 * use them while that mode is asked for, so a layout change needs a new BeginPaint before
 * positions are read.
 */
#include "forms/form_view_geometry.h"

#include <algorithm>
#include <cstdlib>

#include "core/print_helpers.h"

namespace {

// Matched exactly, case included. FOOT and TAIL name the same area, while any other text becomes
// kOther, which has no rows but takes the foot's font and color through the default branches.
constexpr std::pair<std::string_view, FormArea> kAreaNames[] = {
    {"TOPIC", FormArea::kTopic}, {"HEAD", FormArea::kHead},         {"FORMHEAD", FormArea::kFormHead},
    {"TEXT", FormArea::kText},   {"FORMFOOT", FormArea::kFormFoot}, {"FOOT", FormArea::kFoot},
    {"TAIL", FormArea::kFoot},
};

// The print setting's font of an area: title, head, body (headings, body, under-body) or foot.
int FontIndex(FormArea area) {
    switch (area) {
        case FormArea::kTopic:
            return CPrintSetting::kTopicFont;
        case FormArea::kHead:
            return CPrintSetting::kHeadFont;
        case FormArea::kFormHead:
        case FormArea::kText:
        case FormArea::kFormFoot:
            return CPrintSetting::kTextFont;
        default:
            return CPrintSetting::kTailFont;
    }
}

// The area whose "T" width measures the characters of an area's font.
std::string_view FontArea(FormArea area) {
    // Indexed by FontIndex, so the order must follow the font constants of CPrintSetting. Headings
    // and under-body share the body font and are therefore measured as TEXT.
    constexpr std::string_view kNames[] = {"TOPIC", "HEAD", "TEXT", "FOOT"};
    return kNames[FontIndex(area)];
}

}  // namespace

FormArea ParseFormArea(std::string_view name) {
    for (const auto& [text, area] : kAreaNames)
        if (name == text) return area;
    return FormArea::kOther;
}

KwRect KwRect::Intersect(const KwRect& other) const {
    KwRect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
             std::min(bottom, other.bottom)};
    // Rectangles that do not meet would give crossed sides, such as left 50 and right 30; the
    // default rectangle replaces them.
    return r.IsEmpty() ? KwRect{} : r;
}

// ---- The layout.

void CFormViewGeometry::SetAreaRows(int body, int heading, int underBody, int head, int foot) {
    // At least one body row is kept, so GetPageCount answers one page or more whenever a row fits.
    bodyRows = std::max(1, body);
    headingRows = std::max(0, heading);
    underRows = std::max(0, underBody);
    headRows = std::max(0, head);
    footRows = std::max(0, foot);
    // Both note lists start again with blank lines, so DefineNoteCells has to be called after
    // this, not before.
    headNotes.assign(static_cast<std::size_t>(headRows), CKwPairArray());
    footNotes.assign(static_cast<std::size_t>(footRows), CKwPairArray());
}

int CFormViewGeometry::DefineColumns(const std::vector<int>& columnWidths) {
    // An empty list changes nothing: the earlier widths stay, although the answer is 0.
    if (columnWidths.empty()) return 0;
    widths = columnWidths;
    return ColumnCount();
}

void CFormViewGeometry::DefineNoteCells(std::string_view area, int row,
                                        const std::vector<CKwPairArray::Pair>& fields) {
    const FormArea a = ParseFormArea(area);
    std::vector<CKwPairArray>* notes = a == FormArea::kHead   ? &headNotes
                                       : a == FormArea::kFoot ? &footNotes
                                                              : nullptr;
    // An unknown area, a row outside the list or an empty field list is ignored, and the line
    // keeps its earlier cells.
    if (!notes || row < 0 || row >= static_cast<int>(notes->size()) || fields.empty()) return;
    CKwPairArray& line = (*notes)[static_cast<std::size_t>(row)];
    line.RemoveAll();
    for (const auto& [position, width] : fields)
        line.Add(position, width);
}

// The pointer leads into the note list and is good only until SetAreaRows builds the lists anew.
// Areas other than head and foot give null.
const CKwPairArray* CFormViewGeometry::NoteRow(FormArea area, int row) const {
    const std::vector<CKwPairArray>* notes = area == FormArea::kHead   ? &headNotes
                                             : area == FormArea::kFoot ? &footNotes
                                                                       : nullptr;
    if (!notes || row < 0 || row >= static_cast<int>(notes->size())) return nullptr;
    return &(*notes)[static_cast<std::size_t>(row)];
}

int CFormViewGeometry::GetCellCount(int row, std::string_view area) const {
    const FormArea a = ParseFormArea(area);
    if (a == FormArea::kText) return ColumnCount();
    const CKwPairArray* line = NoteRow(a, row);
    return line ? line->GetSize() : 0;
}

int CFormViewGeometry::GetMaxNoteCells(std::string_view area) const {
    const FormArea a = ParseFormArea(area);
    int most = 0;
    for (int row = 0; row < AreaRows(a); ++row)
        if (const CKwPairArray* line = NoteRow(a, row)) most = std::max(most, line->GetSize());
    return most;
}

void CFormViewGeometry::ApplyColumnWidths() {
    // Saved widths are taken over only when their number equals the form's columns, with 14 in
    // place of any that is not positive. Otherwise they belong to a different layout, and the
    // form's own widths overwrite them.
    if (setting.Widths.size() == widths.size()) {
        for (std::size_t i = 0; i < widths.size(); ++i)
            widths[i] = setting.Widths[i] > 0 ? setting.Widths[i] : 14;
        return;
    }
    setting.Widths.assign(widths.begin(), widths.end());
}

int CFormViewGeometry::AreaRows(FormArea area) const {
    switch (area) {
        case FormArea::kTopic:
            return 1;
        case FormArea::kHead:
            return headRows;
        case FormArea::kFormHead:
            return headingRows;
        case FormArea::kText:
            return bodyRows;
        case FormArea::kFormFoot:
            return underRows;
        case FormArea::kFoot:
            return footRows;
        default:
            return 0;
    }
}

// ---- Measures.

KwMargins CFormViewGeometry::GetMargins(bool printing) const {
    if (!printing) return screenMargins;
    const CPrintSetting& s = setting;
    // Paper margins count from the sheet's edge, printer coordinates from the offset, hence the
    // subtraction. PageLeft 20 with offsetX 5 and sx 10 gives 150.
    return {static_cast<int>((s.PageLeft - offsetX) * sx), static_cast<int>((s.PageTop - offsetY) * sy),
            static_cast<int>((s.PageRight - offsetX) * sx), static_cast<int>((s.PageBottom - offsetY) * sy)};
}

int CFormViewGeometry::GetLineSpacing(bool printing) const {
    return static_cast<int>(setting.PageRow * (printing ? sy : lineScale));
}

KwLogFont CFormViewGeometry::GetAreaLogFont(std::string_view area, bool printing) const {
    KwLogFont font = setting.Fonts[static_cast<std::size_t>(FontIndex(ParseFormArea(area)))];
    // In a LOGFONT the sign of the height chooses between character and cell height, so dropping
    // it gives screen and print the same meaning. Width 0 lets the font mapper choose a width to
    // suit the scaled height.
    font.lfHeight = std::abs(font.lfHeight);
    if (printing) font.lfHeight = static_cast<int>(font.lfHeight * fontScale);
    font.lfWidth = 0;
    return font;
}

std::int32_t CFormViewGeometry::GetAreaColor(std::string_view area) const {
    switch (ParseFormArea(area)) {
        case FormArea::kTopic:
            return setting.TopicColor;
        case FormArea::kHead:
            return setting.HeadColor;
        case FormArea::kFormHead:
        case FormArea::kText:
        case FormArea::kFormFoot:
            return setting.TextColor;
        default:
            return setting.TailColor;
    }
}

int CFormViewGeometry::GetTextWidth(std::string_view text, std::string_view area, bool printing) const {
    return metrics_->TextWidth(text, GetAreaLogFont(area, printing), printing);
}

int CFormViewGeometry::GetCharWidth(std::string_view area, bool printing) const {
    const KwLogFont font = GetAreaLogFont(FontArea(ParseFormArea(area)), printing);
    // Keyed by everything that changes the measure, so a changed setting never reads a stale width.
    const std::string key = std::to_string(printing) + '/' + std::to_string(font.lfHeight) + '/' +
                            std::to_string(font.lfWeight) + '/' + std::to_string(font.lfItalic) + '/' +
                            font.lfFaceName;
    const auto found = charWidths_.find(key);
    if (found != charWidths_.end()) return found->second;
    // A character is the width of "T"; where a proportional font draws digits wider, a digit's
    // width, so that a field or column of n characters holds n digits, as it does in the
    // fixed-pitch fonts the forms were laid out in.
    const int width =
        std::max(metrics_->TextWidth("T", font, printing), metrics_->TextWidth("0", font, printing));
    charWidths_.emplace(key, width);
    return width;
}

int CFormViewGeometry::GetPenUnit(bool printing) const {
    return GetPrintScale(printing, horzRes, horzSize);
}

KwSize CFormViewGeometry::GetPageSize(bool printing) const {
    if (printing)
        return {static_cast<int>((setting.PageWidth - 2 * offsetX) * sx),
                static_cast<int>((setting.PageLength - 2 * offsetY) * sy)};
    if (!hasClient) return {};
    // The screen page is as wide as the columns need, which may exceed the window. Then the
    // horizontal scroll bar takes its height: a page 900 wide in an 800 by 600 client area with a
    // bar of 17 leaves 583.
    const int width = GetColumnTextX(ColumnCount(), false, "TEXT", 0, true) + screenMargins.right;
    return {width, clientHeight - (clientWidth < width ? hScrollHeight : 0)};
}

int CFormViewGeometry::GetFixedHeight(bool printing) const {
    const KwMargins m = GetMargins(printing);
    const int ls = GetLineSpacing(printing);
    const int hText = GetAreaHeight("TEXT", printing);
    // Everything but the body rows. Each fixed row carries one line spacing, and the topic two, as
    // in GetAreaRowY; the two must change together. Two head rows, one heading row and one foot
    // row make 6 spacings.
    return m.top + GetAreaHeight("TOPIC", printing) + headRows * GetAreaHeight("HEAD", printing) +
           footRows * GetAreaHeight("FOOT", printing) + m.bottom + (headingRows + underRows) * hText +
           ls * (headingRows + headRows + footRows + underRows + 2);
}

void CFormViewGeometry::BeginPaint(bool printing) const {
    // Cleared before measuring, because on screen ComputeRowsPerPage reaches GetColumnTextX
    // through GetPageSize and would otherwise read the positions of the previous paint.
    paint_ = {};
    const int rows = ComputeRowsPerPage(printing);
    std::vector<int> textX;
    // Runs one past the last column, since the right edge of the table is looked up as a column
    // too.
    for (int k = 0; k <= ColumnCount(); ++k)
        textX.push_back(ComputeColumnTextX(k, printing));
    paint_ = {true, printing, rows, std::move(textX)};
}

int CFormViewGeometry::GetRowsPerPage(bool printing) const {
    if (paint_.valid && paint_.printing == printing) return paint_.rowsPerPage;
    return ComputeRowsPerPage(printing);
}

int CFormViewGeometry::ComputeRowsPerPage(bool printing) const {
    const int pitch = Pitch(printing);
    if (pitch <= 0) return 0;
    // A page of 1000 with 300 fixed and a pitch of 30 holds 23 rows. Fixed parts taller than the
    // page make this negative, which is answered as 0.
    const int rows = (GetPageSize(printing).height - GetFixedHeight(printing)) / pitch;
    return rows < 1 ? 0 : rows;
}

int CFormViewGeometry::GetPageCount(bool printing) const {
    const int rows = GetRowsPerPage(printing);
    if (rows <= 0) return 0;
    // Rounds up: at 20 rows a page, 40 body rows give 39 / 20 + 1 = 2 pages and 41 give 3.
    return (bodyRows - 1) / rows + 1;
}

// ---- Positions.

int CFormViewGeometry::GetColumnTextX(int column, bool printing, std::string_view area, int row,
                                      bool fromNoteList) const {
    const FormArea a = ParseFormArea(area);
    if (a == FormArea::kHead || a == FormArea::kFoot) {
        const KwMargins m = GetMargins(printing);
        // Without fromNoteList, `column` is itself a position in thousandths; with it, `column` is
        // an index into the row's cells, and one that does not exist falls back to the left
        // margin.
        int position = column;
        if (fromNoteList) {
            const CKwPairArray* line = NoteRow(a, row);
            position = line && column >= 0 && column < line->GetSize() ? line->GetAt(column).first : 0;
        }
        const int page = GetPageSize(printing).width;
        // Position 500 on a page of 1000 with margins of 50 gives 50 + 900 * 500 / 1000 = 500. The
        // product is formed in long long because it could overflow an int at printer resolution.
        return m.left + static_cast<int>(static_cast<long long>(page - m.right - m.left) * position / 1000);
    }
    // ColumnCount() itself is allowed and means the table's right edge, which GetCellWidth needs
    // for the last column.
    const int k = std::clamp(column, 0, ColumnCount());
    if (paint_.valid && paint_.printing == printing && k < static_cast<int>(paint_.textX.size()))
        return paint_.textX[static_cast<std::size_t>(k)];
    return ComputeColumnTextX(k, printing);
}

int CFormViewGeometry::ComputeColumnTextX(int k, bool printing) const {
    const KwMargins m = GetMargins(printing);
    const int w = LayoutWidthCharW(printing);
    const int count = ColumnCount();
    if (!printing) {
        if (!hasClient) return 0;
        // One leading character, then each column's characters plus one for the gap.
        int natural = w;
        for (int width : widths)
            natural += (width + 1) * w;
        const int spare = std::max(0, clientWidth - m.right - m.left - natural);
        const int share = count > 0 ? spare / count : 0;
        int x = m.left + w;
        for (int i = 0; i < k; ++i)
            x += (widths[static_cast<std::size_t>(i)] + 1) * w + share;
        // Division leaves a rest that only the right edge takes: 100 spare over 3 columns adds 33
        // to each and 1 here, so the table ends exactly at the right margin.
        if (k == count) x += spare - count * share;
        return x;
    }
    const int usable = static_cast<int>(setting.PageWidth * sx) - m.right - m.left;
    // Fixed to the margin instead of summed, so rounding in the columns cannot shift the table's
    // right edge.
    if (k == count) return usable + m.left;
    // Starts at 1 for the leading character. Widths 10 and 20 make 1 + 11 + 21 = 33, so the first
    // column gets 11/33 of the usable width.
    int divisor = 1;
    for (int width : widths)
        divisor += width + 1;
    int x = m.left + w;
    double remainder = 0.0;
    for (int i = 0; i < k; ++i) {
        const double share = static_cast<double>(widths[static_cast<std::size_t>(i)] + 1) * usable / divisor;
        // Columns advance in whole characters and the cut-off part is carried on. With w 10 and
        // two shares of 57, the first column gets 50 and carries 7; the second reaches 14, gets 60
        // and carries 4.
        int whole = w > 0 ? static_cast<int>(share / w) * w : static_cast<int>(share);
        remainder += share - whole;
        if (w > 0 && remainder > w) {
            remainder -= w;
            whole += w;
        }
        x += whole;
    }
    return x;
}

int CFormViewGeometry::GetColumnX(int column, bool printing, std::string_view area, int row) const {
    // The grid line lies about half a character left of the text, inside the gap that follows the
    // previous column.
    return GetColumnTextX(column, printing, area, row, true) - (GetCharWidth(area, printing) - 1) / 2;
}

int CFormViewGeometry::GetAreaRowY(int row, const FormDevice& device, std::string_view area) const {
    const bool p = device.printing;
    const int top = GetMargins(p).top;
    const int ls = GetLineSpacing(p);
    const int hHead = GetAreaHeight("HEAD", p);
    const int pitch = Pitch(p);
    const int y1 = top + GetAreaHeight("TOPIC", p) + 2 * ls;
    const int y2 = y1 + headRows * (hHead + ls);
    const int y3 = y2 + headingRows * pitch;
    const int n = GetRowsPerPage(p);
    switch (ParseFormArea(area)) {
        case FormArea::kTopic:
            return top + ls;
        case FormArea::kHead:
            return y1 + row * (hHead + ls);
        case FormArea::kFormHead:
            return y2 + row * pitch;
        case FormArea::kText:
            // Counted from the first row shown, so that row always lies directly under the
            // headings.
            return y3 + (row - device.firstRow) * pitch;
        case FormArea::kFormFoot:
            // Placed after a full page of rows, so under-body and foot stay at the same height
            // when the last page is only partly filled.
            return y3 + (n + row) * pitch;
        case FormArea::kFoot:
            return y3 + (n + underRows) * pitch + row * (GetAreaHeight("FOOT", p) + ls);
        default:
            return 0;
    }
}

int CFormViewGeometry::GetRowTop(int row, const FormDevice& device, std::string_view area) const {
    // The line between two rows runs through the middle of the spacing above the text: a spacing
    // of 5 puts it 3 higher.
    return GetAreaRowY(row, device, area) - (GetLineSpacing(device.printing) + 1) / 2;
}

int CFormViewGeometry::GetCellWidth(int column, bool printing, std::string_view area, int row) const {
    const FormArea a = ParseFormArea(area);
    const int w = GetCharWidth(area, printing);
    if (a == FormArea::kHead || a == FormArea::kFoot) {
        const CKwPairArray* line = NoteRow(a, row);
        return line && column >= 0 && column < line->GetSize() ? w * line->GetAt(column).second : 0;
    }
    // The distance to the next column's text includes the gap character, which is not part of the
    // cell's text width.
    return GetColumnTextX(column + 1, printing, area, row, true) - w -
           GetColumnTextX(column, printing, area, row, true);
}

KwRect CFormViewGeometry::GetCellRect(int row, int column, std::string_view area,
                                      const FormDevice& device) const {
    const bool p = device.printing;
    const int w = GetCharWidth(area, p);
    KwRect r;
    r.left = GetColumnX(column, p, area, row) + 1;
    r.top = GetRowTop(row, device, area) + 1;
    // For a table column this comes out at the next column's GetColumnX, so the rectangle runs
    // from just inside one grid line to the next.
    r.right = r.left + GetCellWidth(column, p, area, row) + w - 1;
    r.bottom = GetRowTop(row + 1, device, area);
    const FormArea a = ParseFormArea(area);
    // The last head row and the first foot row give up 2 units on the side facing the table.
    if (a == FormArea::kHead && row == headRows - 1) r.bottom -= 2;
    if (a == FormArea::kFoot && row == 0) r.top += 2;
    return r;
}

int CFormViewGeometry::GetTableWidth(bool printing) const {
    return GetColumnTextX(ColumnCount(), printing, "TEXT", 0, true) - GetMargins(printing).left;
}

std::pair<int, int> CFormViewGeometry::ShownRows(const FormDevice& device) const {
    const int n = GetRowsPerPage(device.printing);
    // The end is exclusive and stops at the body: first row 20 with 10 rows a page and 25 body
    // rows gives 20 to 25.
    return {device.firstRow, std::min(device.firstRow + n, bodyRows)};
}

bool CFormViewGeometry::IsRowShown(int row, const FormDevice& device) const {
    const auto [first, end] = ShownRows(device);
    return row >= first && row < end;
}

KwRect CFormViewGeometry::GetSelectionBox(const FormDevice& device, int anchorRow, int row, int anchorColumn,
                                          int column, std::string_view anchorArea,
                                          std::string_view area) const {
    if (ParseFormArea(anchorArea) != FormArea::kText || ParseFormArea(area) != FormArea::kText) return {};
    const bool p = device.printing;
    const auto [first, end] = ShownRows(device);
    // Smaller and larger ends are sorted out here, so a selection dragged up or to the left gives
    // the same box; the + 1 takes in the last row and column whole.
    KwRect box{GetColumnX(std::min(anchorColumn, column), p, "TEXT", 0),
               GetRowTop(std::min(anchorRow, row), device, "TEXT"),
               GetColumnX(std::max(anchorColumn, column) + 1, p, "TEXT", 0),
               GetRowTop(std::max(anchorRow, row) + 1, device, "TEXT")};
    // Cuts the box to the visible rows only, not sideways. A selection scrolled wholly out of view
    // ends as an empty rectangle.
    const KwRect shown{box.left, GetRowTop(first, device, "TEXT"), box.right, GetRowTop(end, device, "TEXT")};
    return box.Intersect(shown);
}

// ---- Scrolling.

int CFormViewGeometry::ScrollTarget(ScrollAction action, int current, int thumb, int rowsPerPage,
                                    int bodyRows) {
    if (rowsPerPage <= 0) return current;
    int target = current;
    switch (action) {
        case ScrollAction::kLineUp:
            target -= 1;
            break;
        case ScrollAction::kLineDown:
            target += 1;
            break;
        case ScrollAction::kPageUp:
            target -= rowsPerPage;
            break;
        case ScrollAction::kPageDown:
            target += rowsPerPage;
            break;
        case ScrollAction::kTop:
            target = 0;
            break;
        case ScrollAction::kBottom:
            target = bodyRows - rowsPerPage;
            break;
        case ScrollAction::kThumb:
            target = thumb;
            break;
    }
    if (target < 0) target = 0;
    if (rowsPerPage >= bodyRows) return 0;
    // The last page stays full: with 25 rows and 10 a page, paging down from 10 aims at 20 and
    // stops at 15.
    return std::min(target, bodyRows - rowsPerPage);
}

int CFormViewGeometry::FirstRowShowing(int row, int first, int rowsPerPage, int bodyRows) {
    if (rowsPerPage <= 0 || (row >= first && row < first + rowsPerPage)) return first;
    // Leaves two rows visible below the wanted one: row 30 with 10 rows a page starts at 23 and
    // shows up to 32. On pages under 4 rows it becomes the bottom row instead, since adding 3 on a
    // 2-row page would start past it.
    const int target = rowsPerPage < 4 ? row - rowsPerPage + 1 : row - rowsPerPage + 3;
    // Near either end of the body the limits win over the two spare rows, so row 2 with 10 rows a
    // page gives -5 and then 0.
    return std::max(0, std::min(target, bodyRows - rowsPerPage));
}
