// The operator store: the checks of the operator dialog, code proposals, and changes of operators,
// permissions and passwords with their log entries.
#include "shell/operator_store.h"

#include <filesystem>

#include "core/store_refusal.h"
#include "operator_fixture.h"
#include "platform/database_replace.h"
#include "platform/sql_error.h"

namespace shelltest {
namespace {

TEST_F(OperatorTest, ChecksRefuseWhatTheDialogMustNotSave) {
    struct Case {
        const char* label;
        const char* code;
        const char* name;
        OperatorRefusal refusal;
    };
    const Case cases[] = {
        {"a textual 2 is not below 101", "2", "张三", OperatorRefusal::None},
        {"a textual 99 is not below 101", "99", "张三", OperatorRefusal::None},
        {"100 is below 101", "100", "张三", OperatorRefusal::CodeBelow101},
        {"09 is below 101", "09", "张三", OperatorRefusal::CodeBelow101},
        {"an empty code", "", "张三", OperatorRefusal::CodeBelow101},
        {"the code is checked before the name", "000", "", OperatorRefusal::CodeBelow101},
        {"an empty name", "103", "", OperatorRefusal::EmptyName},
        {"four Chinese characters fill OPR.NA", "103", "张三李四", OperatorRefusal::None},
        {"five do not fit", "103", "张三李四五", OperatorRefusal::NameTooLong},
        {"nine ASCII bytes do not fit", "103", "abcdefghi", OperatorRefusal::NameTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CheckOperatorInput(c.code, c.name), c.refusal);
    }
    EXPECT_EQ(OperatorRefusalText(OperatorRefusal::CodeBelow101), "代码应不小于101，请重输！");
    EXPECT_EQ(OperatorRefusalText(OperatorRefusal::CodeExists), "该代码已存在，请重输！");
}

// Two operators add "109" (or recode an operator to it): A's dialog was filled before B's save, A's
// store looks again under the write lock and keeps B's row alone. A alone stores.
TEST_F(OperatorTest, TwoOperatorsTakingOneCodeStoreOneRow) {
    const struct {
        const char* label;
        const char* b;  // run on a second connection between A's typing and A's save
        bool add;
        OperatorRefusal told;
        Texts held;
    } cases[] = {
        {"A alone adds", nullptr, true, OperatorRefusal::None, {"101 管理员", "102 ×××", "109 甲"}},
        {"B added 109 first",
         "INSERT INTO OPR(OPNO,NA,PSD) VALUES('109','乙','')",
         true,
         OperatorRefusal::CodeExists,
         {"101 管理员", "102 ×××", "109 乙"}},
        {"A alone recodes 102", nullptr, false, OperatorRefusal::None, {"101 管理员", "109 ×××"}},
        {"B added 109 before A's recode",
         "INSERT INTO OPR(OPNO,NA,PSD) VALUES('109','乙','')",
         false,
         OperatorRefusal::CodeExists,
         {"101 管理员", "102 ×××", "109 乙"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        db().execute("DELETE FROM OPR WHERE OPNO<>'101' AND NA<>'×××'", platform::dbFailOnError);
        db().execute("UPDATE OPR SET OPNO='102' WHERE NA='×××'", platform::dbFailOnError);
        db().execute("UPDATE PWR SET OPNO='102' WHERE OPNO='109'", platform::dbFailOnError);
        ASSERT_EQ(CheckOperatorInput("109", "甲"), OperatorRefusal::None);
        if (c.b) CDaoDatabase(db().name()).execute(c.b, platform::dbFailOnError);
        COperatorStore store(app, db());
        const std::string shown = "×××";
        EXPECT_EQ(c.add ? store.Add("109", "甲") : store.Modify("102", "109", "×××", &shown), c.told);
        EXPECT_EQ(column("SELECT OPNO||' '||NA FROM OPR ORDER BY OPNO"), c.held);
    }
}

// Another copy of the program imported the year, holding operator 109: A's 新增 of 109 is told the
// import, not that the code is taken.
TEST_F(OperatorTest, AnAddAfterAnImportIsToldTheImport) {
    const std::string built = db().name() + ".built";
    std::filesystem::copy_file(db().name(), built);
    CDaoDatabase(built).execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('109','乙','')",
                                platform::dbFailOnError);
    {
        CDaoDatabase importer(db().name());
        platform::ReplaceDatabaseContent(importer, built);
    }
    try {
        COperatorStore(app, db()).Add("109", "甲");
        ADD_FAILURE() << "stored";
    } catch (const platform::SqlError& error) {
        EXPECT_EQ(platform::sqlErrorText(error),
                  "本次修改未能保存，已撤销：年度数据文件已被导入的标准接口数据替换，请重新登录！");
    }
    EXPECT_EQ(log(), Texts{});
}

TEST(OperatorCodes, TheNextCodeIsOneAboveTheLargestInThreeDigits) {
    const std::pair<CStr3RecArray, const char*> cases[] = {
        {{}, "001"},
        {{{"101", "", ""}, {"105", "", ""}, {"2", "", ""}}, "106"},
        {{{"999", "", ""}}, "000"},
    };
    for (const auto& [operators, next] : cases)
        EXPECT_EQ(NextOperatorCode(operators), next);
}

TEST_F(OperatorTest, ACodeChangeMovesPermissionsAndModuleReferencesWithTheOperator) {
    db().execute("INSERT INTO MOD1(KNO,OPNO) VALUES('5501','102')", platform::dbFailOnError);
    COperatorStore(app, db()).Modify("102", "105", "李四");

    EXPECT_EQ(column("SELECT OPNO||' '||NA FROM OPR ORDER BY OPNO"), (Texts{"101 管理员", "105 李四"}));
    EXPECT_EQ(column("SELECT DISTINCT OPNO FROM PWR ORDER BY OPNO"), (Texts{"101", "105"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM PWR WHERE OPNO='105'"), Texts{"5"});
    EXPECT_EQ(column("SELECT KNO||' '||OPNO FROM MOD1 ORDER BY KNO"), (Texts{"1001 101", "5501 105"}));
    EXPECT_EQ(log(), Texts{"10 修改操作员(102)为：李四(105)"});
}

// Two operators on one year file: B renames or deletes operator 102 while A's dialog shows him; A's
// change is refused with what happened, and neither the operator nor his vouchers move.
TEST_F(OperatorTest, AnOperatorChangedOrDeletedMeanwhileIsNotOverwritten) {
    db().execute("INSERT INTO MOD1(KNO,OPNO) VALUES('5501','102')", platform::dbFailOnError);
    const struct {
        const char* b;
        const char* told;
        Texts held;
    } cases[] = {
        {"UPDATE OPR SET NA='王五' WHERE OPNO='102'",
         "操作员(102)已被其他操作员修改",
         {"101 管理员", "102 王五"}},
        {"DELETE FROM OPR WHERE OPNO='102'", "操作员(102)已被其他操作员删除", {"101 管理员"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.b);
        platform::Database other(db().name());
        other.execute(c.b, platform::dbFailOnError);
        const std::string shown = "×××";
        try {
            COperatorStore(app, db()).Modify("102", "105", "李四", &shown);
            ADD_FAILURE() << "stored";
        } catch (const StoreRefusal& refusal) {
            EXPECT_NE(std::string(refusal.what()).find(c.told), std::string::npos) << refusal.what();
        }
        EXPECT_EQ(column("SELECT OPNO||' '||NA FROM OPR ORDER BY OPNO"), c.held);
        EXPECT_EQ(column("SELECT KNO||' '||OPNO FROM MOD1 ORDER BY KNO"), (Texts{"1001 101", "5501 102"}));
    }
}

TEST_F(OperatorTest, ACodeChangeThatFailsMidwayChangesNothing) {
    db().execute("INSERT INTO MOD1(KNO,OPNO) VALUES('5501','102')", platform::dbFailOnError);
    // A second module names a table the year file does not hold: its rename fails after the
    // permissions and the first module's rows were renamed.
    auto& broken = app.add<TestModule>(2, "报表");
    broken.codeTables = {{"PM", "OPNO"}};

    EXPECT_THROW(COperatorStore(app, db()).Modify("102", "105", "李四"), platform::SqlError);

    EXPECT_EQ(column("SELECT OPNO||' '||NA FROM OPR ORDER BY OPNO"), (Texts{"101 管理员", "102 ×××"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM PWR WHERE OPNO='102'"), Texts{"5"});
    EXPECT_EQ(column("SELECT KNO||' '||OPNO FROM MOD1 ORDER BY KNO"), (Texts{"1001 101", "5501 102"}));
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(OperatorTest, AnOperatorNamedByAModuleTableIsNotDeleted) {
    COperatorStore store(app, db());
    db().execute("INSERT INTO MOD1(KNO,OPNO) VALUES('5501','102')", platform::dbFailOnError);
    EXPECT_FALSE(store.Delete("102", "×××"));
    EXPECT_EQ(column("SELECT COUNT(*) FROM PWR WHERE OPNO='102'"), Texts{"5"});

    db().execute("DELETE FROM MOD1 WHERE KNO='5501'", platform::dbFailOnError);
    EXPECT_TRUE(store.Delete("102", "×××"));
    EXPECT_EQ(column("SELECT OPNO FROM OPR"), Texts{"101"});
    EXPECT_EQ(column("SELECT DISTINCT OPNO FROM PWR"), Texts{"101"});
    EXPECT_EQ(log(), Texts{"10 删除操作员：×××(102)"});
}

// Operator B renames or recodes operator 102 on a connection of its own after A's list read him: A's
// delete is refused, nothing goes, and the year file keeps B's operator.
TEST_F(OperatorTest, ADeleteTakesOnlyTheOperatorAsShown) {
    const struct {
        const char* bDoes;
        std::string told;
        Texts stored;
    } cases[] = {
        {"UPDATE OPR SET NA='李四' WHERE OPNO='102'",
         "操作员(102)已被其他操作员修改，不能删除！",
         {"101 管理员", "102 李四"}},
        {"UPDATE OPR SET OPNO='105' WHERE OPNO='102'",
         "操作员(102)已被其他操作员删除或改了编码！",
         {"101 管理员", "105 ×××"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bDoes);
        db().execute("UPDATE OPR SET OPNO='102',NA='×××' WHERE OPNO<>'101'", platform::dbFailOnError);
        {
            CDaoDatabase desk(db().name());
            desk.execute(c.bDoes, platform::dbFailOnError);
        }
        try {
            COperatorStore(app, db()).Delete("102", "×××");
            ADD_FAILURE() << "deleted";
        } catch (const StoreRefusal& refusal) {
            EXPECT_EQ(refusal.what(), c.told);
        }
        EXPECT_EQ(column("SELECT OPNO||' '||NA FROM OPR ORDER BY OPNO"), c.stored);
        EXPECT_EQ(column("SELECT COUNT(*) FROM PWR WHERE OPNO='102'"), Texts{"5"});
    }
}

// Operator B deletes operator 102 while A's permission list still shows him: A's tick or untick
// writes no right, so an operator given the code later starts without any.
TEST_F(OperatorTest, ARightOfAnOperatorDeletedMeanwhileIsRefused) {
    {
        CDaoDatabase desk(db().name());
        desk.execute("DELETE FROM OPR WHERE OPNO='102'", platform::dbFailOnError);
        desk.execute("DELETE FROM PWR WHERE OPNO='102'", platform::dbFailOnError);
    }
    COperatorStore store(app, db());
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted);
        try {
            store.SetPermission("102", "×××", "0006", granted, "数据备份");
            ADD_FAILURE() << "written";
        } catch (const StoreRefusal& refusal) {
            EXPECT_EQ(std::string(refusal.what()), "操作员(102)已被其他操作员删除或改了编码，不能存盘！");
        }
    }
    EXPECT_EQ(column("SELECT COUNT(*) FROM PWR WHERE OPNO='102'"), Texts{"0"});
    EXPECT_EQ(log(), Texts{});
    store.Add("102", "新人");
    EXPECT_FALSE(store.HasPermission("102", "0006"));
}

TEST_F(OperatorTest, AddGrantRevokeAndPasswordsAreWrittenAndLogged) {
    COperatorStore store(app, db());
    store.Add("103", "王'五");
    store.SetPermission("103", "王'五", "0006", true, "数据备份");
    store.SetPermission("102", "×××", "0003", false, "数据关系检测");
    store.SetPassword("103", "abc1");
    store.SetPassword("102", "");

    EXPECT_EQ(column("SELECT NA||'/'||COALESCE(PSD,'<null>') FROM OPR ORDER BY OPNO"),
              (Texts{"管理员/", "×××/<null>", "王'五/abc1"}));
    EXPECT_TRUE(store.HasPermission("103", "0006"));
    EXPECT_FALSE(store.HasPermission("102", "0003"));
    EXPECT_EQ(log(), (Texts{"10 增加操作员：王'五(103)", "10 为操作员(103)授权：数据备份",
                            "10 取消操作员(102)的操作权：数据关系检测", "3 操作员(103)设置口令",
                            "3 操作员(102)取消口令"}));
}

}  // namespace
}  // namespace shelltest
