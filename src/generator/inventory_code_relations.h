#pragma once
// Where the year file's generator relations (PzMakerKno FNO1..FNO5) name each kind of inventory code,
// and the unit of work in which a catalogue change of such a code moves them: the inventory file is
// attached to the open year file's connection, so its catalogue, its documents and the relations
// commit together or not at all.
#include <memory>
#include <string>
#include <vector>

#include "core/data_access.h"

class CPzMakerSourceLink;

// The kinds of inventory code a relation names.
enum class InventoryCodeKind {
    StockItem,    // CH
    Warehouse,    // GdLib
    Supplier,     // Frd YW '0'
    Customer,     // Frd YW '1'
    RetailPoint,  // Frd YW '2'
    Unit,         // Frd YW '3'
    MoneyAccount  // MoneyDir
};

// The kind of a partner of the business kind ("0" to "3"); suppliers for any other text.
InventoryCodeKind PartnerCodeKind(const std::string& yw);

// With `db` the year file's connection and the inventory file attached to it: the relations naming
// the old code (and, for the code trees of stock items and partners, the codes below it) take the new
// code, their tails kept. Inside the caller's unit of work; nothing when `db` is the inventory file's
// own connection (no year file attached to it) or the year file has no relations. A change that would
// give a relation the codes another relation of its category already has (an old relation naming the
// new code, or a group a code merges into) throws StoreRefusal naming both before the relations are
// written; the caller's unit of work then leaves both files as they were.
void MoveRelationCodes(CDaoDatabase* db, InventoryCodeKind kind, const std::string& oldCode,
                       const std::string& newCode);

// The relations of the open year file that name the code of `inventory`'s catalogue (and, for the code
// trees, the codes below it), one line each: category, account and the field naming it. None when a
// change of the code would not move relations (see CInventoryCodeChange).
std::vector<std::string> RelationsNaming(CDaoDatabase* inventory, InventoryCodeKind kind,
                                         const std::string& code);
// A code deleted outright would leave the relations naming it behind: tells the user which, and
// answers true, when there are any.
bool RefuseDeleteOfRelatedCode(CDaoDatabase* inventory, InventoryCodeKind kind, const std::string& code);

// Where a catalogue change of the inventory file runs: the open year file's connection with the file
// attached (its relations then follow a changed code), else the file's own connection. Attaching
// throws SqlError when either file is on a write-ahead log; nothing is then written.
class CInventoryCodeChange {
  public:
    explicit CInventoryCodeChange(CDaoDatabase* inventory);
    ~CInventoryCodeChange();
    CInventoryCodeChange(const CInventoryCodeChange&) = delete;
    CInventoryCodeChange& operator=(const CInventoryCodeChange&) = delete;

    CDaoDatabase* Database() const { return db_; }

  private:
    std::unique_ptr<CPzMakerSourceLink> link_;
    CDaoDatabase* db_;
};
