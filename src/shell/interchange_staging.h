#pragma once
// The folder in which one import builds the year: a folder of its own below kInterchangeStagingFolder,
// locked for as long as the import runs, so that another copy of the program importing beside it or
// logging on meanwhile never removes or reuses it.
#include <filesystem>
#include <string>

class CInterchangeStaging {
  public:
    // Removes the folders imports cut off left beside `liveFile`, then makes and locks this one's;
    // `path()` is empty when it could not be made (the build then fails naming the file).
    explicit CInterchangeStaging(const std::string& liveFile);
    ~CInterchangeStaging();
    CInterchangeStaging(const CInterchangeStaging&) = delete;
    CInterchangeStaging& operator=(const CInterchangeStaging&) = delete;

    // Where the import builds the year file named as `liveFile` is.
    std::string builtFile() const;
    // Why `builtFile()` is empty, in the user's words.
    std::string failureText() const;

  private:
    std::filesystem::path folder_;
    std::string name_;
    int lock_ = -1;
    bool nameTaken_ = false;  // by a file or link the program did not make
};

// Removes what imports cut off before their end left beside the year file: every staging folder no
// running import holds. An import another copy of the program runs now keeps its folder. Only what the
// program made goes: a file or link named kInterchangeStagingFolder, and anything in that folder but
// the staging folders (and a copy an earlier layout left), stays, and nothing is removed through a link.
void RemoveLeftStagingCopies(const std::string& yearFile);
