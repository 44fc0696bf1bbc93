#pragma once
// How a standard-interface folder tells it is whole: the export records each data file it wrote in the
// description's section "[文件校验]" (its lines, bytes and SHA-256), and the import compares the files
// with it. A folder without the section (an older export, another program's) is read as before.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kFileCheckSection = "文件校验";

// One data file as the export wrote it.
struct InterchangeFileCheck {
    std::string name;
    long long lines = 0;  // line feeds
    long long bytes = 0;
    std::string digest;  // SHA-256, lowercase hex
    bool operator==(const InterchangeFileCheck&) const = default;
};

// The file measured; nothing when it is not a readable file.
std::optional<InterchangeFileCheck> MeasureDataFile(const std::string& path, const std::string& name);

// The section listing the files, each line ending with a line feed.
std::string WriteFileCheckSection(const std::vector<InterchangeFileCheck>& files);

// The files the description's section lists; empty without the section.
std::vector<InterchangeFileCheck> ReadFileCheckSection(std::string_view description);

// The refusal of the first listed file of `folder` that is missing or differs from its record, in the
// user's words; empty when every file is as the export wrote it.
std::string FindChangedDataFile(const std::string& folder, std::string_view description);
