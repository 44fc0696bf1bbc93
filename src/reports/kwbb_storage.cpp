// The report's parts in the report tables of a year file: header (bbInfo), layout (bbInfo1), page
// breaks (bbInfo2), sizes (bbInfo3), formats and extra text (bbInfo4), the mother table's cell layers
// (bbInfo5), sub-table values (bbInfo6) and the catalogue (bbInfo7). Texts are bound, never pasted
// into the statements.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/number_text.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/unit_of_work.h"
#include "reports/kwbb_data.h"
#include "reports/kwbb_sql.h"

using bb::RowWriter;
using bb::TrimmedText;
using bb::WithNumber;
using platform::dbFailOnError;

namespace {

// A single quote inside a cell layer is kept in bbInfo5 as this byte.
constexpr char kStoredQuote = '\x0F';
// Both are counted in GBK bytes: a piece of extra text takes no further character once it has
// reached the first, and a character that would carry it past the second goes to the next piece.
constexpr int kExtraPieceBytes = 27;
constexpr int kExtraPieceLimit = 28;

std::string PairText(const CBbPair& pair) {
    return std::to_string(pair.x) + " " + std::to_string(pair.y);
}

// sscanf sets only the numbers it finds, so a missing one keeps its part of the fallback: "5" with
// the fallback {2, 2} gives {5, 2}.
CBbPair ParsePair(const std::string& text, const CBbPair& fallback) {
    CBbPair pair = fallback;
    std::sscanf(text.c_str(), "%d%d", &pair.x, &pair.y);
    return pair;
}

// The writers below replace rows by deleting all of a report's rows in a table and inserting new
// ones. That is why a unit of work is required: a failure between the two steps must not leave the
// report without its rows.
void DeleteRows(CDaoDatabase* db, std::string_view table, int number) {
    platform::RequireUnitOfWork(*db, "DeleteRows");
    db->execute("Delete From " + std::string(table) + " Where nNo=" + std::to_string(number), dbFailOnError);
}

// A negative count becomes 0 here, since casting it to size_t would ask for a huge array.
int Count(std::int32_t n) {
    return std::max(n, 0);
}

}  // namespace

// Has to run before the other readers, which size their arrays and check stored positions by the
// row and column counts set here.
bool CKwbbData::ReadInfo(int number, CDaoDatabase* db) {
    platform::Statement row(
        *db, WithNumber("Select rtrim(sNa),rtrim(sCopyRight),rtrim(sWritePsd),\t\trtrim(sReadPsd),"
                        "nRowNum,nColNum From bbInfo Where nNo=%d",
                        number));
    if (!row.step()) return false;
    sNa = TrimmedText(row, 0);
    sCopyRight = TrimmedText(row, 1);
    sWritePsd = TrimmedText(row, 2);
    sReadPsd = TrimmedText(row, 3);
    // The sheet goes by the mother table's name until ReadCatalog finds the name of a sub-table.
    sName = sNa;
    const std::int64_t rows = row.int64(4);
    const std::int64_t columns = row.int64(5);
    // The counts are still 64 bits wide here, so an oversized value is refused instead of being
    // cut to a plausible one by the casts below.
    if (!bb::SizeFits(rows, columns)) {
        // A damaged or hostile table: nothing is sized by it.
        nRowNum = nColNum = 0;
        platform::prompt().message("报表(" + std::to_string(number) + ")的行、栏数目不合理，打开文档失败。",
                                   platform::Icon::Exclamation);
        return false;
    }
    nRowNum = static_cast<std::int32_t>(rows);
    nColNum = static_cast<std::int32_t>(columns);
    return true;
}

