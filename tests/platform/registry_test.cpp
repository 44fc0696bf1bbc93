/*
 * Checks that the file-backed registry keeps texts and numbers under backslash-separated keys, and
 * that the user's registry is looked up anew on each call. The first test writes through one
 * object and reads through another on the same file.
 */
#include <gtest/gtest.h>

#include "common/temp_folder.h"
#include "platform/registry.h"

using namespace platform;

TEST(Registry, KeepsValuesUnderWindowsStyleKeys) {
    test::TempFolder dir;
    const std::string key = "Software\\ViVezav\\Drov\\A4.2增强简";
    {
        // Destroyed at the end of this block, so what is read below has to come from the file.
        Registry reg(dir.file("r.ini"));
        reg.writeString(key, "DataDir", "/home/u/账套/2006.yqd");
        reg.writeNumber(key, "ListStyle", 3);
        reg.writeString("Software\\ViVezav\\KwListCtrl\\Quibra列表框", "1", "现金");
    }
    Registry reg(dir.file("r.ini"));
    EXPECT_EQ(reg.readString(key, "DataDir"), "/home/u/账套/2006.yqd");
    EXPECT_EQ(reg.readNumber(key, "ListStyle"), 3);
    EXPECT_FALSE(reg.readString(key, "Opno").has_value());
    EXPECT_TRUE(reg.keyExists("Software\\ViVezav"));
    // Counts direct children only: Drov and KwListCtrl, not the keys beneath them.
    EXPECT_EQ(reg.subKeys("Software\\ViVezav").size(), 2u);
    reg.deleteValue(key, "DataDir");
    EXPECT_FALSE(reg.readString(key, "DataDir").has_value());
    // This key holds no value, only a subkey, so the subkey has to go with it.
    reg.deleteKey("Software\\ViVezav\\KwListCtrl");
    EXPECT_FALSE(reg.keyExists("Software\\ViVezav\\KwListCtrl"));
}

// Tests and the program switch XDG_CONFIG_HOME; the user's registry is the file of the folder now.
TEST(Registry, UserRegistryFollowsTheConfigurationFolder) {
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string saved = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    test::TempFolder first, second;
    setenv("XDG_CONFIG_HOME", first.path().c_str(), 1);
    Registry::user().writeString("Software\\T", "Name", "first");
    setenv("XDG_CONFIG_HOME", second.path().c_str(), 1);
    EXPECT_FALSE(Registry::user().readString("Software\\T", "Name").has_value());
    EXPECT_EQ(Registry::user().fileName().rfind(second.path(), 0), 0u);
    setenv("XDG_CONFIG_HOME", first.path().c_str(), 1);
    EXPECT_EQ(Registry::user().readString("Software\\T", "Name"), "first");
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}
