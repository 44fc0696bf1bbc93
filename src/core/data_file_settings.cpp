// The registry values that remember the last log-on.
#include <cstdlib>
#include <string>

#include "core/data_file.h"
#include "platform/registry.h"

namespace {

// Load and save both build their key here, so settings are found again only under the program name
// and version they were saved with; another version has a key of its own.
std::string SettingsKey(std::string_view programName, std::string_view version) {
    return "Software\\ViVezav\\" + std::string(programName) + "\\" + std::string(version);
}

// "%d" as the registry's text values hold numbers.
int ParseNumber(const std::string& text) {
    // Text that does not start with a number gives 0, and whatever follows the digits is ignored:
    // "2x" reads 2.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

bool CKwDataFile::LoadSettings(LogOnSettings& settings, std::string_view programName,
                               std::string_view version) {
    const platform::Registry& registry = platform::Registry::user();
    const std::string key = SettingsKey(programName, version);
    // Each value is stored as soon as it is read; the first missing one ends the load.
    const auto read = [&](const char* name, auto store) {
        auto value = registry.readString(key, name);
        if (value) store(*value);
        return value.has_value();
    };
    // The chain stops at the first false, so its order decides what a failed load leaves behind:
    // with RootDir missing, dataFile and operatorCode are already replaced while rootFolder,
    // dialogMode and listStyle keep the caller's values.
    return read("DataDir", [&](const std::string& v) { settings.dataFile = v; }) &&
           read("Opno", [&](const std::string& v) { settings.operatorCode = v; }) &&
           read("RootDir", [&](const std::string& v) { settings.rootFolder = v; }) &&
           read("IsFileDialogOpenMode",
                [&](const std::string& v) { settings.dialogMode = ParseNumber(v); }) &&
           read("ListStyle", [&](const std::string& v) { settings.listStyle = ParseNumber(v); });
}

bool CKwDataFile::SaveSettings(const LogOnSettings& settings, std::string_view programName,
                               std::string_view version) {
    platform::Registry& registry = platform::Registry::user();
    const std::string key = SettingsKey(programName, version);
    registry.writeString(key, "DataDir", settings.dataFile);
    registry.writeString(key, "Opno", settings.operatorCode);
    // Written as decimal text, which ParseNumber turns back into the same number. The value names
    // must match those LoadSettings asks for, since one it cannot find makes the whole load return
    // false.
    registry.writeString(key, "IsFileDialogOpenMode", std::to_string(settings.dialogMode));
    registry.writeString(key, "ListStyle", std::to_string(settings.listStyle));
    registry.writeString(key, "RootDir", settings.rootFolder);
    return true;
}
