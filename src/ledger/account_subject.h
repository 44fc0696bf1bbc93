#pragma once
// The account subject record: one row of the chart of accounts (Subt, or XM in the item mode of older
// year files). The code-keyed record base does the SQL; this class describes the table, the rules a
// code obeys, the tables that refer to account codes and how a changed code is carried into them.
#include <string>
#include <vector>

#include "core/code_record.h"

class CZwSubt : public CKwDataOf<CZwSubt> {
  public:
    // Mode values: ledger mode works on Subt and P0, item mode on XM and PX.
    static constexpr int itemMode = 0;
    static constexpr int ledgerMode = 1;

    // Column positions in the value arrays.
    enum LongColumn { lClas = 0, lDlf = 1, lDlw = 2 };
    enum TextColumn { sKno = 0, sNa = 1, sOp = 2, sFz = 3, sFzn = 4, sDl = 5, sK0 = 6, sK1 = 7, sDw = 8 };

    explicit CZwSubt(int mode = itemMode);

    bool IsLedgerMode() const { return m_nOption.at(0) != 0; }
    void SetMode(int mode) { m_nOption.at(0) = mode; }
    // "Subt"/"XM" and "P0"/"PX" for the record's mode.
    std::string SubjectTable() const;
    std::string LineTable() const;

    // ---- the record base's hooks ----
    void Clear() override;
    void GetTableInfo(std::string& table, std::vector<std::string>& names) const override;
    void InitFields() override;
    void GetReferenceSql(std::vector<std::string>& places) const override;
    void CascadeRename(CDaoDatabase* db, const CKwData& oldRecord) const override;
    // Report formulas, variables, check topics, entry types and template lines (ledger mode).
    bool IsNamedInTexts(CDaoDatabase* db) const override;
    void GetFieldRules(std::vector<CKwFieldRule>& rules) const override;
    // The typed-value check lets a code end with "-" (a level still being typed); a stored code may not.
    bool ValidateField(const CKwFieldRule& rule) const override;
    // Auxiliary accounting is never given to a summary account by a batch change.
    void AdjustChangeMask(CDaoDatabase* db, CKwData& mask, const CKwData& newValues) override;
    // A bound account stays a lowest-level account: a sub-account would take its project or unit
    // lines while the binding stayed on what became a summary account.
    std::string RefuseBelow(const CKwData& parent) const override;

    // Copies of this record, one per code, each carrying that code.
    void CopyRows(const std::vector<std::string>& codes, CKwDataArray& records) const;

    // ---- project and unit binding (ledger mode) ----
    // True when `code` is a bound account; NA then holds its full name ("parent/child").
    bool FindBoundSubject(const std::string& code, CDaoDatabase* db);
    // Every bound account in code order, each with its full name; answers their number.
    int LoadBoundSubjects(CDaoDatabase* db, CKwDataArray& records);
    // False with the reason in `message` when this record's code cannot be bound.
    bool CanBindSubject(std::string& message, CDaoDatabase* db) const;
    bool BindSubject(CDaoDatabase* db) const;
    bool RebindSubject(const CZwSubt& oldRecord, CDaoDatabase* db) const;
    bool UnbindSubject(CDaoDatabase* db) const;
};

// The name of a foreign currency, "" when Wbt does not hold the code.
std::string GetCurrencyName(const std::string& code, CDaoDatabase* db);
