#pragma once
// The current directory during an export or import: the chosen folder while the exchange runs, the
// remembered one again on every way out.
#include <filesystem>
#include <string>

class ScopedCurrentFolder {
  public:
    ScopedCurrentFolder() {
        std::error_code ec;
        remembered_ = std::filesystem::current_path(ec);
    }
    ~ScopedCurrentFolder() {
        std::error_code ec;
        if (!remembered_.empty()) std::filesystem::current_path(remembered_, ec);
    }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

    // Makes the folder current; false when it cannot be.
    bool Enter(const std::string& folder) {
        std::error_code ec;
        std::filesystem::current_path(folder, ec);
        return !ec;
    }

  private:
    std::filesystem::path remembered_;
};
