#pragma once
// Catalogue records of the report tables (bbInfo7): the mother tables (sub-table number empty) and
// their sub-tables, levels of a sub-table number joined by "\". The catalogue operations keep the
// other report tables in step: a renumbered or deleted table takes its texts, layout and variables
// with it, each operation one unit of work.
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"

struct CBbCatalogItem {
    virtual ~CBbCatalogItem() = default;
    CBbCatalogItem() = default;
    CBbCatalogItem(int number, std::string subNo, std::string name = {}, std::string reportingNo = {})
        : nNo(number), sSubNo(std::move(subNo)), sNa(std::move(name)), srptNo(std::move(reportingNo)) {}
    CBbCatalogItem(const CBbCatalogItem&) = default;
    CBbCatalogItem& operator=(const CBbCatalogItem&) = default;

    void Clear() { *this = CBbCatalogItem(); }
    bool IsSameAs(const CBbCatalogItem& other) const {
        return nNo == other.nNo && sSubNo == other.sSubNo && sNa == other.sNa && srptNo == other.srptNo;
    }

    // Index of the first item with this number and sub-table number, -1 when none; the item found
    // is copied into this record.
    int FindCatalogItem(int number, const std::string& subNo, const std::vector<CBbCatalogItem>& items);
    // The catalogue row's names; false (record unchanged) when there is no such row.
    bool LoadNames(int number, const std::string& subNo, CDaoDatabase* db);
    // Gives the table named by `old` (number and sub-table number) this record's values. A message
    // and false when refused; the catalogue is then as it was. Given `shown` (the row as the window
    // showed it), a row another operator changed or deleted meanwhile is refused too.
    bool Rename(const CBbCatalogItem& old, CDaoDatabase* db, const CBbCatalogItem* shown = nullptr) const;
    // Copies report `number` with its sub-tables from `source` into `target`, under the same number
    // when that is free there, else the next free one with the name prefixed "复件_". False when the
    // source has no such report.
    static bool CopyReport(int number, int& newNumber, CDaoDatabase* target, CDaoDatabase* source);
    // Copies the catalogue rows below the source table to below the target table (no texts).
    static bool PasteSubTables(int sourceNo, const std::string& sourceSubNo, int targetNo,
                               const std::string& targetSubNo, CDaoDatabase* target, CDaoDatabase* source);

    int nNo = 0;
    std::string sSubNo;
    std::string sNa;
    std::string srptNo;
};

inline int AddCatalogItem(std::vector<CBbCatalogItem>& items, const CBbCatalogItem& item) {
    items.push_back(item);
    return static_cast<int>(items.size()) - 1;
}

// A report key "7" or "7\3\1": the report number (-1 for an empty key, 0 when the text before the
// first "\" is no number) and the sub-table number after the first "\".
void ParseReportKey(std::string_view key, int& number, std::string& subNo);

// The catalogue rows selected by a clause of the module's own making (a where clause, an order, or
// both), appended to the list; answers the list's size.
int QueryCatalog(std::string_view where, std::vector<CBbCatalogItem>& items, CDaoDatabase* db);

// Whether any sub-table of the report has stored texts.
bool HasSubTableTexts(int number, CDaoDatabase* db);

// Removes a mother table with everything of it, or a sub-table with its descendants. Given the
// catalogue rows a window showed, a table another operator deleted, renumbered or renamed meanwhile, or
// one of its rows below, is not deleted: a message and false.
bool DeleteCatalogItem(int number, const std::string& subNo, CDaoDatabase* db,
                       const std::vector<CBbCatalogItem>* shown = nullptr);
