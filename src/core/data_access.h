#pragma once
// Running SQL text and reading it back: the run-time recordset KW_Dbset, the one-value readers,
// table and field tests, and the row copies between databases.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/database.h"

using CDaoDatabase = platform::Database;

// A recordset whose result columns are declared at run time: so many long, double and text columns,
// each bound by its name without regard to case ("ExprNNNN" is the result column at position NNNN-1000).
// Texts are right-trimmed of blanks. Forward-only: each row is decoded straight into the value
// vectors and nothing is kept, so reading a million rows takes no more memory than reading one;
// MoveFirst runs the statement again.
class KW_Dbset {
  public:
    KW_Dbset(int nLong, int nDouble, int nText, CDaoDatabase* db);
    ~KW_Dbset();
    KW_Dbset(const KW_Dbset&) = delete;
    KW_Dbset& operator=(const KW_Dbset&) = delete;

    // Runs the statement and fetches the first row. Throws platform::SqlError on an engine error
    // or when a bound column name is not among the result columns.
    void Open(std::string_view sql);
    void Close();
    bool IsOpen() const { return statement_ != nullptr; }

    bool IsEOF() const { return eof_; }
    bool IsBOF() const { return eof_ || position_ == 0; }
    void MoveNext();
    void MoveFirst();
    // Reads on to the last row and shows it.
    void MoveLast();
    // Number of rows visited so far; after MoveLast, all rows.
    long GetRecordCount() const { return count_; }

    const int m_nLong;
    const int m_nDouble;
    const int m_nText;
    std::vector<std::int32_t> m_lValue;
    std::vector<double> m_dValue;
    std::vector<std::string> m_strValue;
    std::vector<std::string> m_strLongName;
    std::vector<std::string> m_strDoubleName;
    std::vector<std::string> m_strTextName;

  private:
    void decode();

    CDaoDatabase* db_;
    std::unique_ptr<platform::Statement> statement_;
    std::vector<int> longColumn_, doubleColumn_, textColumn_;
    long position_ = 0;  // of the row shown, 0-based
    long count_ = 0;     // rows read since the statement (re)started
    bool eof_ = true;
    bool exhausted_ = false;  // the statement has no more rows
};

// One value of the statement's first row from its column "Expr1000"; 0, 0.0 or "" without a row.
long GetSqlLong(CDaoDatabase* db, std::string_view sql);
double GetSqlDouble(CDaoDatabase* db, std::string_view sql);
std::string GetSqlText(CDaoDatabase* db, std::string_view sql);

// Name tests without regard to case. FieldExists throws when the table is missing.
bool TableExists(CDaoDatabase* db, std::string_view table);
bool FieldExists(CDaoDatabase* db, std::string_view table, std::string_view field);

// Status shown while rows are copied: called before each row with the row's key values, each
// followed by two blanks (empty when there are no keys).
using CopyStatus = void (*)(void* context, const std::string& keyText);

// Copies the rows of one table into the same table of another database, skipping rows whose key
// values are already there when key names are given. FALSE for a table missing on either side, a
// table without fields, a field of a type other than integer, long, double or text, or a failing
// select or insert; then nothing of this table is copied.
bool CopyTableRows(CDaoDatabase* src, CDaoDatabase* dst, std::string_view table,
                   const std::vector<std::string>& keyNames = {}, CopyStatus status = nullptr,
                   void* statusContext = nullptr);

// Copies the rows of every user table of one database file into another whose tables exist.
// Answers "" on success, else the message to show.
std::string CopyAllTables(const std::string& srcPath, const std::string& dstPath);
