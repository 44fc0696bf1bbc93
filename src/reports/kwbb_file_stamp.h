#pragma once
// What a report window read of a report file, or wrote into it last: the file's size and a digest of
// its bytes, or that there was no file. A save compares the file with it just before writing, so a
// file another program (or another window) rewrote meanwhile is not overwritten with what this window
// still holds.
#include <cstdint>
#include <string>
#include <string_view>

struct CBbFileStamp {
    enum class Since { Same, Changed, Gone };

    bool exists = false;
    std::uint64_t size = 0;
    std::string digest;  // SHA-256 of the bytes

    static CBbFileStamp Of(std::string_view bytes);
    static CBbFileStamp Absent() { return {}; }
    // The file at `path` as it lies on disk now; a file that exists but cannot be read has no digest,
    // so it never compares equal to one that was read.
    static CBbFileStamp Now(const std::string& path);

    // How the file at `path` stands against this stamp: Changed when it holds other bytes, or exists
    // where there was none, or cannot be read; Gone when it was there and is not any more.
    Since Compare(const std::string& path) const;

    bool operator==(const CBbFileStamp&) const = default;
};
