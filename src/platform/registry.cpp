/*
 * Keeps registry-style keys and values in an INI file through QSettings. Each call first turns its
 * backslash path into a slash-separated group, so a key becomes a group and a value an entry in
 * it. Writes and deletions are synced to the file at once, while reads use what QSettings holds,
 * which refresh() brings up to date. The shared per-user objects live in a static map, one for
 * each file path.
 */
#include "platform/registry.h"

#include <map>
#include <mutex>

#include <QSettings>
#include <QString>

#include "platform/system_info.h"

namespace platform {
namespace {

// Trailing separators go, so that entry() can add exactly one: key "Software\App\" with name
// "Width" gives "Software/App/Width".
QString group(std::string_view key) {
    QString g = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    return g;
}

QString entry(std::string_view key, std::string_view name) {
    return group(key) + QLatin1Char('/') +
           QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

Registry::Registry(const std::string& iniPath)
    : path_(iniPath),
      settings_(std::make_unique<QSettings>(QString::fromStdString(iniPath), QSettings::IniFormat)) {}

// Defined here because the header only declares QSettings, and unique_ptr needs the complete type
// to delete it.
Registry::~Registry() = default;

// Follows the configuration folder as it is now (tests and a changed XDG_CONFIG_HOME switch it);
// one object per file, kept, so a reference handed out earlier stays valid.
Registry& Registry::user() {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Registry>> registries;
    const std::string path = configFolder() + "/registry.ini";
    // Covers the lookup and the creation together, so two threads asking for a new path get the
    // same object.
    const std::lock_guard lock(mutex);
    auto& registry = registries[path];
    if (!registry) registry = std::make_unique<Registry>(path);
    return *registry;
}

std::optional<std::string> Registry::readString(std::string_view key, std::string_view name) const {
    QVariant v = settings_->value(entry(key, name));
    if (!v.isValid()) return std::nullopt;
    return v.toString().toStdString();
}

std::optional<std::int64_t> Registry::readNumber(std::string_view key, std::string_view name) const {
    QVariant v = settings_->value(entry(key, name));
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    // A number read back from the INI file is text and is parsed here: "12" gives 12, while "abc"
    // clears ok and counts as no value.
    qlonglong n = v.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

void Registry::writeString(std::string_view key, std::string_view name, std::string_view value) {
    settings_->setValue(entry(key, name),
                        QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    settings_->sync();
}

void Registry::writeNumber(std::string_view key, std::string_view name, std::int64_t value) {
    settings_->setValue(entry(key, name), static_cast<qlonglong>(value));
    settings_->sync();
}

void Registry::deleteValue(std::string_view key, std::string_view name) {
    settings_->remove(entry(key, name));
    settings_->sync();
}

void Registry::deleteKey(std::string_view key) {
    // QSettings removes the whole group with its subgroups. A key that is empty or only separators
    // becomes the empty group, and removing that clears every entry.
    settings_->remove(group(key));
    settings_->sync();
}

void Registry::refresh() {
    settings_->sync();
}

bool Registry::keyExists(std::string_view key) const {
    // The group is a prefix kept inside the shared QSettings object, so it must be ended before
    // returning, or later reads and writes would land below this key.
    settings_->beginGroup(group(key));
    // A key exists only through its contents: once its last value and subkey are gone, this
    // answers false.
    bool exists = !settings_->childKeys().isEmpty() || !settings_->childGroups().isEmpty();
    settings_->endGroup();
    return exists;
}

std::vector<std::string> Registry::valueNames(std::string_view key) const {
    settings_->beginGroup(group(key));
    std::vector<std::string> out;
    for (const auto& k : settings_->childKeys())
        out.push_back(k.toStdString());
    settings_->endGroup();
    return out;
}

std::vector<std::string> Registry::subKeys(std::string_view key) const {
    settings_->beginGroup(group(key));
    std::vector<std::string> out;
    for (const auto& k : settings_->childGroups())
        out.push_back(k.toStdString());
    settings_->endGroup();
    return out;
}

}  // namespace platform
