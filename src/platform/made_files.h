#pragma once
// Files the program makes for a while beside a user's files (a year file being built, the copy a
// restore keeps). Each gets a new name "<beside><mark>XXXXXX", recorded in the user's registry before
// the file is created, and is locked while its step runs. What a kill left is removed by the next
// log-on or the next run of such a step: only files so recorded, never one a running step holds, and
// never a user's file, whatever its name.
#include <string>
#include <string_view>

namespace platform {

class MadeFile {
  public:
    // Records and creates the file (O_EXCL, `mode` less the process's mask), locked; made() is false,
    // with error() the system's error, when no name could be created.
    MadeFile(std::string_view beside, std::string_view mark, unsigned mode = 0644);
    // Unless kept, the file goes with the rollback journal an engine left under its name; the record
    // goes either way.
    ~MadeFile();
    MadeFile(const MadeFile&) = delete;
    MadeFile& operator=(const MadeFile&) = delete;

    bool made() const { return fd_ >= 0; }
    int error() const { return error_; }
    int fd() const { return fd_; }
    const std::string& name() const { return name_; }
    // The file stays: it has become the user's (the one place old data are left) or has another name
    // now. It is no longer the program's to remove.
    void Keep();

  private:
    std::string name_;
    int fd_ = -1;
    int error_ = 0;
    bool kept_ = false;
};

// Removes what cut-off steps left of the files MadeFile recorded, with their rollback journals: never
// a file a running step holds, nor what stands under such a name and is no regular file.
void RemoveLeftMadeFiles();

}  // namespace platform
