#pragma once
// Document-structure files: chosen form definitions with their print settings, copied into a
// temporary database that is written to the user's file as a table dump, and read back the same way.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data_access.h"

class CKwTemplateList;

// A database with the system's tables in a folder of its own under the system's temporary folder,
// named after the given file name. Folder and file are removed when it goes, on every path.
class CTempDatabase {
  public:
    // Nothing (the user was told) when it cannot be created.
    static std::unique_ptr<CTempDatabase> Create(const std::string& fileName);
    ~CTempDatabase();
    CTempDatabase(const CTempDatabase&) = delete;
    CTempDatabase& operator=(const CTempDatabase&) = delete;

    CDaoDatabase* Database() const { return m_pDb.get(); }
    const std::string& Path() const { return m_strPath; }

  private:
    CTempDatabase(std::string folder, std::string path, std::unique_ptr<CDaoDatabase> db);

    std::string m_strFolder;
    std::string m_strPath;
    std::unique_ptr<CDaoDatabase> m_pDb;
};

// "FormTemplMDB." + the data-file extension + "tmp".
std::string StructureTempName();
// The data-file extension + "templ".
std::string StructureExtension();

// Writes the forms of the open year file into a structure file the user chooses. False when
// nothing was written.
bool ExportStructureFile(const std::vector<std::pair<int, int>>& keys);
// Reads a structure file the user chooses and hands its forms to the list. False when nothing was
// taken over.
bool ImportStructureFile(CKwTemplateList& list);
