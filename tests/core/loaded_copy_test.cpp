// What a window loaded, read again by a second operator's save: the same rows, other values, rows
// gone, rows where there were none, over one or several statements.
#include <gtest/gtest.h>

#include "common/temp_folder.h"
#include "core/loaded_copy.h"
#include "core/store_refusal.h"

namespace {

TEST(LoadedCopy, TellsWhatAnotherConnectionDidToTheRecord) {
    test::TempFolder dir;
    CDaoDatabase a{dir.file("2006.yqd"), CDaoDatabase::OpenMode::Create};
    a.execute("Create Table T(K Text, V Double, N Text)", platform::dbFailOnError);
    a.execute("Create Table L(K Text, R Integer)", platform::dbFailOnError);
    CDaoDatabase b{dir.file("2006.yqd")};
    using State = LoadedCopy::State;
    const struct {
        const char* key;  // of the record loaded
        std::vector<const char*> b;
        State state;
    } cases[] = {
        {"甲", {"Update T Set V=1.5 Where K='甲'"}, State::Same},  // the same value written again
        {"甲", {"Update T Set V=1.25 Where K='甲'"}, State::Changed},
        {"甲", {"Update T Set N=Null Where K='甲'"}, State::Changed},
        {"甲", {"Insert Into L(K,R) Values('甲',3)"}, State::Changed},  // a line more
        {"甲", {"Delete From L Where R=2"}, State::Changed},            // a line less
        {"甲", {"Delete From T"}, State::Changed},                      // its lines are still there
        {"甲", {"Delete From T", "Delete From L"}, State::Gone},
        {"乙", {"Insert Into T(K,V,N) Values('乙',0,'')"}, State::Changed},  // none loaded, one there now
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.b.back());
        for (const char* sql : {"Delete From T", "Delete From L", "Insert Into T Values('甲',1.5,'名')",
                                "Insert Into L Values('甲',1)", "Insert Into L Values('甲',2)"})
            a.execute(sql, platform::dbFailOnError);
        const std::string key = std::string("K='") + c.key + "'";
        const LoadedCopy loaded = LoadedCopy::Read(
            &a, std::vector<std::string>{"Select * From T Where " + key, "Select * From L Where " + key});
        for (const char* sql : c.b)
            b.execute(sql, platform::dbFailOnError);
        EXPECT_EQ(loaded.Recheck(&a), c.state);
    }
    // A copy never taken has nothing to compare: a new record.
    EXPECT_EQ(LoadedCopy().Recheck(&a), State::Same);
}

TEST(LoadedCopy, RefusesWithASentenceThatSaysWhatHappened) {
    test::TempFolder dir;
    CDaoDatabase db{dir.file("2006.yqd"), CDaoDatabase::OpenMode::Create};
    db.execute("Create Table T(K Text)", platform::dbFailOnError);
    db.execute("Insert Into T Values('甲')", platform::dbFailOnError);
    const LoadedCopy loaded = LoadedCopy::Read(&db, "Select * From T");
    EXPECT_NO_THROW(RefuseStaleCopy(&db, loaded, "卡片“甲”"));
    db.execute("Delete From T", platform::dbFailOnError);
    try {
        RefuseStaleCopy(&db, loaded, "卡片“甲”");
        ADD_FAILURE() << "not refused";
    } catch (const StoreRefusal& refusal) {
        EXPECT_EQ(std::string(refusal.what()), "卡片“甲”已被其他操作员删除，不能存盘！");
    }
    EXPECT_EQ(StaleCopyText(LoadedCopy::State::Changed, "卡片“甲”"),
              "卡片“甲”已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。");
}

}  // namespace
