#pragma once
// The generic parameter table SysCsTab that every database of the system carries: rows addressed by a
// group number Cs and an item number CsN, with a name CsNa and a value CsVal.
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"

// Creates SysCsTab with its index on CS in the database.
void CreateSysCsTab(CDaoDatabase* db);

class CSysCsRow {
  public:
    CSysCsRow() = default;
    // A row bound to a database, for the operations that read by (group, item).
    explicit CSysCsRow(CDaoDatabase* db) : m_pDb(db) {}
    // Copies carry the four fields, never the database.
    CSysCsRow(const CSysCsRow& other) : Cs(other.Cs), CsN(other.CsN), CsNa(other.CsNa), CsVal(other.CsVal) {}
    CSysCsRow& operator=(const CSysCsRow& other);
    bool operator==(const CSysCsRow& other) const {
        return Cs == other.Cs && CsN == other.CsN && CsNa == other.CsNa && CsVal == other.CsVal;
    }

    void Set(int cs, int csn, std::string_view name, std::string_view value);
    void Clear();

    // A null database argument means the row's own; with neither, nothing happens and counts are -1.
    int Read(int cs, int csn, CSysCsRow& out, CDaoDatabase* db = nullptr) const;
    int ReadList(int cs, std::vector<CSysCsRow>& out, CDaoDatabase* db = nullptr) const;
    // The value of the row (cs, csn, name); "" when none; the one byte 0xFF when there is no database.
    std::string ReadByName(int cs, int csn, std::string_view name, CDaoDatabase* db = nullptr) const;
    void Insert(const CSysCsRow& row, CDaoDatabase* db = nullptr, int options = platform::dbNone) const;
    void InsertAll(const std::vector<CSysCsRow>& rows, CDaoDatabase* db = nullptr,
                   int options = platform::dbNone) const;
    void Update(int cs, int csn, std::string_view value, CDaoDatabase* db = nullptr) const;
    void Delete(int cs, int csn, CDaoDatabase* db = nullptr) const;
    // Deletes the row (cs, csn) and inserts `row` in one unit of work, so a failure keeps the old row.
    void Replace(const CSysCsRow& row, CDaoDatabase* db = nullptr) const;

    // An ordered text list under (cs, csn, n): each value stored behind its position "%3d".
    int ReadValues(int cs, int csn, int n, std::vector<std::string>& out, CDaoDatabase* db = nullptr) const;
    void InsertList(int cs, int csn, int n, const std::vector<std::string>& texts, CDaoDatabase* db) const;
    void DeleteByName(int cs, int csn, int n, CDaoDatabase* db = nullptr) const;
    // DeleteByName followed by InsertList in one unit of work.
    void ReplaceList(int cs, int csn, int n, const std::vector<std::string>& texts, CDaoDatabase* db) const;

    // Reads through the row's own database.
    std::string GetText(int cs, int csn) const;
    double GetNumber(int cs, int csn) const;  // -1.0 for a missing row or an empty value
    int GetList(int cs, std::vector<std::string>& out) const;

    CDaoDatabase* database() const { return m_pDb; }

    int Cs = 0;
    int CsN = 0;
    std::string CsNa;
    std::string CsVal;

  private:
    CDaoDatabase* pick(CDaoDatabase* db) const { return db ? db : m_pDb; }

    CDaoDatabase* m_pDb = nullptr;
};
