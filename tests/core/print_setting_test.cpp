/*
 * Checks how a print set-up is stored per form number and field mode, spread over the tables
 * KWPAGESET, KWFONT and FIELDWIDTH. Most tests save a setting, load it into a fresh object and
 * compare the two, or look at the rows directly. The later tests require that a save goes in as a
 * whole or not at all, and that SaveOver refuses to replace a setting that has changed since it
 * was read.
 */
#include <gtest/gtest.h>

#include "common/temp_folder.h"
#include "core/print_setting.h"
#include "core/store_refusal.h"
#include "core_test_app.h"

namespace {

struct PrintSettingTest : ::testing::Test {
    coretest::CoreApp app;  // form 100 defaults to landscape with four widths
    test::TempFolder dir;
    CDaoDatabase db{dir.file("2006.yqd"), CDaoDatabase::OpenMode::Create};
    // Save and Load need these tables, so they are made before each test.
    void SetUp() override { CPrintSetting::CreateTables(&db); }
    // The text is appended to the statement, so it may carry a Where clause after the table name.
    long count(const std::string& table) { return GetSqlLong(&db, "Select Count(*) From " + table); }
};

}  // namespace

TEST_F(PrintSettingTest, RoundTripKeepsOrientationFontsAndWidths) {
    CPrintSetting setting;
    setting.PageCopies = 0;  // landscape: width and length are stored exchanged
    setting.PageWidth = 2970;
    setting.PageLength = 2100;
    setting.PageRow = 22;
    setting.TextColor = 0x0000FF;
    setting.Fonts[CPrintSetting::kTextFont].lfHeight = -12;
    setting.Fonts[CPrintSetting::kTextFont].lfItalic = 255;
    setting.Fonts[CPrintSetting::kTopicFont].lfFaceName = "仿宋_GB2312";
    setting.SetWidths({3, 3, 4, 40});
    setting.Save(&db, 102, "1");

    // The width of 2970 in memory lies in the PageLength column, and Load exchanges the two again,
    // as the checks below show.
    EXPECT_EQ(GetSqlLong(&db, "Select PageWidth From KWPAGESET Where nFlag=102"), 2100);
    EXPECT_EQ(GetSqlLong(&db, "Select PageLength From KWPAGESET Where nFlag=102"), 2970);
    CPrintSetting loaded;
    loaded.Load(&db, 102, "1");
    EXPECT_EQ(loaded, setting);
    EXPECT_EQ(loaded.PageWidth, 2970);
    EXPECT_EQ(loaded.PageLength, 2100);
    // FieldMode is checked by itself because the equality above does not compare it.
    EXPECT_EQ(loaded.FieldMode, "1");
    EXPECT_EQ(loaded.Fonts[CPrintSetting::kTopicFont].lfFaceName, "仿宋_GB2312");

    // Saving again replaces every row of the form; other modes stay.
    setting.Save(&db, 102, "2");
    setting.SetWidths({10});
    setting.Save(&db, 102, "1");
    // The single new width replaces the four stored before; a save that only added or updated rows
    // would leave old ones behind.
    EXPECT_EQ(count("FIELDWIDTH Where NFLAG=102 And SFIELDMODE='1'"), 1);
    // One row for each of the four fonts.
    EXPECT_EQ(count("KWFONT Where nFlag=102 And sFieldMode='1'"), 4);
    // One row for mode 1 and one for mode 2.
    EXPECT_EQ(count("KWPAGESET"), 2);
}

TEST_F(PrintSettingTest, UnstoredFormsLoadTheirDefaults) {
    CPrintSetting loaded;
    // Widths set beforehand show that Load clears them when nothing is stored.
    loaded.SetWidths({1, 2});
    loaded.Load(&db, 100, "0");
    EXPECT_EQ(loaded.PageCopies, 0);     // from the application's defaults of form 100
    EXPECT_TRUE(loaded.Widths.empty());  // widths come only from stored rows
    EXPECT_EQ(loaded.Fonts[CPrintSetting::kTopicFont].lfHeight, -29);
    EXPECT_EQ(loaded.Fonts[CPrintSetting::kTopicFont].lfFaceName, "黑体");
    EXPECT_EQ(loaded.Fonts[CPrintSetting::kHeadFont].lfFaceName, "楷体_GB2312");
    EXPECT_EQ(loaded.Fonts[CPrintSetting::kTextFont].lfCharSet, 134);

    // The reset writes the defaults of form 100 into the tables, so the next Load finds the widths
    // as stored rows.
    CPrintSetting::ResetPrintSettings(&db, {100});
    CPrintSetting reset;
    reset.Load(&db, 100, "0");
    EXPECT_EQ(reset.Widths, (std::vector<std::int32_t>{30, 40, 12, 12}));
    EXPECT_EQ(reset.PageCopies, 0);
}

