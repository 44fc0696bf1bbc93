#pragma once
// The report data exchange between organisations: chosen reports and sub-tables of the year file go
// through a temporary database with a year file's empty schema into a report data file (the table
// dump of that database), and a receiving year file loads the tables of such a file under the
// reporting numbers that name its own tables.
#include <memory>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "platform/sql_error.h"
#include "reports/bb_catalog.h"

// The temporary database: a file of its own in the temporary folder, never beside the program,
// deleted when it is closed. Its name carries the process number, so that the files a crashed run
// left behind can be told from those of a run still going.
class CBbExchangeDb {
  public:
    CBbExchangeDb() = default;
    ~CBbExchangeDb();
    CBbExchangeDb(const CBbExchangeDb&) = delete;
    CBbExchangeDb& operator=(const CBbExchangeDb&) = delete;

    // A fresh database with a year file's empty schema; a stop message and false on failure.
    bool Create();
    // Closes and deletes the file; a stop message and false when it cannot be deleted.
    bool Delete();
    bool IsOpen() const { return m_pDb != nullptr; }
    // Why a write into the database failed, naming its folder: full, not writable, an I/O error.
    std::string FailureCause(const platform::SqlError& error) const;
    CDaoDatabase* Database() const { return m_pDb.get(); }
    const std::string& Path() const { return m_strPath; }

  private:
    std::string m_strPath;
    std::unique_ptr<CDaoDatabase> m_pDb;
};

// Removes the temporary databases (and their journals) of this user that runs which have ended left
// in `folder`; answers how many files went. Runs at start.
int RemoveStaleExchangeDbs(const std::string& folder);

// One row of the exchange list: reporting number (in a load the target key), the table's key in its
// source and its name.
struct BbUploadRow {
    std::string reportingNo;
    std::string key;
    std::string name;
};

// The export row of a table of the year file, or nothing when the catalogue lacks it (or, for a
// sub-table, its mother table).
bool MakeExportRow(int number, const std::string& subNo, CDaoDatabase* year, BbUploadRow& row);

// Writes the listed tables and the unit's name into a fresh temporary database and dumps it to the
// file; a changed reporting number is stored in the year file's catalogue first. False (the user was
// told) when nothing was listed or a step failed.
bool ExportReports(const std::vector<BbUploadRow>& rows, const std::string& unit, CDaoDatabase* year,
                   const std::string& file);

// Rebuilds the temporary database from a report data file; its catalogue rows and unit name.
bool OpenDataFile(const std::string& file, CBbExchangeDb& temp, std::vector<BbUploadRow>& rows,
                  std::string& unit);

// Whether a row can be loaded: a target key of the same kind as the source, a target sub-table's
// report present in the year file.
bool CheckUploadRow(const std::string& sourceKey, const std::string& targetKey, CDaoDatabase* year);

struct BbLoadPair {
    CBbCatalogItem source;
    CBbCatalogItem target;
};

// Pairs the rows with targets of the year file, adding missing ancestor levels as "?" targets; the
// tree list gets the year catalogue rows above the targets, then the targets.
std::vector<BbLoadPair> PairForLoading(const std::vector<BbUploadRow>& rows, const std::string& unit,
                                       CDaoDatabase* year, std::vector<CBbCatalogItem>& treeList);

// Loads the pairs from the temporary database into the year file; answers the number loaded.
int LoadReports(const std::vector<BbLoadPair>& pairs, CDaoDatabase* year, CDaoDatabase* temp);
