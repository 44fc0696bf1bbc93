/*
 * Checks a registry key object working on a registry kept in an INI file in a temporary folder.
 * The key holds one open path at a time: values are read from it, and listed from a subkey named
 * relative to it. The test walks one object through its states, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include "common/temp_folder.h"
#include "core/reg_key.h"

TEST(RegKey, ReadsAndListsValuesOfTheHeldKey) {
    test::TempFolder dir;
    platform::Registry registry(dir.file("r.ini"));
    const std::string finds = "Software\\ViVezav\\KwListCtrl\\Quibra列表框";
    registry.writeString(finds, "1", "现金");
    registry.writeString(finds, "2", "银行存款");

    CKwRegKey key(registry);
    std::string text = "unchanged";
    // No key is open yet, which is reported differently from a missing key or value.
    EXPECT_EQ(key.QueryString(text, "1"), kRegInvalidHandle);
    EXPECT_EQ(key.Open("Software\\ViVezav\\Nothing"), kRegFileNotFound);
    EXPECT_FALSE(key.IsOpen());

    ASSERT_EQ(key.Open("Software\\ViVezav\\KwListCtrl"), kRegSuccess);
    // The stale entries show that EnumValues replaces the lists and does not append.
    std::vector<std::string> values{"stale"}, names{"stale"};
    EXPECT_EQ(key.EnumValues(values, names, "Quibra列表框"), kRegSuccess);
    EXPECT_EQ(values, (std::vector<std::string>{"现金", "银行存款"}));
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(key.EnumValues(values, names, "别的"), kRegFileNotFound);
    // The lists are emptied even when the subkey is not found.
    EXPECT_TRUE(values.empty());

    ASSERT_EQ(key.Open(finds), kRegSuccess);
    EXPECT_EQ(key.QueryString(text, "2"), kRegSuccess);
    EXPECT_EQ(text, "银行存款");
    EXPECT_EQ(key.QueryString(text, "3"), kRegFileNotFound);
    // A missing value leaves the output text as it was.
    EXPECT_EQ(text, "银行存款");
    EXPECT_EQ(key.Close(), kRegSuccess);
    EXPECT_EQ(key.KeyPath(), "");

    ASSERT_EQ(key.Create("Software\\ViVezav\\Drov\\A4.2增强简"), kRegSuccess);
    // KeyPath gives the path held since Create, so the value lands under the open key.
    registry.writeString(key.KeyPath(), "Opno", "101");
    EXPECT_EQ(key.QueryString(text, "Opno"), kRegSuccess);
    EXPECT_EQ(text, "101");
}
