#pragma once
// The records of the inventory data file: partners (Frd), stock items (CH), warehouses (GdLib), money
// accounts (MoneyDir), settlement sheets, goods-document heads and the monthly issue-cost sheets. Every
// operation takes the open inventory database; none keeps state between calls.
#include <cstdint>
#include <string>
#include <vector>

#include "core/code_record.h"

// A partner of one kind (YW "0" purchase, "1" sales customers, "2" retail points, "3" units): a code
// tree per kind. A code change follows into the documents and settlements of the same kind, and into
// the year file's relations when the file is attached to its connection (CInventoryCodeChange).
class CFrd : public CKwDataOf<CFrd> {
  public:
    enum Text { sYw = 0, sKno, sNa, sIsGoods, sFno, sNt0 };

    CFrd() {
        InitFields();
        Clear();
    }
    CFrd(int kind, std::string code) : CFrd() {
        m_strValue[sYw] = std::to_string(kind);
        SetCode(std::move(code));
    }

    void GetTableInfo(std::string& table, std::vector<std::string>& names) const override;
    void InitFields() override;
    void GetReferenceSql(std::vector<std::string>& places) const override;
    void CascadeRename(CDaoDatabase* db, const CKwData& oldRecord) const override;
    void GetFieldRules(std::vector<CKwFieldRule>& rules) const override;
    bool ValidateField(const CKwFieldRule& rule) const override;
    std::string BuildOrderBy(const CKwFieldDesc& desc, int mode) const override;

    std::string& Yw() { return m_strValue[sYw]; }
    std::string& IsGoods() { return m_strValue[sIsGoods]; }
    std::string& Note(int i) { return m_strValue[static_cast<std::size_t>(sNt0 + i)]; }
};

// A stock item ("1" in ISGOODS) or class group ("0") of the stock catalogue CH. A code change follows
// into P3, GdPrice and GdNum, and into the year file's relations as a partner's does.
class CChSubt : public CKwDataOf<CChSubt> {
  public:
    enum Double { dBen = 0, dTaxRate = 1 };
    enum Text { sKno = 0, sNa, sIsGoods, sNt0 };

    CChSubt() {
        InitFields();
        Clear();
    }
    explicit CChSubt(std::string code) : CChSubt() { SetCode(std::move(code)); }

    void GetTableInfo(std::string& table, std::vector<std::string>& names) const override;
    void InitFields() override;
    void GetReferenceSql(std::vector<std::string>& places) const override;
    void CascadeRename(CDaoDatabase* db, const CKwData& oldRecord) const override;
    void GetFieldRules(std::vector<CKwFieldRule>& rules) const override;
    bool ValidateField(const CKwFieldRule& rule) const override;
    std::string BuildOrderBy(const CKwFieldDesc& desc, int mode) const override;

    // Gives every code below this record the record's tax rate.
    void SetChildrenTaxRate(CDaoDatabase* db) const;

    double& Ben() { return m_dValue[dBen]; }
    double& TaxRate() { return m_dValue[dTaxRate]; }
    std::string& IsGoods() { return m_strValue[sIsGoods]; }
    std::string& Note(int i) { return m_strValue[static_cast<std::size_t>(sNt0 + i)]; }
};

// The inventory program's accounting options, kept in the inventory file's SysCsTab: the pattern of the
// ledger file (Cs=0, CsN=0) and eleven values (Cs=1, CsN=0 to 10).
class CChOptions {
  public:
    static constexpr int kCount = 11;

    CChOptions();
    // Reads the values (-1 for a missing one), then fills the defaults.
    void Parse(CDaoDatabase* db);
    // Unset values take their defaults; then the ledger file of the pattern is searched.
    void FillDefaults(CDaoDatabase* db);
    // The year file of the open year in the folder the pattern names (relative to the inventory file's
    // folder), with the tables Subt and CerDir: the pattern becomes its full path, else empty.
    bool FindLedgerFile(std::string& pattern, CDaoDatabase* db) const;
    bool LoadAndFindLedger(CDaoDatabase* db);

    std::string m_sLedgerFile;
    int m_nOption[kCount];
};

// ---- Warehouses (GdLib): the first n attribute columns are in use (SysCsTab Cs=5, CsN=10).
struct CStr2ArrRec {
    std::string KNo, Na;
    std::vector<std::string> Nt;
    bool IsSameAs(const CStr2ArrRec& other) const {
        return KNo == other.KNo && Na == other.Na && Nt == other.Nt;
    }
};

// The number of attribute columns in use of a table (CsN of row Cs=5) and their captions (rows Cs=group).
int InventoryAttributeCount(CDaoDatabase* db, int countItem);
std::vector<std::string> InventoryAttributeCaptions(CDaoDatabase* db, int group, int count);