void CKwbbData::WriteInfo(int number, const std::string& subNo, CDaoDatabase* db) const {
    platform::RequireUnitOfWork(*db, "CKwbbData::WriteInfo");
    DeleteRows(db, "bbInfo", number);
    RowWriter(db,
              "Insert into bbInfo(nNo,sNa,sCopyRight,sWritePsd,\t\tsReadPsd,nRowNum,nColNum) "
              "Values(?,?,?,?,?,?,?)")
        .Write(number, sNa, sCopyRight, sWritePsd, sReadPsd, nRowNum, nColNum);
    // Without a sub-table, srptNo belongs to the mother table and its whole catalogue row can be
    // replaced. Otherwise the update changes just the name in that row, and a row with an empty
    // reporting number is inserted when the update finds none.
    if (subNo.empty()) {
        WriteCatalog(number, {}, db);
        return;
    }
    // With a sub-table loaded, srptNo is the sub-table's: the mother's row keeps its own number.
    if (db->execute(WithNumber("Update bbInfo7 Set sNa=? Where nNo=%d And sSubNo=''", number), {sNa}) == 0)
        RowWriter(db, "Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,'',?,'')").Write(number, sNa);
}

bool CKwbbData::ReadLayout(int number, CDaoDatabase* db) {
    platform::Statement row(*db,
                            WithNumber("Select \trtrim(rectBound),rtrim(rectStatic),rtrim(sizePaper),\t\t"
                                       "bIsRowFirst,nScrFact,nLpFact From bbInfo1 Where nNo=%d",
                                       number));
    // Without a layout row the sheet keeps the layout it had.
    if (!row.step()) return false;
    nPrintMode = static_cast<std::int32_t>(row.int64(3));
    nScrFact = static_cast<std::int32_t>(row.int64(4));
    nLpFact = static_cast<std::int32_t>(row.int64(5));
    // Numbers missing from the stored text leave their side of the rectangle as it was.
    std::sscanf(TrimmedText(row, 0).c_str(), "%d%d%d%d", &rectBound.left, &rectBound.top, &rectBound.right,
                &rectBound.bottom);
    std::sscanf(TrimmedText(row, 1).c_str(), "%d%d%d%d", &rectStatic.left, &rectStatic.top, &rectStatic.right,
                &rectStatic.bottom);
    sizePaper = ParsePair(TrimmedText(row, 2), sizePaper);
    // WriteLayout does not store the cursor, the selection or the edit state, so they start from
    // zero after a layout is read.
    ptCur = ptSelFrom = ptSelTo = {};
    nEditFirst = nCaret = nSelMode = nTextSelFrom = nTextSelTo = 0;
    // The table holds the paper size unturned, so this must come after sizePaper is parsed. On a
    // landscape sheet a stored "2100 2970" becomes x 2970 and y 2100; WriteLayout swaps them back.
    if (IsLandscape()) std::swap(sizePaper.x, sizePaper.y);
    return true;
}

void CKwbbData::WriteLayout(int number, CDaoDatabase* db) const {
    platform::RequireUnitOfWork(*db, "CKwbbData::WriteLayout");
    DeleteRows(db, "bbInfo1", number);
    // The swap is made on a copy, because the sheet in memory goes on using the turned size.
    const CBbPair paper = IsLandscape() ? CBbPair{sizePaper.y, sizePaper.x} : sizePaper;
    const auto rectText = [](const CBbRect& r) {
        return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
               std::to_string(r.bottom);
    };
    RowWriter(db,
              "Insert into bbInfo1(nNo,bIsRowFirst,nScrFact,nLpFact,\t\trectBound,rectStatic,sizePaper) "
              "Values(?,?,?,?,?,?,?)")
        .Write(number, nPrintMode, nScrFact, nLpFact, rectText(rectBound), rectText(rectStatic),
               PairText(paper));
}

int CKwbbData::ReadBreaks(int number, CDaoDatabase* db) {
    aColBreaks.clear();
    aRowBreaks.clear();
    aAreas.clear();
    platform::Statement row(*db,
                            WithNumber("Select rtrim(sFlg),rtrim(sValue) From bbInfo2 Where nNo=%d", number));
    int rows = 0;
    while (row.step()) {
        // A value that does not parse is kept as break 0 and still counts as a row.
        int value = 0;
        std::sscanf(TrimmedText(row, 1).c_str(), "%d", &value);
        (TrimmedText(row, 0) == "0" ? aColBreaks : aRowBreaks).push_back(value);
        ++rows;
    }
    return rows;
}

