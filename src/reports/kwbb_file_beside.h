#pragma once
// A report window's save puts a file in place in two units of work of the year file: the new bytes
// are written and synced in a file beside it ("<file>.~kw.XXXXXX", locked while the save runs) while the
// save records itself, and renamed over the file once that record is committed. A save cut off leaves
// the file beside for the next save of the file or the next log-on to remove; one a running save
// still holds is never removed.
#include <memory>
#include <string>

#include "platform/file_descriptor.h"

struct CBbFileStamp;

class CBbFileBeside {
  public:
    CBbFileBeside() = default;
    // The file beside stays when it was not put in place or removed: a save cut off leaves it so.
    ~CBbFileBeside() = default;
    CBbFileBeside(const CBbFileBeside&) = delete;
    CBbFileBeside& operator=(const CBbFileBeside&) = delete;

    // `bytes` written and synced beside the file at `path` (a link's target): false after telling the
    // user why not, nothing left beside it. A database file (a year or inventory file given a report's
    // name) is never written over: an engine may hold it.
    bool Write(const std::string& path, const std::string& bytes);
    // Renamed over the file, the folder synced: false after telling the user why not (it is removed).
    bool PutInPlace();
    // Removed unused.
    void Remove();
    // Its name; "" before Write.
    const std::string& Name() const { return name_; }

  private:
    std::string target_;
    std::string name_;
    // Open, and locked, from its making to its rename or removal.
    std::unique_ptr<platform::FileDescriptor> lock_;
};
