#pragma once
// Code-keyed records: the base CKwData of every master-data record identified by a (usually
// hierarchical) code. A subclass only describes its table; the base generates the SQL, loads, checks,
// inserts, renames, deletes and pastes rows, keeping the hierarchy of codes and the references to them
// consistent.
//
// A subclass:
//   class CZwSubt : public CKwDataOf<CZwSubt> {
//     public:
//       CZwSubt() { InitFields(); Clear(); }
//       void InitFields() override { SizeFields(3, 0, 9); }
//       void GetTableInfo(std::string& table, std::vector<std::string>& names) const override;
//       ...
//   };
// Its constructor sizes the value arrays (InitFields), so a record is usable as soon as it exists.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data_access.h"

class CKwDataArray;

// What a record can select around its code.
enum CodeScope : int {
    scopeSelf = 0,      // the record itself
    scopeSubtree = 1,   // the record and every record below it
    scopeChildren = 2,  // the records directly below it (the top level for an empty code)
};

// The rule a column's value is checked against.
struct CKwFieldRule {
    std::string strColumn;   // set by the base
    std::string strCaption;  // used in messages
    std::string strValue;    // the value being checked, as text
    std::string strType;     // value type specification ("NUMBER 1 13", "CLASSNOSTRING", "MDBSTRING", ...)
    int bAllowEmpty = 1;     // 0: a text column must not be empty
    int nParam1 = 0;         // the two limits of the check; a double column's decimals;
    int nParam2 = 0;         // for the code column nParam2 is also the longest allowed code

    void Set(std::string caption, std::string type, int param1, int param2, int allowEmpty = 1);
};

// The table description read from the subclass's column names and markers.
struct CKwFieldDesc {
    int nLong = 0;
    int nDouble = 0;
    int nText = 0;
    int nCodeIndex = -1;   // among the texts
    int nNameIndex = -1;   // among the texts
    int nLevelIndex = -1;  // among the longs

    std::string strTable;
    std::string strSeparator;        // between the levels of the code; empty without a code column
    std::vector<std::string> names;  // one per column: longs, doubles, texts; markers removed
    std::vector<int> flags;          // 1 for a key column

    int ColumnCount() const { return nLong + nDouble + nText; }
    bool HasCode() const { return nCodeIndex >= 0; }
    // Column indices over all columns.
    int CodeColumn() const { return nCodeIndex < 0 ? -1 : nLong + nDouble + nCodeIndex; }
    int NameColumn() const { return nNameIndex < 0 ? -1 : nLong + nDouble + nNameIndex; }
    const std::string& CodeName() const { return names[CodeColumn()]; }
};

class CKwData {
  public:
    CKwData() = default;
    virtual ~CKwData() = default;
    CKwData(const CKwData&) = default;
    CKwData& operator=(const CKwData&) = default;

    // A copy of this record of its own class (the base creates its working copies this way).
    virtual std::unique_ptr<CKwData> Clone() const;
    void CopyFrom(const CKwData& other) { *this = other; }

    // ---- the subclass's description and hooks ----
    virtual void Clear();
    virtual void GetTableInfo(std::string& table, std::vector<std::string>& names) const;
    virtual void InitFields();
    // One text per place that refers to this record's code: table + " Where " + condition.
    virtual void GetReferenceSql(std::vector<std::string>& places) const;
    // Moves every reference from the old record's code (and the codes below it) to this record's code.
    // Runs inside the caller's transaction; an engine error must leave as an exception.
    virtual void CascadeRename(CDaoDatabase* db, const CKwData& oldRecord) const;
    virtual void GetFieldRules(std::vector<CKwFieldRule>& rules) const;
    // Called on each selected record before common values are applied; may clear bits of the mask.
    virtual void AdjustChangeMask(CDaoDatabase* db, CKwData& mask, const CKwData& newValues);
    // 0 refuse (message set), 1 delete with the subtree, 2 merge into the parent.
    virtual int CheckDelete(CDaoDatabase* db, std::string& message);
    virtual bool HasSameKey(const CKwData& other) const;
    virtual bool ValidateField(const CKwFieldRule& rule) const;
    // Why this record may not be stored below `parent`, as stored now; "" when it may.
    virtual std::string RefuseBelow(const CKwData& /*parent*/) const { return {}; }
    virtual std::string BuildWhere(const CKwFieldDesc& desc, int mode) const;
    virtual std::string BuildOrderBy(const CKwFieldDesc& desc, int mode) const;

