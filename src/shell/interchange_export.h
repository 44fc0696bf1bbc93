#pragma once
// Where an export writes: a folder of its own inside the chosen one. Its files are moved into the
// chosen folder only once every one of them is whole, the description last; a failure before leaves
// the chosen folder as it was. The folder is removed on every way out.
#include <filesystem>
#include <string>
#include <vector>

class CExportStaging {
  public:
    // `path()` is empty when the folder could not be made (`diskFull()` tells a full disk).
    explicit CExportStaging(const std::string& folder);
    ~CExportStaging();
    CExportStaging(const CExportStaging&) = delete;
    CExportStaging& operator=(const CExportStaging&) = delete;

    std::string path() const { return staging_.string(); }
    bool diskFull() const { return diskFull_; }
    // The files written into it, by name in order, all but `description`.
    std::vector<std::string> DataFiles(const std::string& description) const;
    // Moves every file into the chosen folder, `description` last. False, nothing moved, when a name
    // is taken there by what is no file (a folder); throws platform::FileWriteError with the name of a
    // file that could not be moved.
    bool Commit(const std::string& description) const;

  private:
    std::filesystem::path folder_, staging_;
    bool diskFull_ = false;
};
