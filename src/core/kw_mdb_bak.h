#pragma once
// The table dump of a database: a header saying where the data came from, then each user table's
// column list, column classes, row count and rows, as length-prefixed GBK texts, 32-bit integers and
// doubles (little-endian); a NULL text is the long length prefix with a length of 0, which the short
// prefix always writes (older readers take it for an empty text). Backups of year files, document-structure
// files and report-data files are written and read with it. Reading in a rebuilding mode empties the
// database, creates the system's tables in it again and inserts the rows of the file.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/data_access.h"

// The message of a file that could not be written whole because the disk (or the file's allowed
// size) is full.
std::string DiskFullText(const std::string& path);

class CKwMDBBak {
  public:
    // Read modes.
    enum Mode : int {
        kProbe = 0,    // does the file begin like a dump
        kHeader = 1,   // header read and checked against the program kind and the open year
        kRestore = 2,  // header checked, tables other than the program's confirmed, database rebuilt
        kImport = 3    // signature checked only, database rebuilt
    };

    CKwMDBBak() = default;
    // A dump of the database (not owned), with the open year file's year, unit, operator and now.
    explicit CKwMDBBak(CDaoDatabase* db);

    // False when the file cannot be written or a table cannot be dumped (the user was told). Every
    // table is read inside one read transaction: the dump is one state of the database.
    bool WriteFile(const std::string& path);
    // Runs after each table is written to the dump, inside the read transaction (tests put another
    // program's save there).
    std::function<void(const std::string& table)> m_afterTable;
    bool ReadFile(const std::string& path, int mode);

    // The tables in file order: SysTab, SysCsTab, KwReportSQL where present, then the rest.
    std::vector<std::string> GetTableList() const;

    // The signature every dump begins with.
    static std::string ExpectedSignature();

    const std::string& GetSignature() const { return m_strSignature; }
    const std::string& GetSourceName() const { return m_strSourceName; }
    int GetProgramKind() const { return m_nProgramKind; }
    int GetYear() const { return m_nYear; }
    const std::string& GetUnit() const { return m_strUnit; }
    const std::string& GetOperator() const { return m_strOperator; }
    const std::string& GetTime() const { return m_strTime; }

  private:
    class Writer;
    class Reader;
    struct Block;

    bool StoreAll(Writer& out);
    bool StoreTable(const std::string& table, Writer& out);
    bool LoadAll(int mode, Reader& in);
    bool LoadTable(Reader& in);
    // The names of the tables of the dump's `blocks` blocks, read over to their end.
    static std::vector<std::string> DumpedTables(Reader& in, int blocks);
    bool Rebuild(std::vector<std::string>& objects);
    std::vector<std::string> SetObjectsAside();
    // The database's tables outside the skipped attributes.
    std::vector<std::string> TableNames() const;
    // How many of `tables` are not among `own` (names without regard to case).
    static std::size_t OthersThan(const std::vector<std::string>& own,
                                  const std::vector<std::string>& tables);

    std::string m_strSignature;
    std::string m_strSourceName;
    int m_nProgramKind = 0;
    int m_nYear = 0;
    std::string m_strUnit;
    std::string m_strOperator;
    std::string m_strTime;
    CDaoDatabase* m_pDb = nullptr;
};
