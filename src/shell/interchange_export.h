#pragma once
// Where an export writes: a folder of its own inside the chosen one, locked while the export runs. Its
// files are moved into the chosen folder only once every one of them is whole: the earlier description
// first out of the way, then the data files, the new description last. A failure before leaves the
// chosen folder as it was; a cut at any move leaves a folder that is either the earlier export whole or
// one without a description, never a description over a mix. The folder is removed on every way out;
// one that an export cut off left is removed by the next export into the same folder. Data files the
// earlier description recorded and the new export does not write are removed once the new one is in.
#include <filesystem>
#include <string>
#include <vector>

class CExportStaging {
  public:
    // `path()` is empty when the folder could not be made; `failureText()` tells why.
    explicit CExportStaging(const std::string& folder);
    virtual ~CExportStaging();
    CExportStaging(const CExportStaging&) = delete;
    CExportStaging& operator=(const CExportStaging&) = delete;

    std::string path() const { return staging_.string(); }
    // Why the chosen folder cannot be written, in the user's words; empty when it can.
    std::string failureText() const;
    // The files written into it, by name in order, all but `description`.
    std::vector<std::string> DataFiles(const std::string& description) const;
    // Moves every file into the chosen folder as above. Answers the name of a file whose name a folder
    // takes there (nothing moved); empty when all are in place. Throws platform::FileWriteError with the
    // name of a file that could not be moved.
    std::string Commit(const std::string& description) const;
    // The failure of a move in Commit, naming the file, in the user's words: whether the folder's
    // earlier export is still whole or lost its description to the moves already made.
    std::string MoveFailureText(const std::string& name) const;

  protected:
    // One move of a file; throws platform::FileWriteError naming it when the system refuses.
    virtual void Move(const std::filesystem::path& from, const std::filesystem::path& to) const;

  private:
    void RemoveEarlierDataFiles(const std::vector<std::string>& written) const;

    std::filesystem::path folder_, staging_;
    int lock_ = -1;
    int error_ = 0;  // why the folder could not be made
    // The earlier description is out of the way and not every new file is in: the earlier export is no
    // longer whole.
    mutable bool earlierTakenApart_ = false;
};

// Removes the folders exports cut off left in `folder`: real folders named as the export names them that
// no running export holds. Nothing else is touched, and nothing is removed through a link.
void RemoveLeftExportFolders(const std::string& folder);
