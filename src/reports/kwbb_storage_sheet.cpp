// Loading and saving a whole report sheet in the report tables of a year file, sub-table values and
// catalogue rows, and reading a sub-table from another year file.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/path_helpers.h"
#include "core/store_refusal.h"
#include "core/text_basics.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"
#include "reports/kwbb_data.h"
#include "reports/kwbb_sql.h"

using bb::RowWriter;
using bb::TrimmedText;
using bb::WithNumber;
using platform::dbFailOnError;

namespace {

// The variables of a report are found by this value together with the report number, so loading,
// saving and StoredCopy have to use the same one.
constexpr int kReportModule = 3;
// These limits are compared with gbkLength, so they count bytes in GBK and not the UTF-8 bytes of
// the string in memory.
constexpr int kValueBytes = 250;
constexpr int kNameBytes = 60;
constexpr int kReportingNumberBytes = 20;
constexpr int kPasswordBytes = 20;
constexpr int kCopyRightBytes = 10;
constexpr int kSubNumberBytes = 15;

// A sub-table number may come with either slash but is stored with backslashes: "3/1" becomes
// "3\1".
std::string StoredSubNumber(const std::string& subNo) {
    std::string stored = subNo;
    std::replace(stored.begin(), stored.end(), '/', '\\');
    return stored;
}

// The text after the third layer separator; empty when the string has fewer.
std::string SubTableLayer(const std::string& cell) {
    std::size_t pos = 0;
    for (int n = 0; n < 3; ++n) {
        pos = cell.find(bb::kLayerSeparator, pos);
        if (pos == std::string::npos) return {};
        ++pos;
    }
    return cell.substr(pos);
}

// The layers bbInfo5 keeps (text, fetch and audit formula), without empty trailing ones.
std::string_view MotherLayers(std::string_view cell) {
    std::size_t end = 0;
    for (int n = 0; n < 3 && end != std::string_view::npos; ++n) {
        // With fewer than three separators `end` becomes npos, and substr below takes the whole
        // string.
        end = cell.find(bb::kLayerSeparator, n == 0 ? 0 : end + 1);
    }
    std::string_view layers = cell.substr(0, end);
    // ReadTexts leaves two separators in a blank cell. Without this loop such a cell would differ
    // from one that is simply empty, and the texts would be written again for nothing.
    while (!layers.empty() && layers.back() == bb::kLayerSeparator)
        layers.remove_suffix(1);
    return layers;
}

// Whether the mother table's stored texts are the same: the sub-table's values are kept elsewhere.
bool SameMotherTexts(const CKwbbData& a, const CKwbbData& b) {
    if (a.nRowNum != b.nRowNum || a.nColNum != b.nColNum || a.aCells.size() != b.aCells.size()) return false;
    for (std::size_t i = 0; i < a.aCells.size(); ++i)
        if (a.aCells[i] != b.aCells[i] && MotherLayers(a.aCells[i]) != MotherLayers(b.aCells[i]))
            return false;
    return true;
}

std::string CellName(int column, int row) {
    return ColumnIndexToLetters(column) + std::to_string(row + 1);
}

void ShowCellsOutside(int number) {
    platform::prompt().message("报表(" + std::to_string(number) + ")有行、栏范围以外的单元格，打开文档失败。",
                               platform::Icon::Exclamation);
}

}  // namespace

bool CKwbbData::ReadSubTexts(int number, const std::string& subNo, bool valuesOnly, CDaoDatabase* db) {
    aCells.resize(static_cast<std::size_t>(std::max(nRowNum, 0)) *
                  static_cast<std::size_t>(std::max(nColNum, 0)));
    // With valuesOnly a cell holds the sub-table value alone. Otherwise ReadTexts must have run
    // before: the separator added here is the third, and it makes the value appended below the
    // fourth layer, where SubTableLayer looks for it.
    for (std::string& cell : aCells) {
        if (valuesOnly)
            cell.clear();
        else
            cell += bb::kLayerSeparator;
    }
    platform::Statement row(
        *db, WithNumber("Select rtrim(sValue),nx,ny From bbInfo6 Where nNo=%d And sSubNo=?", number));
    // The number is bound as given, so it must already have the backslashes of the stored form.
    row.bind(1, std::string_view(subNo));
    bool fits = true;
    while (row.step()) {
        const std::optional<std::size_t> index = bb::StoredCellIndex(row.int64(1), row.int64(2), *this);
        if (index)
            aCells[*index] += TrimmedText(row, 0);
        else
            fits = false;
    }
    // Puts the sub-table's name and reporting number in place of the mother table's.
    ReadCatalog(number, subNo, db);
    return fits;
}

