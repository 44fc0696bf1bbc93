#pragma once
// Stands in for the per-user registry (HKEY_CURRENT_USER): the same key paths ("Software\ViVezav\...")
// and value names, kept in an INI file in the user's configuration folder.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QSettings;

namespace platform {

class Registry {
  public:
    explicit Registry(const std::string& iniPath);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The current user's registry: "registry.ini" in configFolder() as it is at the call.
    static Registry& user();

    std::optional<std::string> readString(std::string_view key, std::string_view name) const;
    std::optional<std::int64_t> readNumber(std::string_view key, std::string_view name) const;
    void writeString(std::string_view key, std::string_view name, std::string_view value);
    void writeNumber(std::string_view key, std::string_view name, std::int64_t value);
    void deleteValue(std::string_view key, std::string_view name);
    void deleteKey(std::string_view key);  // with everything below it
    bool keyExists(std::string_view key) const;
    std::vector<std::string> valueNames(std::string_view key) const;
    std::vector<std::string> subKeys(std::string_view key) const;

    // Reads again what other processes wrote to the file since this object last wrote or read it.
    void refresh();

    const std::string& fileName() const { return path_; }

  private:
    std::string path_;
    std::unique_ptr<QSettings> settings_;
};

}  // namespace platform