    // ---- description and SQL ----
    CKwFieldDesc GetFieldDesc() const;
    static std::string JoinColumns(const std::vector<std::string>& names);
    // The values for an Insert: numbers written out, a "?" for each text, the texts appended to `texts`.
    std::string BuildValueList(std::vector<std::string>& texts) const;
    std::string BuildSetClause(const CKwData& oldRecord, const CKwFieldDesc& desc) const;
    // Copies the values of the columns whose flag equals `flag` (0: every non-key column).
    void CopyKeyedValues(const CKwData& other, const std::vector<int>& flags, int flag);
    static void SetDbsetColumnNames(KW_Dbset& set, const CKwFieldDesc& desc);

    // The code column's value ("" without a code column) and the name column's.
    std::string GetCode() const;
    void SetCode(const std::string& code);
    std::string GetName() const;
    void SetName(const std::string& name);

    // ---- rows ----
    // Number of matching rows; the first is copied into this record. An unreadable statement is shown
    // ("错误1：") and counts 0.
    int Load(CDaoDatabase* db, int mode, bool withOrder = true);
    // Appends a copy per row (this record ends holding the last); empty texts take the record's own
    // clauses for the mode. Answers the number of rows read.
    int LoadAll(CDaoDatabase* db, CKwDataArray& list, int mode, const std::string& where = {},
                const std::string& order = {});
    // Inserts this record; answers the number of rows that then carry its key (0 when the engine refused
    // the row's values). Any other engine error (a held lock, a full disk) passes on as SqlError.
    int InsertRow(int options, CDaoDatabase* db);
    // Gives the old record's subtree (mode) this record's key: code prefix replaced, levels shifted.
    // Fail-on-error: throws platform::SqlError.
    int UpdateRow(CDaoDatabase* db, const CKwData& oldRecord, int mode);
    int DeleteRows(int options, int mode, CDaoDatabase* db) const;

    bool IsReferenced(CDaoDatabase* db) const;
    // Whether stored texts (formulas, patterns) name the code or a code below it; a delete counts
    // them as references. None by default.
    virtual bool IsNamedInTexts(CDaoDatabase* /*db*/) const { return false; }
    bool Validate(bool showMessages) const;
    int GetMaxCodeLength(CDaoDatabase* db) const;
    std::string NextCode(CDaoDatabase* db) const;

    // ---- editing; each is one unit of work, engine errors leave as platform::SqlError after rollback ----
    bool Insert(CDaoDatabase* db, bool showMessages);
    bool Modify(CDaoDatabase* db, const CKwData& oldRecord, bool showMessages);
    bool DeleteWithCheck(CDaoDatabase* db, bool showMessages);
    bool Paste(CDaoDatabase* targetDb, CDaoDatabase* sourceDb, const CKwData& source, bool showMessages);

