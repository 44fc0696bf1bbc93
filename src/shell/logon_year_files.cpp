#include "shell/logon_year_files.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "shell/interchange_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFirstYear = 1990;

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Visits the files of the tree: sub-folders first, depth first in name order, then the folder's own
// files in name order. Folders that cannot be read are passed over.
void VisitFiles(const fs::path& folder, const std::function<void(const fs::path&)>& visit) {
    std::vector<fs::path> folders, files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec) && it->is_directory(ec)) continue;
        // The copy an import builds is never a year file to log on to.
        if (it->path().filename() == kInterchangeStagingFolder) continue;
        if (it->is_directory(ec))
            folders.push_back(it->path());
        else if (it->is_regular_file(ec))
            files.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    for (const fs::path& sub : folders)
        VisitFiles(sub, visit);
    for (const fs::path& file : files)
        visit(file);
}

// The year a file stands for: its extension is the data files' and its title the plain decimal
// text of a year; 0 otherwise.
int YearOfFile(const fs::path& file, const std::string& extension) {
    const std::string ext = file.extension().string();
    if (ext.empty() || !SameTextIgnoringCase(ext.substr(1), extension)) return 0;
    const std::string title = file.stem().string();
    if (title.empty() || title.size() > 9 || title.front() == '0' ||
        !std::all_of(title.begin(), title.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int year = std::stoi(title);
    return year >= kFirstYear ? year : 0;
}

}  // namespace

std::optional<std::pair<int, int>> ScanYearRange(const std::string& folder, const std::string& extension) {
    std::optional<std::pair<int, int>> range;
    VisitFiles(folder, [&](const fs::path& file) {
        const int year = YearOfFile(file, extension);
        if (year == 0) return;
        if (!range)
            range = std::pair{year, year};
        else
            range = std::pair{std::min(range->first, year), std::max(range->second, year)};
    });
    return range;
}

std::vector<std::string> FindYearFiles(const std::string& folder, int year, const std::string& extension) {
    std::vector<std::string> found;
    VisitFiles(folder, [&](const fs::path& file) {
        if (YearOfFile(file, extension) == year) found.push_back(file.string());
    });
    return found;
}
