/*
 * Holds a key as its path only, and each read goes to the registry afresh with that path. Open or
 * Create has to succeed before a read, which otherwise answers kRegInvalidHandle.
 */
#include "core/reg_key.h"

long CKwRegKey::Open(std::string_view keyPath) {
    // Closing first means that a failed Open leaves no key held, not the previous one.
    Close();
    if (!registry_->keyExists(keyPath)) return kRegFileNotFound;
    key_ = std::string(keyPath);
    return kRegSuccess;
}

long CKwRegKey::Create(std::string_view keyPath) {
    Close();
    key_ = std::string(keyPath);
    return kRegSuccess;
}

long CKwRegKey::Close() {
    key_.reset();
    return kRegSuccess;
}

long CKwRegKey::QueryString(std::string& text, std::string_view valueName) const {
    if (!key_) return kRegInvalidHandle;
    auto value = registry_->readString(*key_, valueName);
    if (!value) return kRegFileNotFound;
    text = std::move(*value);
    return kRegSuccess;
}

long CKwRegKey::EnumValues(std::vector<std::string>& values, std::vector<std::string>& names,
                           std::string_view subKey) const {
    values.clear();
    names.clear();
    if (!key_) return kRegInvalidHandle;
    // A sub-key is appended to the held path with one backslash; an empty name lists the held key
    // itself.
    const std::string path = subKey.empty() ? *key_ : *key_ + "\\" + std::string(subKey);
    if (!registry_->keyExists(path)) return kRegFileNotFound;
    for (const std::string& name : registry_->valueNames(path)) {
        auto value = registry_->readString(path, name);
        if (!value) return kRegFileNotFound;  // the arrays keep what was read so far
        values.push_back(std::move(*value));
        names.push_back(name);
    }
    return kRegSuccess;
}
