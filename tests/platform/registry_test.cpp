#include <gtest/gtest.h>

#include "common/temp_folder.h"
#include "platform/registry.h"

using namespace platform;

TEST(Registry, KeepsValuesUnderWindowsStyleKeys) {
    test::TempFolder dir;
    const std::string key = "Software\\ViVezav\\Drov\\A4.2增强简";
    {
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
    EXPECT_EQ(reg.subKeys("Software\\ViVezav").size(), 2u);
    reg.deleteValue(key, "DataDir");
    EXPECT_FALSE(reg.readString(key, "DataDir").has_value());
    reg.deleteKey("Software\\ViVezav\\KwListCtrl");
    EXPECT_FALSE(reg.keyExists("Software\\ViVezav\\KwListCtrl"));
}