    // ---- lists and paths ----
    // Appends the subtree below this record's code in pre-order, names indented two blanks per level.
    void LoadIndentedSubtree(CDaoDatabase* db, CKwDataArray& list) const;
    // The prefixes of the code at the separator, top level first; answers their number.
    static int GetCodeAncestors(std::vector<std::string>& list, const std::string& code, char separator);
    // Names of the ancestors joined by "/"; answers the size of the record's subtree, 0 when unknown.
    int GetFullName(CDaoDatabase* db, std::string& fullName, std::vector<std::string>& codes,
                    std::vector<std::string>& names);
    // Refreshes the selection (records gone are dropped), then marks the columns every record shares.
    static void GetCommonValues(CDaoDatabase* db, CKwData& mask, CKwData& common, CKwDataArray& list);
    // Writes the columns the mask marks into every selected record, each with Modify, in one unit of
    // work. The list holds the records as the window showed them: one deleted since is dropped, one
    // changed since refuses the whole change with StoreRefusal naming it, before anything is written.
    static void ApplyCommonValues(CDaoDatabase* db, const CKwData& mask, const CKwData& newValues,
                                  CKwDataArray& list);

    std::vector<std::int32_t> m_lValue;
    std::vector<double> m_dValue;
    std::vector<std::string> m_strValue;
    std::vector<int> m_nOption;  // the subclass's own settings; the base only copies them

  protected:
    void SizeFields(int nLong, int nDouble, int nText);

  private:
    void CopyRow(const KW_Dbset& set);
    std::string SelectStatement(const CKwFieldDesc& desc, const std::string& where,
                                const std::string& order) const;
    void SetLevelFromCode(const CKwFieldDesc& desc);
    void TakeOverParentReferences(CDaoDatabase* db, const CKwFieldDesc& desc) const;
    // Inside the caller's unit: why the record's parent does not take it (gone, recoded, or refusing
    // records below it); "" when it does or the record is at the top.
    std::string ParentRefusal(CDaoDatabase* db, const CKwFieldDesc& desc) const;
    bool RefuseModify(CDaoDatabase* db, const CKwData& oldRecord, const CKwFieldDesc& desc, bool showMessages,
                      std::unique_ptr<CKwData>& stored) const;
    bool PasteRoot(CDaoDatabase* targetDb, CDaoDatabase* sourceDb, const CKwData& first,
                   const CKwFieldDesc& desc, bool showMessages);
    static void RefreshList(CDaoDatabase* db, CKwDataArray& list);
};

// The records a list cut, as stored at the cut, for the paste that moves them: one store per program,
// as the clipboard is one. A cut replaces what an earlier cut kept.
class CutRecords {
  public:
    // Reads each code's record from `db` now, as `kind` (a record of the list's class) gives its keys.
    static void Keep(CDaoDatabase* db, const CKwData& kind, const std::vector<std::string>& codes);
    // The record as cut with the key of `key` in the database named so, handed over once; null when
    // this program cut no such record there.
    static std::unique_ptr<CKwData> Take(const std::string& database, const CKwData& key);
    // This program changed a record of the database named so from `before` to `after`: a cut record
    // with `before`'s key is kept as changed, so the paste that moves it finds it as this program left it.
    static void Edited(const std::string& database, const CKwData& before, const CKwData& after);
};

// Base of the subclasses: supplies Clone for the subclass's own type.
template <class Derived, class Base = CKwData>
class CKwDataOf : public Base {
  public:
    using Base::Base;
    std::unique_ptr<CKwData> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// A list of records that keep their class: adding copies the record, copying the list copies each one.
class CKwDataArray {
  public:
    CKwDataArray() = default;
    CKwDataArray(const CKwDataArray& other);
    CKwDataArray& operator=(const CKwDataArray& other);
    CKwDataArray(CKwDataArray&&) noexcept = default;
    CKwDataArray& operator=(CKwDataArray&&) noexcept = default;

    void Add(const CKwData& record) { items_.push_back(record.Clone()); }
    void RemoveAt(int index) { items_.erase(items_.begin() + index); }
    void RemoveAll() { items_.clear(); }
    int GetSize() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    CKwData& operator[](int index) { return *items_.at(static_cast<std::size_t>(index)); }
    const CKwData& operator[](int index) const { return *items_.at(static_cast<std::size_t>(index)); }

  private:
    std::vector<std::unique_ptr<CKwData>> items_;
};
