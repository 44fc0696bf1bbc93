#pragma once
// A fixed-asset card: one row of AST, with the names of its three subjects and, read from the posted
// voucher lines, the asset's gross value and its depreciation so far. Texts and amounts reach the
// table as bound values, so a card stores any text as typed and every amount to full precision.
#include <map>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "core/loaded_copy.h"

class CAstRecord {
  public:
    CAstRecord() = default;
    void Clear() { *this = CAstRecord(); }

    // Amounts within 1e-6 of each other count as equal; texts are compared byte by byte.
    bool operator==(const CAstRecord& other) const;
    bool operator!=(const CAstRecord& other) const { return !(*this == other); }

    // 1 with the card of the code, 0 (and the record cleared) when AST has none. With details the
    // subject names, the gross value and the depreciation so far are read as well.
    int Load(bool withDetails, const std::string& code, CDaoDatabase* db);
    void Insert(CDaoDatabase* db) const;
    static void Delete(const std::string& code, CDaoDatabase* db);
    static bool Exists(const std::string& code, CDaoDatabase* db);

    int K = 0;
    double uy = 0, nu = 0, mmy = 0, Amy = 0, zy = 0, zt = 0, my = 0;
    std::string KNO, ggtz, cfdd, sybm, dw, MO, ZO, BT, gb, bz;
    std::string sKnoName, sMoName, sZoName;
    double dGrossValue = 0;
    double dDepreciated = 0;
};

// The codes of the cards below `parent` (all cards when it is empty), in code order, with the names
// of their subjects ("" for a code without one). Answers the count.
int ListAstCodes(const std::string& parent, std::vector<std::string>& codes, std::vector<std::string>& names,
                 CDaoDatabase* db);

// The statement that reads the whole stored row of a card.
std::string AstRowSql(const std::string& code);

// The stored row of every card below `parent` (all cards when it is empty), by code, each as
// LoadedCopy of AstRowSql would take it: what a list of the cards showed, for a command on them.
std::map<std::string, LoadedCopy> ReadCardRows(const std::string& parent, CDaoDatabase* db);

// The debit balance of the subject over the posted lines; 0 without any.
double PostedDebitBalance(const std::string& code, CDaoDatabase* db);