TEST_F(PrintSettingTest, AMissingFontKeepsItsValue) {
    CPrintSetting setting;
    setting.Fonts[CPrintSetting::kHeadFont].lfWeight = 700;
    setting.Fonts[CPrintSetting::kTailFont].lfWeight = 700;
    setting.Save(&db, 7, "0");
    // The row with nOrd 3 belongs to the tail font. Without it the weight stays at the default of
    // 400 instead of the saved 700.
    db.execute("Delete From KWFONT Where nOrd=3", platform::dbFailOnError);
    CPrintSetting loaded;
    loaded.Load(&db, 7, "0");
    EXPECT_EQ(loaded.Fonts[CPrintSetting::kHeadFont].lfWeight, 700);
    EXPECT_EQ(loaded.Fonts[CPrintSetting::kTailFont].lfWeight, 400);
}

TEST_F(PrintSettingTest, EqualityWidthsAndQuotedModes) {
    CPrintSetting a, b;
    a.FieldMode = "1";
    b.FieldMode = "2";
    EXPECT_EQ(a, b);
    a.SetWidths({5, 6});
    // An empty list is turned down with 0, and the two widths set before remain.
    EXPECT_EQ(a.SetWidths({}), 0);
    EXPECT_EQ(a.Widths.size(), 2u);
    EXPECT_FALSE(a == b);

    // The quote in the mode must not end the SQL text early, neither in Save nor in Load.
    a.Save(&db, 9, "O'Neil");
    CPrintSetting loaded;
    loaded.Load(&db, 9, "O'Neil");
    EXPECT_EQ(loaded.Widths, a.Widths);
}

TEST_F(PrintSettingTest, AFailedSaveKeepsTheStoredSetting) {
    CPrintSetting stored;
    stored.PageRow = 30;
    stored.Save(&db, 5, "0");
    // With this table gone Save fails on the widths. The page row and the fonts must then still be
    // the old ones, so PageRow reads 30 and not 10.
    db.execute("DROP TABLE FIELDWIDTH", platform::dbFailOnError);
    CPrintSetting changed;
    changed.PageRow = 10;
    EXPECT_THROW(changed.Save(&db, 5, "0"), platform::SqlError);
    EXPECT_EQ(GetSqlLong(&db, "Select PageRow From KWPAGESET Where nFlag=5"), 30);
    EXPECT_EQ(count("KWFONT Where nFlag=5"), 4);
}

// A's page set-up of form 102 saves over what it read; B, on a connection of B's own, saved another
// set-up first. A is refused and B's stays; with nobody else, A's goes in and is what A holds next.
TEST_F(PrintSettingTest, ASetUpSavedMeanwhileIsNotOverwritten) {
    CPrintSetting first;
    first.PageRow = 20;
    first.SetWidths({3, 4});
    first.Save(&db, 102, "1");
    CPrintSetting loaded;
    loaded.Load(&db, 102, "1");
    // Both operators start from the same loaded state, which serves below as the base of the
    // comparison.
    CPrintSetting edited = loaded;
    edited.PageRow = 30;
    {
        // The block closes B's connection before A saves, so the refusal comes from the changed
        // content and not from a lock.
        CDaoDatabase b(db.name());
        CPrintSetting theirs = loaded;
        theirs.SetWidths({5, 6});
        theirs.Save(&b, 102, "1");
    }
    std::string told;
    try {
        edited.SaveOver(&db, 102, "1", loaded);
    } catch (const StoreRefusal& refusal) {
        told = refusal.what();
    }
    EXPECT_EQ(told, "打印设置已被其他操作员修改，不能存盘！");
    CPrintSetting stored;
    stored.Load(&db, 102, "1");
    EXPECT_EQ(stored.Widths, (std::vector<std::int32_t>{5, 6}));
    // A's 30 was not written, though B had not touched this value: the setting is compared and
    // refused as a whole.
    EXPECT_EQ(stored.PageRow, 20);

    CPrintSetting again = stored;
    again.PageRow = 30;
    // The base is now what is stored, so the save passes. The returned setting can serve as the
    // base of the next one.
    const CPrintSetting now = again.SaveOver(&db, 102, "1", stored);
    EXPECT_EQ(now, again);
    stored.Load(&db, 102, "1");
    EXPECT_EQ(stored.PageRow, 30);
}
