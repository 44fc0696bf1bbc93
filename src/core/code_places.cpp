#include "core/code_places.h"

#include <algorithm>
#include <optional>

#include "core/text_basics.h"
#include "platform/database.h"
#include "platform/gbk.h"
#include "platform/prompt.h"

namespace code_refs {
namespace {

std::vector<TextPlace>& Registry() {
    static std::vector<TextPlace> places;
    return places;
}

OutsidePlaces& Outside() {
    static OutsidePlaces outside;
    return outside;
}

// The text a code token always contains, for a first cut in SQL: the code itself, or the number of
// an entry type (written 0001 or 1).
std::string SearchText(const CodeChange& change) {
    if (change.kind != CodeKind::entryType) return change.oldCode;
    const std::size_t digit = change.oldCode.find_first_not_of('0');
    return digit == std::string::npos ? std::string("0") : change.oldCode.substr(digit);
}

std::string SelectStatement(const TextPlace& place) {
    std::string sql = "Select rowid," + place.column;
    for (const std::string& key : place.keys)
        sql += "," + key;
    sql += " From " + place.table + " Where Instr(" + place.column + ",?)>0";
    if (!place.condition.empty()) sql += " And (" + place.condition + ")";
    return sql;
}

std::string VariableWhere(const std::vector<std::string>& keys) {
    const std::string& owner = keys.at(0);
    const std::string& name = keys.at(2);
    if (owner == "0") return "数据关系检测变量" + name;
    if (owner == "1") return "分录模板变量" + name;
    if (owner == "3") return "报表(" + keys.at(1) + ")的变量" + name;
    return "变量" + name + "（模块" + owner + "）";
}

std::vector<std::string> ReadCodes(CDaoDatabase* db, const char* table) {
    std::vector<std::string> codes;
    if (!TableExists(db, table)) return codes;
    platform::Statement row(*db, std::string("Select RTrim(KNO) From ") + table);
    while (row.step())
        codes.push_back(row.text(0));
    std::ranges::sort(codes);
    return codes;
}

bool HasCodeBeginningWith(const std::vector<std::string>& sorted, const std::string& prefix) {
    const auto at = std::ranges::lower_bound(sorted, prefix);
    return at != sorted.end() && at->starts_with(prefix);
}

// The declared width of a text column, 0 when it has none.
int ColumnWidth(CDaoDatabase* db, const TextPlace& place) {
    for (const platform::FieldInfo& field : db->fields(place.table))
        if (ToUpperAscii(field.name) == ToUpperAscii(place.column)) return field.size;
    return 0;
}

// The references whose rewritten text no longer fits its column.
std::vector<TextReference> TooLong(CDaoDatabase* db, const std::vector<TextReference>& references) {
    std::vector<TextReference> refused;
    std::vector<int> widths(TextPlaces().size(), -1);
    for (const TextReference& reference : references) {
        if (reference.place == kOutsidePlace) continue;
        int& width = widths[reference.place];
        if (width < 0) width = ColumnWidth(db, TextPlaces()[reference.place]);
        if (width > 0 && platform::gbkLength(reference.rewritten) > width) refused.push_back(reference);
    }
    return refused;
}

}  // namespace

void RegisterTextPlace(TextPlace place) {
    auto& places = Registry();
    const auto same = std::ranges::find_if(places, [&](const TextPlace& p) {
        return p.table == place.table && p.column == place.column && p.condition == place.condition;
    });
    if (same != places.end())
        *same = std::move(place);
    else
        places.push_back(std::move(place));
}

void SetOutsidePlaces(OutsidePlaces places) {
    Outside() = std::move(places);
}

const std::vector<TextPlace>& TextPlaces() {
    return Registry();
}

void RegisterCoreTextPlaces() {
    RegisterTextPlace(
        {"KWVAR", "SEXP", "", {"nSoft", "nNo", "RTrim(SVAR)"}, VariableWhere, TextSyntax::formula});
}

std::vector<TextReference> FindTextReferences(CDaoDatabase* db, const CodeChange& change,
                                              const std::function<bool(const TextPlace&)>& only) {
    std::vector<TextReference> found;
    if (change.oldCode.empty()) return found;
    const std::string search = SearchText(change);
    const auto& places = TextPlaces();
    for (std::size_t i = 0; i < places.size(); ++i) {
        const TextPlace& place = places[i];
        if ((only && !only(place)) || !TableExists(db, place.table)) continue;
        platform::Statement row(*db, SelectStatement(place));
        row.bind(1, std::string_view(search));
        std::vector<std::string> keys(place.keys.size());
        while (row.step()) {
            std::string text = row.text(1);
            if (!Names(text, place.syntax, change)) continue;
            for (std::size_t k = 0; k < keys.size(); ++k)
                keys[k] = row.text(static_cast<int>(k + 2));
            std::string rewritten = change.newCode.empty() ? text : Rewrite(text, place.syntax, change);
            found.push_back(
                {i, row.int64(0), place.describe(keys), std::move(text), std::move(rewritten), {}});
        }
    }
    if (!only && Outside().find) Outside().find(db, change, found);
    return found;
}

void CarryTextReferences(CDaoDatabase* db, const std::vector<TextReference>& references) {
    const auto& places = TextPlaces();
    for (std::size_t i = 0; i < places.size(); ++i) {
        std::optional<platform::Statement> update;
        for (const TextReference& reference : references) {
            if (reference.place != i || reference.rewritten == reference.text) continue;
            if (!update)
                update.emplace(*db,
                               "Update " + places[i].table + " Set " + places[i].column + "=? Where rowid=?");
            update->bind(1, std::string_view(reference.rewritten)).bind(2, reference.rowid);
            update->step();
            update->reset();
        }
    }
}

std::string DescribeReferences(const std::vector<TextReference>& references, std::size_t limit) {
    std::string list;
    const auto& places = TextPlaces();
    for (std::size_t i = 0; i < references.size() && i < limit; ++i) {
        const TextReference& reference = references[i];
        const std::string_view text = reference.place < places.size()
                                          ? NamingPart(reference.text, places[reference.place].syntax)
                                          : std::string_view(reference.text);
        list += reference.where + "：" + std::string(text) + "\n";
    }
    if (references.size() > limit) list += "……共" + std::to_string(references.size()) + "处\n";
    return list;
}

bool AskToCarry(const std::vector<TextReference>& references, const CodeChange& change,
                const std::string& note) {
    if (references.empty()) return true;
    const std::string kind = KindName(change.kind);
    std::string text = kind + "“" + change.oldCode + "”改为“" + change.newCode + "”，下列地方还引用着“" +
                       change.oldCode + "”：\n" + DescribeReferences(references) + "\n";
    if (!note.empty()) text += note + "\n";
    if (!Outside().note.empty()) text += Outside().note + "\n";
    text += "选“是”把这些引用一并改为“" + change.newCode + "”，选“否”取消这次修改。";
    return platform::prompt().ask(text, {}, platform::Icon::Question, 0);
}

void TellDeleteRefused(const std::vector<TextReference>& references, const CodeChange& change) {
    platform::prompt().message(KindName(change.kind) + "“" + change.oldCode +
                                   "”还在下列地方被引用，不能删除！\n" + DescribeReferences(references),
                               platform::Icon::Stop);
}

bool ChangeWithTexts(CDaoDatabase* db, const CodeChange& change, const std::function<bool()>& work,
                     const std::string& note) {
    const std::vector<TextReference> references = FindTextReferences(db, change);
    if (change.newCode.empty() && !references.empty()) {
        TellDeleteRefused(references, change);
        return false;
    }
    if (const auto refused = TooLong(db, references); !refused.empty()) {
        platform::prompt().message(KindName(change.kind) + "“" + change.oldCode + "”改为“" + change.newCode +
                                       "”后，下列地方的文字超长，不能修改！\n" + DescribeReferences(refused),
                                   platform::Icon::Stop);
        return false;
    }
    if (!AskToCarry(references, change, note)) return false;
    // The files' new contents are on disk before the year file commits, so a full disk cancels
    // everything; they replace the old files only after the commit.
    std::unique_ptr<PendingFiles> files;
    const bool inFiles =
        std::ranges::any_of(references, [](const TextReference& r) { return r.file != nullptr; });
    if (inFiles && Outside().prepare && !(files = Outside().prepare(references, change))) return false;
    platform::Transaction unit(*db);
    if (!work()) return false;
    CarryTextReferences(db, references);
    unit.commit();
    if (files) files->Replace();
    return true;
}

MissingCodeCheck::MissingCodeCheck(CDaoDatabase* db)
    : accounts_(ReadCodes(db, "Subt")),
      projects_(ReadCodes(db, "PRG")),
      units_(ReadCodes(db, "CKDW")),
      entryTypes_(ReadCodes(db, "Flxz")) {}

bool MissingCodeCheck::Exists(const NamedCode& code) const {
    switch (code.kind) {
        case CodeKind::account:
            return std::ranges::binary_search(accounts_, code.code);
        case CodeKind::project:
            return HasCodeBeginningWith(projects_, code.code);
        case CodeKind::unit:
            return HasCodeBeginningWith(units_, code.code);
        case CodeKind::entryType:
            return std::ranges::binary_search(entryTypes_, code.code);
    }
    return false;
}

std::vector<std::string> MissingCodeCheck::Check(const std::string& where, std::string_view text,
                                                 TextSyntax syntax) const {
    std::vector<std::string> lines;
    for (const NamedCode& code : NamedCodes(text, syntax))
        if (!Exists(code)) lines.push_back(where + "：" + KindName(code.kind) + "“" + code.code + "”不存在");
    return lines;
}

std::string ColumnLetters(int column) {
    std::string letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

}  // namespace code_refs
