#include "generator/inventory_code_relations.h"

#include <QFileInfo>
#include <array>
#include <map>
#include <optional>

#include "core/code_key.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "generator/pz_maker.h"
#include "generator/pz_maker_source_link.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"

namespace {

// The relation categories (Rn of data source 0) whose column names a kind of code.
struct RelationColumn {
    InventoryCodeKind kind;
    const char* column;
    const char* categories;
};

constexpr RelationColumn kRelationColumns[] = {
    {InventoryCodeKind::Warehouse, "FNO1", "0"},       {InventoryCodeKind::StockItem, "FNO2", "0"},
    {InventoryCodeKind::StockItem, "FNO1", "1,2,4,5"}, {InventoryCodeKind::Unit, "FNO1", "3"},
    {InventoryCodeKind::Supplier, "FNO1", "6"},        {InventoryCodeKind::Customer, "FNO1", "7"},
    {InventoryCodeKind::MoneyAccount, "FNO1", "8"},    {InventoryCodeKind::RetailPoint, "FNO1", "9,10"},
};

// Stock items and partners are code trees: a relation on a group takes the codes below it.
bool IsCodeTree(InventoryCodeKind kind) {
    return kind != InventoryCodeKind::Warehouse && kind != InventoryCodeKind::MoneyAccount;
}

std::string CanonicalPath(const std::string& path) {
    const QFileInfo file(QString::fromStdString(path));
    const QString canonical = file.canonicalFilePath();
    return (canonical.isEmpty() ? file.absoluteFilePath() : canonical).toStdString();
}

// The file attached to the connection as "chd"; "" when none is.
std::string AttachedFile(CDaoDatabase& db) {
    platform::Statement list(db, "Select file From pragma_database_list Where name='chd'");
    return list.step() ? list.text(0) : std::string();
}

// The open year file's connection when it keeps relations; null otherwise.
CDaoDatabase* YearFileWithRelations() {
    const CRootApp* app = CRootApp::Instance();
    CDaoDatabase* year = app ? app->GetYearDatabase() : nullptr;
    return year && TableExists(year, "PzMakerKno") ? year : nullptr;
}

// The year file whose relations follow a catalogue change of `inventory`; null for none, for the year
// file itself, and while another file is attached to it (that attachment is its owner's: the change
// then keeps to the inventory file).
CDaoDatabase* FollowingYearFile(CDaoDatabase* inventory) {
    CDaoDatabase* year = YearFileWithRelations();
    if (!year || year == inventory) return nullptr;
    const std::string attached = AttachedFile(*year);
    if (!attached.empty() && CanonicalPath(attached) != CanonicalPath(inventory->name())) return nullptr;
    return year;
}

// ---- How the user reads the relations.

constexpr const char* kKindNames[] = {"存货",   "仓库",         "购货客户",    "销货客户",
                                      "零售点", "存货领用单位", "货币资金帐户"};
constexpr const char* kRelationsDialog = "请先在“设置→凭证生成器的数据关联”中";

std::string KindName(InventoryCodeKind kind) {
    return kKindNames[static_cast<int>(kind)];
}

// Index 0 to 4 of a column "FNO1" to "FNO5".
std::size_t ColumnIndex(const char* column) {
    return static_cast<std::size_t>(column[3] - '1');
}

// A relation column's caption in the category, its inner blanks taken out ("仓    库" reads "仓库").
std::string Caption(const CPzMaker& maker, int rn, std::size_t column) {
    const CPzMakerCategory* category = maker.Category(0, rn);
    if (!category || column >= category->ItemCaptions.size()) return "代码";
    std::string caption = category->ItemCaptions[column];
    std::erase(caption, ' ');
    return caption;
}

std::string RelationName(const CPzMaker& maker, int rn, const std::string& account) {
    const CPzMakerCategory* category = maker.Category(0, rn);
    return "数据关联“" + (category ? category->Name : std::to_string(rn)) + "”（科目“" + account + "”）";
}

// The catalogue built once, for the names of the categories and columns.
const CPzMaker& Maker(std::optional<CPzMaker>& maker, CDaoDatabase& year) {
    if (!maker) maker.emplace().Init(&year);
    return *maker;
}

// ---- Which relations a change concerns.

std::string CategoryCondition(const RelationColumn& place) {
    return std::string("Fn=0 And Rn In (") + place.categories + ")";
}

// The column names the code (or, in a code tree, a code below it).
std::string NamingCondition(InventoryCodeKind kind, const char* column, const std::string& code) {
    if (IsCodeTree(kind)) return code_key::subtreeCondition(column, code);
    return std::string(column) + "=" + platform::sqlQuote(code);
}

// A relation of a category as a code change would leave it.
struct Relation {
    int rn = 0;
    std::string account;
    std::array<std::string, 5> codes;  // after the change
    std::string before;                // the changed column's code before it
    bool moved = false;
};

// The relations compare their codes as the year file's texts do: ASCII letters without case.
std::string CodesKey(const Relation& relation) {
    std::string key = std::to_string(relation.rn);
    for (const std::string& code : relation.codes) {
        key += '\x1f';
        for (char c : code)
            key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

// The relations of the place's categories, those the change moves with their new code (computed by the
// engine, as the rename writes it).
std::vector<Relation> RelationsAfter(CDaoDatabase& db, const RelationColumn& place, InventoryCodeKind kind,
                                     const std::string& oldCode, const std::string& newCode) {
    const std::string column = place.column;
    const std::string after = IsCodeTree(kind) ? platform::sqlQuote(newCode) + "||Mid(" + column + "," +
                                                     std::to_string(platform::gbkLength(oldCode) + 1) + ")"
                                               : platform::sqlQuote(newCode);
    platform::Statement read(db, "Select Rn,Trim(ZWNO),FNO1,FNO2,FNO3,FNO4,FNO5," +
                                     NamingCondition(kind, place.column, oldCode) + "," + after +
                                     " From main.PzMakerKno Where " + CategoryCondition(place));
    const std::size_t changed = ColumnIndex(place.column);
    std::vector<Relation> relations;
    while (read.step()) {
        Relation& r = relations.emplace_back();
        r.rn = static_cast<int>(read.int64(0));
        r.account = read.text(1);
        for (std::size_t i = 0; i < r.codes.size(); ++i)
            r.codes[i] = read.text(static_cast<int>(i + 2));
        r.moved = read.int64(7) != 0;
        if (!r.moved) continue;
        r.before = r.codes[changed];
        r.codes[changed] = read.text(8);
    }
    return relations;
}

// "仓库“A”、存货“3”": the category's codes, an empty one covering every code.
std::string CodesText(const CPzMaker& maker, const Relation& relation) {
    const CPzMakerCategory* category = maker.Category(0, relation.rn);
    const std::size_t count = category ? category->ItemCaptions.size() : relation.codes.size();
    std::string text;
    for (std::size_t i = 0; i < count && i < relation.codes.size(); ++i) {
        text += (i ? "、" : "") + Caption(maker, relation.rn, i);
        text += relation.codes[i].empty() ? "（全部）" : "“" + relation.codes[i] + "”";
    }
    return text;
}

// Each relation the change would give the codes of another relation of its category, with that one.
std::vector<std::string> Duplicates(CDaoDatabase& db, InventoryCodeKind kind, const std::string& oldCode,
                                    const std::string& newCode) {
    std::vector<std::string> lines;
    std::optional<CPzMaker> maker;
    for (const RelationColumn& place : kRelationColumns) {
        if (place.kind != kind) continue;
        const std::vector<Relation> relations = RelationsAfter(db, place, kind, oldCode, newCode);
        std::multimap<std::string, std::size_t> byCodes;
        for (std::size_t i = 0; i < relations.size(); ++i)
            byCodes.emplace(CodesKey(relations[i]), i);
        const std::size_t changed = ColumnIndex(place.column);
        for (std::size_t i = 0; i < relations.size(); ++i) {
            const Relation& moving = relations[i];
            if (!moving.moved) continue;
            const auto [first, last] = byCodes.equal_range(CodesKey(moving));
            for (auto it = first; it != last; ++it) {
                const Relation& other = relations[it->second];
                // A pair of moved relations is named once.
                if (it->second == i || (other.moved && it->second < i)) continue;
                const CPzMaker& m = Maker(maker, db);
                lines.push_back(RelationName(m, other.rn, other.account) + "已是" + CodesText(m, other) +
                                "，" + RelationName(m, moving.rn, moving.account) + "的" +
                                Caption(m, moving.rn, changed) + "“" + moving.before + "”不能再改为“" +
                                moving.codes[changed] + "”");
            }
        }
    }
    return lines;
}

std::string Listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

}  // namespace

InventoryCodeKind PartnerCodeKind(const std::string& yw) {
    static constexpr InventoryCodeKind kKinds[] = {InventoryCodeKind::Supplier, InventoryCodeKind::Customer,
                                                   InventoryCodeKind::RetailPoint, InventoryCodeKind::Unit};
    if (yw.size() != 1 || yw[0] < '0' || yw[0] > '3') return InventoryCodeKind::Supplier;
    return kKinds[yw[0] - '0'];
}

void MoveRelationCodes(CDaoDatabase* db, InventoryCodeKind kind, const std::string& oldCode,
                       const std::string& newCode) {
    platform::RequireUnitOfWork(*db, "MoveRelationCodes");
    if (oldCode == newCode || !CPzMakerSourceLink::IsAttached(*db) || !TableExists(db, "PzMakerKno")) return;
    if (const std::vector<std::string> twice = Duplicates(*db, kind, oldCode, newCode); !twice.empty())
        throw StoreRefusal(KindName(kind) + "“" + oldCode + "”改为“" + newCode +
                           "”后，下列数据关联将重复，代码不能更改！\n" + Listed(twice) + kRelationsDialog +
                           "删除不再需要的关联。");
    for (const RelationColumn& place : kRelationColumns) {
        if (place.kind != kind) continue;
        const std::string where = std::string(" And Fn=0 And Rn In (") + place.categories + ")";
        if (IsCodeTree(kind)) {
            db->execute(code_key::renameStatement("main.PzMakerKno", place.column, oldCode, newCode) + where,
                        platform::dbFailOnError);
            continue;
        }
        db->execute(std::string("Update main.PzMakerKno Set ") + place.column + "=? Where " + place.column +
                        "=?" + where,
                    std::vector<std::string>{newCode, oldCode});
    }
}

std::vector<std::string> RelationsNaming(CDaoDatabase* inventory, InventoryCodeKind kind,
                                         const std::string& code) {
    std::vector<std::string> lines;
    CDaoDatabase* year = FollowingYearFile(inventory);
    if (!year || code.empty()) return lines;
    std::optional<CPzMaker> maker;
    for (const RelationColumn& place : kRelationColumns) {
        if (place.kind != kind) continue;
        const std::string column = place.column;
        platform::Statement read(*year, "Select Rn,Trim(ZWNO),Trim(" + column +
                                            ") From main.PzMakerKno Where " + CategoryCondition(place) +
                                            " And " + NamingCondition(kind, place.column, code) +
                                            " Order By Rn,ZWNO");
        while (read.step()) {
            const CPzMaker& m = Maker(maker, *year);
            const int rn = static_cast<int>(read.int64(0));
            lines.push_back(RelationName(m, rn, read.text(1)) + "的" +
                            Caption(m, rn, ColumnIndex(place.column)) + "：" + read.text(2));
        }
    }
    return lines;
}

bool RefuseDeleteOfRelatedCode(CDaoDatabase* inventory, InventoryCodeKind kind, const std::string& code) {
    const std::vector<std::string> lines = RelationsNaming(inventory, kind, code);
    if (lines.empty()) return false;
    platform::prompt().message(KindName(kind) + "“" + code + "”还在下列数据关联中被引用，不能删除！\n" +
                                   Listed(lines) + kRelationsDialog + "删除或修改这些关联。",
                               platform::Icon::Stop);
    return true;
}

CInventoryCodeChange::CInventoryCodeChange(CDaoDatabase* inventory) : db_(inventory) {
    CDaoDatabase* year = FollowingYearFile(inventory);
    if (!year) return;
    link_ = std::make_unique<CPzMakerSourceLink>(*year, inventory->name());
    db_ = year;
}

CInventoryCodeChange::~CInventoryCodeChange() = default;
