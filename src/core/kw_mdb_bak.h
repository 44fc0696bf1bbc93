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
        kImport = 3,   // signature checked only, database rebuilt
        // kRestore in two steps, so that its caller's unit of work holds the file for the rebuild only:
        kConfirmTables = 4,    // header checked, tables other than the program's confirmed, nothing written
        kRestoreConfirmed = 5  // header checked, database rebuilt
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
    // A load stops at the first row a table refuses (its unit of work rolled back) and keeps the
    // statement here; ReadFile asks about it when no unit of work of a caller is open, else the caller
    // asks (AskToSkipRefused) once its unit has ended, and reads the file again.
    const std::string& RefusedStatement() const { return m_strRefused; }
    // "执行下列语句出错：…继续吗？"; true when the user lets the next load skip every refused row.
    bool AskToSkipRefused();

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
    // The identity code of the year file dumped, as kConfirmTables read it.
    const std::string& GetIdentityCode() const { return m_strIdentityCode; }

  private:
    class Writer;
    class Reader;
    struct Block;

    bool StoreAll(Writer& out);
    bool StoreTable(const std::string& table, Writer& out);
    bool LoadAll(int mode, Reader& in);
    bool LoadTable(Reader& in);
    // The names of the tables of the dump's `blocks` blocks, read over to their end.
    // The first row's identity code of the dump's SYSTAB is kept on the way.
    std::vector<std::string> DumpedTables(Reader& in, int blocks);
    bool Rebuild(std::vector<std::string>& objects);
    std::vector<std::string> SetObjectsAside();
    // The database's tables outside the skipped attributes.
    std::vector<std::string> TableNames() const;
    static std::vector<std::string> TableNames(CDaoDatabase& db);
    // The tables the program makes in a year file, as a scratch database in memory shows them.
    static std::vector<std::string> MadeTables();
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
    std::string m_strIdentityCode;
    std::string m_strRefused;
    bool m_bSkipRefused = false;
    CDaoDatabase* m_pDb = nullptr;
};