void CKwbbData::WriteBreaks(int number, CDaoDatabase* db) const {
    platform::RequireUnitOfWork(*db, "CKwbbData::WriteBreaks");
    DeleteRows(db, "bbInfo2", number);
    RowWriter insert(db, "Insert into bbInfo2(nNo,sFlg,sValue) Values(?,?,?)");
    for (std::int32_t value : aColBreaks)
        insert.Write(number, std::string("0"), std::to_string(value));
    for (std::int32_t value : aRowBreaks)
        insert.Write(number, std::string("1"), std::to_string(value));
}

// Returns how many rows the table held, including those skipped for a position out of range.
int CKwbbData::ReadSizes(int number, CDaoDatabase* db) {
    aRowHeight.resize(static_cast<std::size_t>(Count(nRowNum)), 0);
    aColWidth.resize(static_cast<std::size_t>(Count(nColNum)), 0);
    platform::Statement row(*db,
                            WithNumber("Select rtrim(sFlg),nxy,nValue From bbInfo3 Where nNo=%d", number));
    int rows = 0;
    while (row.step()) {
        ++rows;
        const auto nxy = static_cast<int>(row.int64(1));
        const auto value = static_cast<std::int32_t>(row.int64(2));
        // Stored positions count from 1, so row 3 goes to index 2, and 0 or less would index
        // before the array.
        if (nxy <= 0) continue;
        if (TrimmedText(row, 0) == "1") {
            if (nxy <= nRowNum) aRowHeight[static_cast<std::size_t>(nxy - 1)] = value;
        } else if (nxy <= nColNum) {
            aColWidth[static_cast<std::size_t>(nxy - 1)] = value;
        }
    }
    return rows;
}

void CKwbbData::WriteSizes(int number, CDaoDatabase* db) const {
    platform::RequireUnitOfWork(*db, "CKwbbData::WriteSizes");
    DeleteRows(db, "bbInfo3", number);
    RowWriter insert(db, "Insert into bbInfo3(nNo,sFlg,nxy,nValue) Values(?,?,?,?)");
    // Each row and column gets a record, even one of size 0, and sizes missing from a short array
    // are written as 0.
    for (int r = 0; r < nRowNum; ++r)
        insert.Write(number, std::string("1"), r + 1,
                     r < static_cast<int>(aRowHeight.size()) ? aRowHeight[static_cast<std::size_t>(r)] : 0);
    for (int c = 0; c < nColNum; ++c)
        insert.Write(number, std::string("0"), c + 1,
                     c < static_cast<int>(aColWidth.size()) ? aColWidth[static_cast<std::size_t>(c)] : 0);
}

