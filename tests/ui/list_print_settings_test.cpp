/*
 * Exercises the print settings of one list as database rows, each a numeric key with a text value.
 * Save and Load are checked separately as well as together: stored() reads the raw rows that Save
 * left, and put() plants single rows for Load to interpret. The tests cover which values get a
 * row, how paper size and orientation travel through a save and a load, which field a key lands
 * in, and what remains after a save that throws.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/unit_of_work.h"
#include "core/sys_cs_row.h"
#include "print_test_support.h"
#include "ui/list_print_settings.h"

namespace {

constexpr int kList = 17;

struct ListSettingsTest : ::testing::Test {
    test::SettingsDb s;

    // The stored rows of the list, key to value.
    std::map<int, std::string> stored() {
        // ReadList returns the whole group, so rows of other lists are filtered out here. The map
        // then sorts by numeric key, which is why the expected key lists below are in ascending
        // order.
        std::vector<CSysCsRow> rows;
        CSysCsRow(&s.db).ReadList(CListPrintSettings::kGroup, rows);
        std::map<int, std::string> keys;
        for (const CSysCsRow& row : rows)
            if (row.CsN == kList) keys[std::stoi(row.CsNa)] = row.CsVal;
        return keys;
    }
    void put(int key, const std::string& value) {
        CSysCsRow row;
        row.Set(CListPrintSettings::kGroup, kList, std::to_string(key), value);
        test::InUnitOfWork(s.db, [&] { CSysCsRow(&s.db).Insert(row); });
    }
    CListPrintSettings load() {
        CListPrintSettings settings;
        settings.listNumber = kList;
        settings.Load(&s.db);
        return settings;
    }
    // Never loaded, so it holds the initial values; a test changes just the fields it is about.
    static CListPrintSettings fresh() {
        CListPrintSettings settings;
        settings.listNumber = kList;
        return settings;
    }
};

std::vector<int> keysOf(const std::map<int, std::string>& rows) {
    std::vector<int> keys;
    for (const auto& [key, value] : rows)
        keys.push_back(key);
    return keys;
}

}  // namespace

TEST_F(ListSettingsTest, OnlyValuesThatDifferFromTheInitialOnesAreStored) {
    fresh().Save(&s.db);
    EXPECT_EQ(stored(), (std::map<int, std::string>{{10, ""}, {11, ""}, {12, "   第 %0/%1 页"}}));

    CListPrintSettings sixteen = fresh();  // "1840 x 2600 16开"
    sixteen.paperWidth = 1840;
    sixteen.paperLength = 2600;
    sixteen.fonts[kBandTitle].lfHeight = 16;
    sixteen.Save(&s.db);
    // Keys 10, 11 and 12 have a row even when they hold initial values. The others appear on a
    // difference: 30 and 31 for the paper, 100 for the title font height.
    EXPECT_EQ(keysOf(stored()), (std::vector<int>{10, 11, 12, 30, 31, 100}));
    EXPECT_EQ(stored()[30], "1840");
    EXPECT_EQ(stored()[100], "16");

    CListPrintSettings landscape = fresh();  // the paper is saved upright
    landscape.landscape = 1;
    landscape.Save(&s.db);
    // The rows 30, 31 and 100 of the previous save are gone: Save replaces the rows of the list
    // and does not merge into them.
    EXPECT_EQ(keysOf(stored()), (std::vector<int>{10, 11, 12, 50}));
    const CListPrintSettings loaded = load();
    // Nothing was stored for the paper, so the initial 2100 x 2970 applies, and Load swaps it
    // because key 50 is 1. UprightWidth undoes the swap.
    EXPECT_EQ(loaded.paperWidth, 2970);  // loaded in its printing orientation
    EXPECT_EQ(loaded.paperLength, 2100);
    EXPECT_EQ(loaded.UprightWidth(), 2100);
}

TEST_F(ListSettingsTest, EverySettingRoundTrips) {
    CListPrintSettings settings = fresh();
    settings.title = "科目余额表";
    settings.pageHead = "单位：'甲' 公司\r\n币种：人民币";  // quotes and line breaks are kept as typed
    settings.pageFoot = "第%0页";
    settings.lineHeights = {100, 60, 70, 90};
    settings.margins = {150, 160, 170, 180};
    settings.paperWidth = 2600;
    settings.paperLength = 3680;
    settings.colours = {Rgb(255, 0, 0), 1, 2, Rgb(0, 0, 255)};
    for (int band = 0; band < 4; ++band) {
        KwLogFont& f = settings.fonts[band];
        // The first value differs by band, 30 to 33, so a font loaded into the wrong band fails
        // the comparison.
        f = {30 + band, 1, 2, 3, 700, 1, 1, 1, 0, 1, 2, 3, 49, "楷体_GB2312"};
    }
    settings.Save(&s.db);
    const CListPrintSettings loaded = load();
    EXPECT_EQ(loaded.title, settings.title);
    EXPECT_EQ(loaded.pageHead, settings.pageHead);
    EXPECT_EQ(loaded.pageFoot, settings.pageFoot);
    EXPECT_EQ(loaded.lineHeights, settings.lineHeights);
    EXPECT_EQ(loaded.margins, settings.margins);
    EXPECT_EQ(loaded.paperWidth, 2600);
    EXPECT_EQ(loaded.paperLength, 3680);
    EXPECT_EQ(loaded.colours, settings.colours);
    EXPECT_EQ(loaded.fonts, settings.fonts);
    EXPECT_EQ(loaded.landscape, 0);
}

TEST_F(ListSettingsTest, KeysOfOlderFormsAreReadByRanges) {
    struct Case {
        int key;
        const char* value;
        int CListPrintSettings::*field;
        int expected;
    } numbers[] = {
        {8, "1500", &CListPrintSettings::paperWidth, 1500},
        {9, "2000", &CListPrintSettings::paperLength, 2000},
        {26, "1", &CListPrintSettings::landscape, 1},
        {32, "0", &CListPrintSettings::landscape, 0},
        {59, "1", &CListPrintSettings::landscape, 1},
    };
    for (const Case& c : numbers) {
        // One row at a time: a key left from the case before could set the checked field or turn
        // the paper.
        test::InUnitOfWork(s.db, [&] { CSysCsRow(&s.db).Delete(CListPrintSettings::kGroup, kList); });
        put(c.key, c.value);
        CListPrintSettings loaded = load();
        if (loaded.landscape) std::swap(loaded.paperWidth, loaded.paperLength);
        EXPECT_EQ(loaded.*(c.field), c.expected) << "key " << c.key;
    }
    test::InUnitOfWork(s.db, [&] { CSysCsRow(&s.db).Delete(CListPrintSettings::kGroup, kList); });
    put(4, "111");                                                // margin left
    put(45, "66");                                                // page head line height
    put(49, "222");                                               // margin top
    // Red is the low byte of a stored colour, so 255 is pure red.
    put(43, "255");                                               // body colour
    put(413, "仿宋_GB2312这个字体名称超过了三十一个字节的限制");  // body face, cut to 31 bytes
    // Font keys are a base for the band plus the position in KwLogFont: body starts at 400, weight
    // is position 4 and the face name 13.
    put(404, "abc");                                              // body weight: not a number reads 0
    put(60, "9");                                                 // no such key
    put(500, "9");                                                // no such band
    const CListPrintSettings loaded = load();
    EXPECT_EQ(loaded.margins[kMarginLeft], 111);
    EXPECT_EQ(loaded.lineHeights[kBandHead], 66);
    EXPECT_EQ(loaded.margins[kMarginTop], 222);
    EXPECT_EQ(loaded.colours[kBandBody], Rgb(255, 0, 0));
    // 仿宋_GB2312 takes 4 + 7 = 11 bytes and the next ten characters two bytes each, 31 in all.
    EXPECT_EQ(loaded.fonts[kBandBody].lfFaceName, "仿宋_GB2312这个字体名称超过了三");
    EXPECT_EQ(loaded.fonts[kBandBody].lfWeight, 0);
    EXPECT_EQ(loaded.lineHeights[kBandTitle], 120);
}

TEST_F(ListSettingsTest, AFailedSaveKeepsTheStoredSettings) {
    CListPrintSettings settings = fresh();
    settings.title = "旧标题";
    settings.margins[kMarginLeft] = 300;
    settings.Save(&s.db);
    const auto before = stored();

    // The new title would fit by itself. Since it is missing afterwards too, a failed save leaves
    // neither new rows nor a gap where old ones were removed.
    settings.title = "新标题";
    settings.pageHead = std::string(150, 'x') + std::string(60, 'y');  // longer than the stored column
    EXPECT_THROW(settings.Save(&s.db), platform::SqlError);
    EXPECT_EQ(stored(), before);
}
