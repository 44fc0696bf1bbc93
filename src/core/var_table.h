#pragma once
// Formula variables: "#" names standing for expressions, kept per owner in the table KWVAR of the
// year data file. A table is a value made for one editing or evaluation; nothing is cached.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"

// One variable. Equality compares the three texts byte for byte and the type.
struct CKwVar {
    std::string m_strName;  // begins with "#"
    std::string m_strExp;
    std::int32_t m_nType = 0;  // 4 number, 5 text, anything else: whatever the expression yields
    std::string m_strNote;

    bool operator==(const CKwVar&) const = default;
};

class CKwVarTable;

// The module types answer for their own owner numbers: the application implements this and fills
// a table with the default variables of the module registered under the table's nSoft, doing
// nothing for a number no module has.
class KwVarDefaults {
  public:
    virtual ~KwVarDefaults() = default;
    virtual void AddModuleDefaults(CKwVarTable& table) const = 0;
};

class CKwVarTable {
  public:
    std::int32_t nSoft = 0;   // owner module, 0 for the framework
    std::int32_t nNo = 0;     // table number within the owner
    std::int32_t nThird = 0;  // unused by the system, carried with the other two
    std::vector<CKwVar> m_vars;

    // Sets the three numbers to 0 and removes every variable.
    void Clear();
    // The first variable whose name equals `name` byte for byte.
    std::optional<CKwVar> Find(std::string_view name) const;
    // Appends the defaults of the owner without emptying the table first: the three framework
    // variables for nSoft 0 (the numbers are reset to 0), else whatever `modules` supplies.
    void SetDefaults(const KwVarDefaults* modules = nullptr);

    // Appends the stored variables of (nSoft, nNo) in name order; the array is not emptied first.
    void Load(CDaoDatabase* db);
    // Replaces the stored variables of (nSoft, nNo) with this table's, all or nothing: throws
    // platform::SqlError and leaves the stored rows as they were when any statement fails.
    void Save(CDaoDatabase* db) const;

    // Replaces the stored variables of (nSoft, nNo) as Save does, after reading them again in the same
    // unit of work and comparing them row by row with `loaded`, what the editing window was shown:
    // a variable another operator added, changed or deleted meanwhile throws StoreRefusal naming it,
    // and nothing is written. Rows already as this table holds them are left alone.
    void SaveOver(CDaoDatabase* db, const CKwVarTable& loaded) const;
    // The sentence naming the first variable of (nSoft, nNo) whose stored row is not as in `loaded`;
    // "" when every stored row is.
    std::string ChangedSince(const CKwVarTable& loaded, CDaoDatabase* db) const;

    // The stored variables of (nSoft, nNo) as they are now.
    CKwVarTable StoredNow(CDaoDatabase* db) const;

    // Same variables in the same order; the numbers are not compared.
    bool operator==(const CKwVarTable& other) const { return m_vars == other.m_vars; }
};

// Writes an edited table for its editing window; throws StoreRefusal (what() is for the user) or
// platform::SqlError, and the window then stays open with the edits.
using VarTableSave = std::function<void(const CKwVarTable&)>;
