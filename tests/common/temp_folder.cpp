/*
 * Creates a uniquely named folder and deletes it with its owner.
 */
#include "common/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace test {

TempFolder::TempFolder(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("drov-" + tag + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload reports failure without throwing from the destructor.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace test