void CKwbbData::WriteSubTexts(int number, const std::string& subNo, bool wholeStrings,
                              CDaoDatabase* db) const {
    platform::RequireUnitOfWork(*db, "CKwbbData::WriteSubTexts");
    const std::string stored = StoredSubNumber(subNo);
    db->execute(WithNumber("Delete From bbInfo6 Where nNo=%d And sSubNo=?", number), {stored});
    RowWriter insert(db, "Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(?,?,?,?,?)");
    for (int r = 0; r < nRowNum; ++r) {
        for (int c = 0; c < nColNum; ++c) {
            const std::size_t index = CellIndex(c, r);
            if (index >= aCells.size()) continue;
            // Whole strings suit a sheet read with valuesOnly, whose cells have no separators;
            // SubTableLayer would find nothing in them and the values would be lost.
            const std::string value = wholeStrings ? aCells[index] : SubTableLayer(aCells[index]);
            if (!value.empty()) insert.Write(number, stored, c + 1, r + 1, value);
        }
    }
    // Takes the converted number, so that the catalogue row and the values are stored under the
    // same key.
    WriteCatalog(number, stored, db);
}

void CKwbbData::ReadCatalog(int number, const std::string& subNo, CDaoDatabase* db) {
    platform::Statement row(
        *db, WithNumber("Select rtrim(sNa),rtrim(srptNo) From bbInfo7 Where nNo=%d And sSubNo=?", number));
    row.bind(1, std::string_view(subNo));
    // Without a catalogue row, sName and srptNo keep what they held.
    if (!row.step()) return;
    sName = subNo.empty() ? sNa : TrimmedText(row, 0);
    srptNo = TrimmedText(row, 1);
}

void CKwbbData::WriteCatalog(int number, const std::string& subNo, CDaoDatabase* db) const {
    platform::RequireUnitOfWork(*db, "CKwbbData::WriteCatalog");
    // The key is used unchanged in both statements, so callers pass it in stored form, or empty
    // for the mother table.
    db->execute(WithNumber("Delete From bbInfo7 Where nNo=%d And sSubNo=?", number), {subNo});
    RowWriter(db, "Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) \t\tValues(?,?,?,?)")
        .Write(number, subNo, subNo.empty() ? sNa : sName, srptNo);
}

bool CKwbbData::LoadFromDb(int number, const std::string& subNo, bool valuesOnly, CDaoDatabase* db) {
    // Comes first because the row and column counts it sets size all that follows.
    if (!ReadInfo(number, db)) return false;
    bool fits = true;
    if (!valuesOnly) {
        ReadLayout(number, db);
        ReadBreaks(number, db);
        ReadSizes(number, db);
        ReadFormats(number, db);
        fits = ReadTexts(number, db);
        ClampPageSetUp();
    }
    if (!subNo.empty())
        fits = ReadSubTexts(number, subNo, valuesOnly, db) && fits;
    else if (!valuesOnly)
        ReadCatalog(number, subNo, db);  // the mother table's reporting number lives only there
    varTable.nSoft = kReportModule;
    varTable.nNo = number;
    if (!valuesOnly) {
        // Loading appends; a sheet loaded twice must not carry its variables twice.
        varTable.m_vars.clear();
        varTable.Load(db);
    }
    // The sheet is filled by now with the cells that did fit, although the load is reported as
    // failed.
    if (!fits) ShowCellsOutside(number);
    return fits;
}

// Returns the message for the first value too long for its column, or an empty string when all
// fit. Both save methods call it before they open their transaction, so a refused save has written
// nothing.
std::string CKwbbData::FindOverlongValue(const std::string& subNo, bool wholeStrings) const {
    const struct {
        std::string_view what;
        const std::string& text;
        int limit;
    } fields[] = {
        {"报表名称", sNa, kNameBytes},
        {"子表名称", sName, kNameBytes},
        {"上报编号", srptNo, kReportingNumberBytes},
        {"修改密码", sWritePsd, kPasswordBytes},
        {"只读密码", sReadPsd, kPasswordBytes},
        {"版权标记", sCopyRight, kCopyRightBytes},
    };
    for (const auto& field : fields)
        if (platform::gbkLength(field.text) > field.limit) return TooLongText(field.what, field.limit);
    if (platform::gbkLength(StoredSubNumber(subNo)) > kSubNumberBytes)
        return TooLongText("子表号", kSubNumberBytes);
    static constexpr std::string_view kLayerNames[] = {"文字", "取数公式", "审核公式"};
    for (int r = 0; r < nRowNum; ++r) {
        for (int c = 0; c < nColNum; ++c) {
            const std::size_t index = CellIndex(c, r);
            if (index >= aCells.size()) continue;
            const std::vector<std::string> layers = SplitCellLayers(aCells[index]);
            // Each layer has a row of its own in bbInfo5, so the limit holds for each layer and
            // not for the joined cell.
            for (std::size_t layer = 0; layer < 3 && layer < layers.size(); ++layer)
                if (platform::gbkLength(layers[layer]) > kValueBytes)
                    return TooLongText("单元格" + CellName(c, r) + "的" + std::string(kLayerNames[layer]),
                                       kValueBytes);
            if (subNo.empty()) continue;
            // Must pick the same string as WriteSubTexts does for this flag, or the length tested
            // would not be that of the value stored.
            const std::string value = wholeStrings ? aCells[index] : SubTableLayer(aCells[index]);
            if (platform::gbkLength(value) > kValueBytes)
                return TooLongText("单元格" + CellName(c, r) + "的子表数据", kValueBytes);
        }
    }
    return {};
}