// The table holds only what differs from the defaults, so the arrays are first filled with them
// and the rows then laid over. The defaults must stay the same as those WriteFormats leaves out,
// or formats that were never stored would change on loading.
int CKwbbData::ReadFormats(int number, CDaoDatabase* db) {
    const auto cells = static_cast<std::size_t>(Count(nRowNum)) * static_cast<std::size_t>(Count(nColNum));
    // Lines belong to the corner points of the grid, one more than the cells in each direction: 3
    // rows by 4 columns make 12 cells but 20 points.
    const auto points =
        static_cast<std::size_t>(Count(nRowNum) + 1) * static_cast<std::size_t>(Count(nColNum) + 1);
    aLineType.assign(points, CBbPair{1, 1});
    aLineColor.assign(points, CBbPair{0, 0});
    aBackColor.assign(cells, bb::kWhite);
    aAlign.assign(cells, CBbPair{});
    aAlignFrom.assign(cells, CBbPair{});
    aAlignTo.assign(cells, CBbPair{});
    aNumFormat.assign(cells, CBbPair{2, 2});
    sExtraText.clear();
    // The order matters for the extra text: its pieces carry nx 0 and their running number in ny,
    // so they arrive in the order in which they must be joined.
    platform::Statement row(
        *db, WithNumber("Select rtrim(sFlg),rtrim(sValue),nx,ny From bbInfo4 Where nNo=%d Order By nx,ny",
                        number));
    int rows = 0;
    while (row.step()) {
        ++rows;
        const std::string flag = TrimmedText(row, 0);
        if (flag.empty()) continue;
        // Rows are trimmed of blanks only, so a piece still ends with its blank and 0x0F.
        const std::string value = row.isNull(1) ? std::string() : row.text(1);
        if (flag == "7") {
            // Taking off the two marker bytes keeps the blanks that belong to the text; a piece
            // without the marker is trimmed like other texts.
            sExtraText += value.ends_with(" \x0F") ? value.substr(0, value.size() - 2) : TrimmedText(row, 1);
            continue;
        }
        const long long nx = row.int64(2);
        const long long ny = row.int64(3);
        // With 4 columns, nx 2 and ny 3 give cell 4 * 2 + 1 = 9 and point 2 * 5 + 1 = 11, since a
        // line of points is one longer than a row of cells.
        const long long cell = static_cast<long long>(nColNum) * (ny - 1) + nx - 1;
        const long long point = (ny - 1) * (nColNum + 1) + nx - 1;
        if (cell < 0 || point < 0) continue;
        const auto p = static_cast<std::size_t>(point);
        const auto c = static_cast<std::size_t>(cell);
        // The upper bound is tested per flag, because a point on the bottom edge is valid for
        // lines although its cell index lies past the last cell.
        switch (flag[0]) {
            case '0':
                if (p < points) aLineType[p] = ParsePair(value, aLineType[p]);
                break;
            case '1':
                if (p < points) aLineColor[p] = ParsePair(value, aLineColor[p]);
                break;
            case '2':
                if (c < cells) std::sscanf(value.c_str(), "%d", &aBackColor[c]);
                break;
            case '3':
                if (c < cells) aAlign[c] = ParsePair(value, aAlign[c]);
                break;
            case '4':
                if (c < cells) aAlignFrom[c] = ParsePair(value, aAlignFrom[c]);
                break;
            case '5':
                if (c < cells) aAlignTo[c] = ParsePair(value, aAlignTo[c]);
                break;
            case '6':
                if (c < cells) aNumFormat[c] = ParsePair(value, aNumFormat[c]);
                break;
            default:
                break;
        }
    }
    return rows;
}

void CKwbbData::WriteFormats(int number, CDaoDatabase* db) const {
    platform::RequireUnitOfWork(*db, "CKwbbData::WriteFormats");
    DeleteRows(db, "bbInfo4", number);
    RowWriter insert(db, "Insert into bbInfo4(nNo,sFlg,nx,ny,sValue) Values(?,?,?,?,?)");
    const auto write = [&](char flag, int nx, int ny, const std::string& value) {
        insert.Write(number, std::string(1, flag), nx, ny, value);
    };
    // An array shorter than the sheet reads as the default, so its missing entries produce no
    // rows.
    const auto at = [](const auto& list, std::size_t i, auto fallback) {
        return i < list.size() ? list[i] : fallback;
    };
    // The loops run over points, one past the last row and column; j already counts from 1 as
    // stored, while i needs the + 1.
    for (int i = 0; i <= nRowNum; ++i) {
        for (int j = 1; j <= nColNum + 1; ++j) {
            const std::size_t point = PointIndex(j - 1, i);
            const CBbPair type = at(aLineType, point, CBbPair{1, 1});
            const CBbPair colour = at(aLineColor, point, CBbPair{});
            if (type != CBbPair{1, 1}) write('0', j, i + 1, PairText(type));
            if (colour != CBbPair{}) write('1', j, i + 1, PairText(colour));
            // Points on the right and bottom edge have lines but no cell.
            if (i >= nRowNum || j > nColNum) continue;
            const std::size_t cell = CellIndex(j - 1, i);
            const std::int32_t back = at(aBackColor, cell, bb::kWhite);
            if (back != bb::kWhite) write('2', j, i + 1, std::to_string(back));
            const std::pair<char, CBbPair> pairs[] = {{'3', at(aAlign, cell, CBbPair{})},
                                                      {'4', at(aAlignFrom, cell, CBbPair{})},
                                                      {'5', at(aAlignTo, cell, CBbPair{})}};
            for (const auto& [flag, pair] : pairs)
                if (pair != CBbPair{}) write(flag, j, i + 1, PairText(pair));
            const CBbPair format = at(aNumFormat, cell, CBbPair{2, 2});
            if (format != CBbPair{2, 2}) write('6', j, i + 1, PairText(format));
        }
    }
    // The extra text in pieces of 27 or 28 bytes cut between whole characters, each marked at its end
    // so that trimming on reading never eats a blank of the text.
    std::string_view rest = sExtraText;
    for (int piece = 0; !rest.empty(); ++piece) {
        std::size_t taken = 0;
        int bytes = 0;
        // Here `taken` counts UTF-8 bytes and `bytes` counts GBK bytes. At 26 bytes a two-byte
        // character still fits and closes the piece at 28, while a wider one is left for the next.
        // The test for bytes > 0 lets the first character in whatever its width.
        while (taken < rest.size() && bytes < kExtraPieceBytes) {
            char32_t code = 0;
            const std::size_t length = platform::decodeUtf8(rest, taken, code);
            const int width = platform::gbkCharBytes(code);
            if (bytes > 0 && bytes + width > kExtraPieceLimit) break;
            bytes += width;
            taken += length;
        }
        // ReadFormats sorts by nx and ny, so the piece number in ny is what restores the order.
        // The two marker bytes come on top of the 28.
        write('7', 0, piece, std::string(rest.substr(0, taken)) + " \x0F");
        rest.remove_prefix(taken);
    }
}

