/*
 * Opens the settings database through a TestApp in a temporary folder and checks what is created,
 * read or refused. Rows written beforehand with CSysCsRow reach the app through
 * OpenSettingsDatabase, which has to run before the logging flag and the window places are asked
 * for.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/temp_folder.h"
#include "common/unit_of_work.h"
#include "core/sys_cs_row.h"
#include "fixtures/test_app.h"

TEST(SettingsDatabase, CreatedWhenMissingWithItsParameterTable) {
    test::TempFolder dir;
    test::TestApp app;
    ASSERT_TRUE(app.OpenSettingsDatabase(dir.file("drov.PST")));
    ASSERT_NE(app.GetSettingsDatabase(), nullptr);
    EXPECT_TRUE(TableExists(app.GetSettingsDatabase(), "SysCsTab"));
    EXPECT_TRUE(app.IsLogging());
}

TEST(SettingsDatabase, LoggingSwitchAndWindowPlaces) {
    struct Case {
        const char* value;  // of row (0, 0); nullptr for no row
        bool logging;
    };
    // The switch is compared as text, not as a number: "0" turns logging off, while "00" leaves it
    // on, as does a missing row.
    for (const Case& c : {Case{nullptr, true}, Case{"0", false}, Case{"00", true}, Case{"1", true}}) {
        SCOPED_TRACE(c.value ? c.value : "no row");
        test::TempFolder dir;
        {
            // The database object goes out of scope with this block, before the app opens the same
            // file.
            CDaoDatabase db(dir.file("drov.PST"), CDaoDatabase::OpenMode::Create);
            CreateSysCsTab(&db);
            CSysCsRow row;
            row.Set(9001, 815, "", "10 20 300 400");
            test::InUnitOfWork(db, [&] { CSysCsRow(&db).Insert(row); });
            if (c.value) {
                row.Set(0, 0, "日志开关", c.value);
                test::InUnitOfWork(db, [&] { CSysCsRow(&db).Insert(row); });
            }
        }
        test::TestApp app;
        ASSERT_TRUE(app.OpenSettingsDatabase(dir.file("drov.PST")));
        EXPECT_EQ(app.IsLogging(), c.logging);
        EXPECT_EQ(app.GetWindowPlaces().Find(815), (PlaceRect{10, 20, 300, 400}));
    }
}

TEST(SettingsDatabase, AFileInTheWayIsNeitherOpenedNorReplaced) {
    test::TempFolder dir;
    // The temporary stream is flushed and closed at the end of the statement, so the app meets the
    // full text.
    std::ofstream(dir.file("drov.PST")) << "something else";
    test::TestApp app;
    EXPECT_FALSE(app.OpenSettingsDatabase(dir.file("drov.PST")));
    EXPECT_EQ(app.GetSettingsDatabase(), nullptr);
    std::ifstream in(dir.file("drov.PST"));
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "something else");
}
