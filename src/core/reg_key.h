#pragma once
// A held key of the per-user registry (platform::Registry) with a text reader and a value lister.
// Results are the system's error codes: 0 on success.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

inline constexpr long kRegSuccess = 0;
inline constexpr long kRegFileNotFound = 2;   // no such key or value
inline constexpr long kRegInvalidHandle = 6;  // no key held

class CKwRegKey {
  public:
    explicit CKwRegKey(platform::Registry& registry = platform::Registry::user()) : registry_(&registry) {}
    ~CKwRegKey() { Close(); }
    CKwRegKey(const CKwRegKey&) = delete;
    CKwRegKey& operator=(const CKwRegKey&) = delete;

    // Holds an existing key ("Software\\ViVezav\\..."), closing the one held before. A key exists
    // while it holds a value or a sub-key.
    long Open(std::string_view keyPath);
    // Holds the key whether it exists or not; writing a value under it creates it.
    long Create(std::string_view keyPath);
    long Close();
    bool IsOpen() const { return key_.has_value(); }
    // The held key's path, for writing values through the registry; empty when none is held.
    std::string KeyPath() const { return key_.value_or(std::string()); }

    // The value as a text; the text is left as it was when the value cannot be read.
    long QueryString(std::string& text, std::string_view valueName) const;

    // Every value of the held key's sub-key (the key itself for an empty name), values and their
    // names in two parallel arrays, both emptied first.
    long EnumValues(std::vector<std::string>& values, std::vector<std::string>& names,
                    std::string_view subKey) const;

  private:
    platform::Registry* registry_;
    std::optional<std::string> key_;
};