bool ReadGdLib(const std::string& code, CStr2ArrRec& record, CDaoDatabase* db);
int LoadGdLib(std::vector<CStr2ArrRec>& list, CDaoDatabase* db);
// False (nothing written) when the code exists.
bool InsertGdLib(const CStr2ArrRec& record, CDaoDatabase* db);
// False when P3 uses the warehouse. Given the warehouse as the list showed it, one changed, deleted or
// recoded meanwhile is not deleted either, and `refusal` says so.
bool DeleteGdLib(const std::string& code, CDaoDatabase* db, const CStr2ArrRec* shown = nullptr,
                 std::string* refusal = nullptr);
// A code change follows into P3 and BenToZw (and the relations, as a partner's does); false (nothing of
// it written) when the new code exists. `before` is the warehouse as the window loaded it: one another
// operator changed, deleted or recoded meanwhile is not written over, and `refusal` says so.
bool UpdateGdLib(const CStr2ArrRec& before, const CStr2ArrRec& after, CDaoDatabase* db,
                 std::string* refusal = nullptr);
// Position of the code in the code-ordered list, -1 when no code sorts at or before it.
int GetGdLibIndex(const std::string& code, CDaoDatabase* db);

// ---- Money accounts and settlement sheets.
struct CMoneyDirRec {
    std::string KNo, Na, MNo;
    void Clear() { *this = {}; }
};

struct CMoneySheetDirRec {
    std::string Yw, JTT, JT, JNo, FNo, Op2, TT, Cer, Op3;
    void Clear() { *this = {}; }
};

struct CMoneySheetRec {
    std::string FNo, KNo, PY, PTT, PT, GNo;
    int F = 0;
    double My = 0;
    void Clear() { *this = {}; }
};

int ListMoneyDir(std::vector<CMoneyDirRec>& list, CDaoDatabase* db);
// Index of the first account with the code, 0 when none.
int FindMoneyDir(const std::string& code, const std::vector<CMoneyDirRec>& list);
// False when a settlement line uses the account. Given the name the list showed, an account renamed,
// deleted or recoded meanwhile is not deleted either, and `refusal` says so.
bool DeleteMoneyDir(const std::string& code, CDaoDatabase* db, const std::string* shownName = nullptr,
                    std::string* refusal = nullptr);
std::string NextMoneyDirCode(CDaoDatabase* db);
// False (nothing written) when the code then is not unique.
bool InsertMoneyDir(const CMoneyDirRec& record, CDaoDatabase* db);
// A code change follows into the settlement lines (and the relations, as a partner's does); false
// (nothing written) when the code is taken. Given the name the window showed, an account another
// operator renamed, deleted or recoded meanwhile is not written over either, and `refusal` says so.
bool UpdateMoneyDir(const std::string& oldCode, const CMoneyDirRec& record, CDaoDatabase* db,
                    const std::string* shownName = nullptr, std::string* refusal = nullptr);

bool LoadMoneySheetDir(int kind, const std::string& number, CMoneySheetDirRec& head, CDaoDatabase* db);
// `condition`: empty or beginning with " And ".
int ListMoneySheetDir(int kind, const std::string& condition, std::vector<CMoneySheetDirRec>& heads,
                      CDaoDatabase* db);
int ListMoneySheet(int kind, const std::string& number, std::vector<CMoneySheetRec>& lines, CDaoDatabase* db);

// ---- Goods-document heads (GdDir) and their notes.
struct CGdDirRec {
    std::string Yw, GNo, PTT, PT, TT, T, Cer, STT, ST, SCer, DPY, DNo, FNo, Op0, Op1, Op2, Op3;
    std::vector<std::string> Nt;
    // Empties every text, keeping the number of notes.
    void Clear();
};

bool ZwReadGdDir(int yw, const std::string& number, CGdDirRec& head, CDaoDatabase* db);
// `condition`: empty or beginning with " And "; appends in number order.
int ZwReadGdDirList(int yw, const std::string& condition, std::vector<CGdDirRec>& heads, CDaoDatabase* db);
int ZwReadGdNoteCaptions(const std::string& kind, std::vector<std::string>& captions, CDaoDatabase* db);

// ---- Monthly issue-cost sheets: SysCsTab rows Cs=6 of the inventory file.
class CPzMakerCostSheets {
  public:
    static int GetLastMonth(CDaoDatabase* db);
    // A sheet without a voucher made by `operatorCode` (and, with lastOnly, the last one) may go.
    static bool CanDelete(int month, bool lastOnly, const std::string& operatorCode, CDaoDatabase* db);
    // One row per sheet in month order: "%-3d月", the operator, and the four voucher marks (each whole
    // mark text when it is not made of seven-character slots).
    static std::vector<std::vector<std::string>> ListRows(CDaoDatabase* db);
    // Deletes the sheet and logs it.
    static void Delete(int month, CDaoDatabase* db);
};