// Builds each cell as text, fetch formula and audit formula with a separator between them. Returns
// false when a stored cell lies outside the sheet; that cell is skipped and the others are still
// loaded.
bool CKwbbData::ReadTexts(int number, CDaoDatabase* db) {
    bool fits = true;
    aCells.resize(static_cast<std::size_t>(Count(nRowNum)) * static_cast<std::size_t>(Count(nColNum)));
    for (int layer = 0; layer < 3; ++layer) {
        // The separators go to all cells before a layer's rows are read, so that a cell without a
        // row still has its later layers in the right place: text "A" and audit formula "B" give
        // "A", two separators, "B".
        for (std::string& cell : aCells) {
            if (layer == 0)
                cell.clear();
            else
                cell += bb::kLayerSeparator;
        }
        platform::Statement row(
            *db, WithNumber("Select rtrim(sValue),nx,ny From bbInfo5 Where nNo=%d And sFlg=", number) + "'" +
                     std::to_string(layer) + "'");
        while (row.step()) {
            const std::optional<std::size_t> index = bb::StoredCellIndex(row.int64(1), row.int64(2), *this);
            if (!index) {
                fits = false;
                continue;
            }
            std::string value = TrimmedText(row, 0);
            std::replace(value.begin(), value.end(), kStoredQuote, '\'');
            aCells[*index] += value;
        }
    }
    return fits;
}

void CKwbbData::WriteTexts(int number, CDaoDatabase* db) const {
    platform::RequireUnitOfWork(*db, "CKwbbData::WriteTexts");
    DeleteRows(db, "bbInfo5", number);
    RowWriter insert(db, "Insert into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(?,?,?,?,?)");
    for (int r = 0; r < nRowNum; ++r) {
        for (int c = 0; c < nColNum; ++c) {
            const std::size_t index = CellIndex(c, r);
            if (index >= aCells.size()) continue;
            const std::vector<std::string> layers = SplitCellLayers(aCells[index]);
            // Just the first three layers belong in this table; a sub-table value in the fourth is
            // left to WriteSubTexts.
            for (int layer = 0; layer < 3 && layer < static_cast<int>(layers.size()); ++layer) {
                std::string value = layers[static_cast<std::size_t>(layer)];
                // An empty layer needs no row, because ReadTexts adds the separators whether or
                // not it finds one.
                if (value.empty()) continue;
                std::replace(value.begin(), value.end(), '\'', kStoredQuote);
                insert.Write(number, std::to_string(layer), c + 1, r + 1, value);
            }
        }
    }
}
