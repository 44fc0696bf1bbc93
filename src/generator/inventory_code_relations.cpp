#include "generator/inventory_code_relations.h"

#include <QFileInfo>

#include "core/code_key.h"
#include "core/root_app.h"
#include "generator/pz_maker_source_link.h"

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

}  // namespace

InventoryCodeKind PartnerCodeKind(const std::string& yw) {
    static constexpr InventoryCodeKind kKinds[] = {InventoryCodeKind::Supplier, InventoryCodeKind::Customer,
                                                   InventoryCodeKind::RetailPoint, InventoryCodeKind::Unit};
    if (yw.size() != 1 || yw[0] < '0' || yw[0] > '3') return InventoryCodeKind::Supplier;
    return kKinds[yw[0] - '0'];
}

void MoveRelationCodes(CDaoDatabase* db, InventoryCodeKind kind, const std::string& oldCode,
                       const std::string& newCode) {
    if (oldCode == newCode || !CPzMakerSourceLink::IsAttached(*db) || !TableExists(db, "PzMakerKno")) return;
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

CInventoryCodeChange::CInventoryCodeChange(CDaoDatabase* inventory) : db_(inventory) {
    CDaoDatabase* year = YearFileWithRelations();
    if (!year || year == inventory) return;
    const std::string attached = AttachedFile(*year);
    // An attachment of another file is its owner's; this change then keeps to the inventory file.
    if (!attached.empty() && CanonicalPath(attached) != CanonicalPath(inventory->name())) return;
    link_ = std::make_unique<CPzMakerSourceLink>(*year, inventory->name());
    db_ = year;
}

CInventoryCodeChange::~CInventoryCodeChange() = default;
