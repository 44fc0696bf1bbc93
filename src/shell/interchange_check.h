#pragma once
// How a standard-interface folder tells it is whole: the export records each data file it wrote in the
// description's section "[文件校验]", and the import compares the files with it. The record measures a
// file's content as the import reads it: its lines without their line ends (CR LF, LF or CR), empty
// lines left out, so a folder carried through a program that converts line ends still passes and a
// changed figure does not. Older exports recorded the bytes ("文件=" lines); they are still compared so.
// The export's first line is a mark promising the section (kOwnExportMark, interchange_file.h); a
// folder without the section (an older export, another program's) is read as before.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kFileCheckSection = "文件校验";

// One data file as the export wrote it.
struct InterchangeFileCheck {
    std::string name;
    long long lines = 0;  // by content: lines read; by bytes: line feeds
    long long bytes = 0;  // by content: bytes of the lines without their ends
    std::string digest;   // SHA-256, lowercase hex
    bool byContent = true;
    bool operator==(const InterchangeFileCheck&) const = default;
};

// The file measured as `byContent` says; nothing when it is not a regular file that can be read (a
// link, a folder, a device or a pipe is never opened for reading).
std::optional<InterchangeFileCheck> MeasureDataFile(const std::string& path, const std::string& name,
                                                    bool byContent = true);

// The section listing the files, each line ending with a line feed.
std::string WriteFileCheckSection(const std::vector<InterchangeFileCheck>& files);

// The files the description's section lists; empty without the section.
std::vector<InterchangeFileCheck> ReadFileCheckSection(std::string_view description);

// Whether a record's name can only mean a file of the folder itself: no folder part, no "." or "..".
bool IsPlainFileName(std::string_view name);

// The advice to take a folder changed on purpose as another writer's: the mark and the record both go.
std::string RecordRemovalAdvice(std::string_view why);

// The refusal of the first listed file of `folder` that is missing or differs from its record, in the
// user's words; empty when every file is as the export wrote it.
std::string FindChangedDataFile(const std::string& folder, std::string_view description);