bool CKwbbData::SaveChangesToDb(const CKwbbData& snapshot, bool compare, int number, const std::string& subNo,
                                CDaoDatabase* db) {
    if (const std::string refusal = FindOverlongValue(subNo, false); !refusal.empty()) {
        platform::prompt().message(refusal, platform::Icon::Exclamation);
        return false;
    }
    // One unit of work: an error in any part leaves the stored report as it was.
    platform::Transaction work(*db);
    // With `compare`, a part equal to the snapshot is left alone in the database; without it, each
    // part is written.
    if (!compare || !SameInfo(snapshot)) WriteInfo(number, subNo, db);
    if (!compare || !SameLayout(snapshot)) WriteLayout(number, db);
    if (!compare || !SameBreaks(snapshot)) WriteBreaks(number, db);
    if (!compare || !SameSizes(snapshot)) WriteSizes(number, db);
    if (!compare || !SameFormats(snapshot)) WriteFormats(number, db);
    if (!compare || !SameMotherTexts(*this, snapshot)) WriteTexts(number, db);
    // Not subject to the comparison: SameMotherTexts leaves the sub-table values out, so a change
    // in them would go unnoticed.
    if (!subNo.empty()) WriteSubTexts(number, subNo, false, db);
    varTable.nSoft = kReportModule;
    varTable.nNo = number;
    if (!compare || !SameVariables(snapshot)) varTable.Save(db);
    work.commit();
    return true;
}

// Reads the rows a save of this report or sub-table replaces, so the list of tables has to follow
// the Write methods.
LoadedCopy CKwbbData::StoredCopy(int number, const std::string& subNo, CDaoDatabase* db) {
    const std::string n = " Where nNo=" + std::to_string(number);
    std::vector<std::string> statements;
    for (const char* table : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5"})
        statements.push_back(std::string("Select * From ") + table + n);
    const std::string sub = " And sSubNo=" + platform::sqlQuote(StoredSubNumber(subNo));
    // Values in bbInfo6 belong to sub-tables; the catalogue row is read in both cases, with an
    // empty sub-number for the mother table.
    if (!subNo.empty()) statements.push_back("Select * From bbInfo6" + n + sub);
    statements.push_back("Select * From bbInfo7" + n + sub);
    statements.push_back("Select * From KWVAR Where nSoft=" + std::to_string(kReportModule) +
                         " And nNo=" + std::to_string(number));
    return LoadedCopy::Read(db, std::move(statements));
}

CKwVarTable CKwbbData::StoredVariables(int number, CDaoDatabase* db) {
    CKwVarTable table;
    table.nSoft = kReportModule;
    table.nNo = number;
    table.Load(db);
    return table;
}

bool CKwbbData::SaveAllToDb(int number, const std::string& subNo, bool wholeStrings, CDaoDatabase* db) {
    if (const std::string refusal = FindOverlongValue(subNo, wholeStrings); !refusal.empty()) {
        platform::prompt().message(refusal, platform::Icon::Exclamation);
        return false;
    }
    // Unlike SaveChangesToDb this writes all parts without a snapshot; leaving before the commit
    // must not keep half of them.
    platform::Transaction work(*db);
    WriteInfo(number, subNo, db);
    WriteLayout(number, db);
    WriteBreaks(number, db);
    WriteSizes(number, db);
    WriteFormats(number, db);
    WriteTexts(number, db);
    if (!subNo.empty()) WriteSubTexts(number, subNo, wholeStrings, db);
    varTable.nSoft = kReportModule;
    varTable.nNo = number;
    varTable.Save(db);
    work.commit();
    return true;
}

bool CKwbbData::LoadFromDatabase(const std::string& reference, CDaoDatabase* currentDb) {
    std::string path;
    std::string tail;
    int number = 0;
    if (ParseYearPath(reference, path, number, tail) != 1) return false;
    // Owns a year file opened here until the method returns, while `db` merely points to it or to
    // the caller's database.
    std::unique_ptr<CDaoDatabase> opened;
    CDaoDatabase* db = currentDb;
    // A reference without a path means the current database.
    if (!path.empty()) {
        // References built from other references may hold "..": resolve them on the text, since a
        // year file is no folder to step through.
        const std::string file = std::filesystem::path(path).lexically_normal().string();
        const bool isCurrent =
            currentDb && std::filesystem::path(currentDb->name()).lexically_normal().string() == file;
        // The current year file is read through the connection already there instead of being
        // opened a second time.
        if (!isCurrent) {
            try {
                opened = std::make_unique<CDaoDatabase>(file);
            } catch (const platform::SqlError&) {
                // A year file that cannot be opened gives false without a message.
                return false;
            }
            db = opened.get();
        }
    }
    if (!db) return false;
    std::string subNo = tail;
    std::replace(subNo.begin(), subNo.end(), '/', '\\');
    if (!ReadInfo(number, db)) return false;
    // Reads values only, so each cell ends up with the bare sub-table value. The counts and names
    // of this sheet have been replaced by then, even if the result is false.
    if (ReadSubTexts(number, subNo, true, db)) return true;
    ShowCellsOutside(number);
    return false;
}
