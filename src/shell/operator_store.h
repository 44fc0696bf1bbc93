#pragma once
// The one door through which the operator dialogs change OPR and PWR: operators added, changed and
// deleted, permission items granted and revoked, passwords set. Every change is written to the
// operation log once it is stored, so a refused or failed write leaves no entry.
#include <string>
#include <string_view>

#include "core/data_access.h"
#include "shell/logon_types.h"

class CRootApp;

// Why the operator dialog refuses what was typed, in the order the checks are made.
enum class OperatorRefusal { None, CodeBelow101, EmptyName, NameTooLong, CodeExists };

// The message of a refusal ("" for None).
std::string_view OperatorRefusalText(OperatorRefusal refusal);

// The widest name OPR.NA holds, in GBK bytes.
inline constexpr int kOperatorNameBytes = 8;
inline constexpr int kOperatorCodeDigits = 3;
inline constexpr std::string_view kAdministratorCode = "101";

// Codes are compared as texts: "2" and "99" are allowed, "100" and "09" are not.
bool IsOperatorCodeAllowed(std::string_view code);

// The code proposed for a new operator: one above the largest code of the list as three digits,
// keeping the rightmost three when longer ("999" gives "000", which the checks then refuse).
std::string NextOperatorCode(const CStr3RecArray& operators);

// The operator dialog's checks of what was typed; whether the code is free is told by the store's
// Add and Modify, which look inside their unit of work.
OperatorRefusal CheckOperatorInput(std::string_view code, std::string_view name);

class COperatorStore {
  public:
    COperatorStore(CRootApp& app, CDaoDatabase& db) : app_(app), db_(db) {}

    CDaoDatabase& Database() const { return db_; }

    // All operators, the administrator included, in the order of their codes.
    CStr3RecArray Operators() const;
    bool HasPermission(std::string_view code, std::string_view permission) const;

    // A code already held is refused inside the unit of work (CodeExists), nothing written.
    OperatorRefusal Add(std::string_view code, std::string_view name);
    // A changed code moves the operator's permissions and every module table's reference to the new
    // code together with OPR itself, in one unit of work: all or nothing.
    // An operator gone meanwhile, or (given the name the window loaded) renamed since, is refused with
    // StoreRefusal and nothing is written.
    // A new code another operator holds is refused as in Add.
    OperatorRefusal Modify(std::string_view oldCode, std::string_view newCode, std::string_view name,
                           const std::string* loadedName = nullptr);
    // False, and nothing deleted, while a module table still refers to the operator. Throws
    // StoreRefusal, deleting nothing, when the operator is no longer stored under the code with the
    // name the list showed (changed, deleted or recoded meanwhile).
    bool Delete(std::string_view code, std::string_view name);
    // Grants (or revokes) one permission code of the operator listed with the code and name;
    // `itemText` names it in the log. Throws StoreRefusal, writing nothing, when no operator is stored
    // under the code with that name (deleted, renamed or recoded meanwhile). A right already as asked
    // is left as it is.
    void SetPermission(std::string_view code, std::string_view name, std::string_view permission,
                       bool granted, std::string_view itemText);
    // An empty password is stored as NULL: the operator has none.
    void SetPassword(std::string_view code, std::string_view password);

  private:
    bool Exists(std::string_view code) const;

    CRootApp& app_;
    CDaoDatabase& db_;
};
