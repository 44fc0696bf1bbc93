// The steps of the code changes that windows holding typed codes follow at their save: every change a
// record makes to a code notes its step in its own unit, a change that carries texts along notes its
// records' changes once, and data put in the file's place are a step no typed code is followed across.
#include "core/code_moves.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "code_record_fixture.h"
#include "common/page_limit.h"

namespace {

using code_refs::CodeKind;
using test::CodeRecordTest;
using test::Subject;
using Strings = std::vector<std::string>;

// Where an account code typed before the first step stands now: "-" when no step touched it.
std::string Now(CDaoDatabase& db, const std::string& code, code_moves::Step typedAt = 0) {
    const std::optional<std::string> now =
        code_moves::Since(&db, typedAt).Follow(CodeKind::account, code, typedAt);
    return now ? *now : "-";
}

TEST_F(CodeRecordTest, EveryChangeARecordMakesToACodeIsAStepTheTypedCodeFollows) {
    struct Case {
        const char* name;
        std::function<bool(CDaoDatabase&)> change;
        Strings typed, now;  // codes typed before the change, and where they stand after it
    };
    const std::vector<Case> cases = {
        {"recoded with the codes below it",
         [](CDaoDatabase& d) { return Subject("101-8", "零钱").Modify(&d, Subject("101-1", ""), true); },
         {"101-1", "101-1-1", "101-2"},
         {"101-8", "101-8-1", "-"}},
        {"deleted, nothing naming it",
         [](CDaoDatabase& d) { return Subject("102", "").DeleteWithCheck(&d, true); },
         {"102", "101-1"},
         {"", "-"}},
        {"merged into its parent, the only child named by lines",
         [](CDaoDatabase& d) {
             d.execute("Delete From Subt Where KNO='101-2'", platform::dbFailOnError);
             return Subject("101-1", "").DeleteWithCheck(&d, true);
         },
         {"101-1", "101-1-1"},
         {"101", "101-1"}},
        {"a first sub-account takes over the lines of its parent, a second nothing",
         [](CDaoDatabase& d) {
             return Subject("103-1", "工行").Insert(&d, true) && Subject("103-2", "农行").Insert(&d, true);
         },
         {"103", "103-2"},
         {"103-1", "-"}},
        {"values shared by several accounts never carry a code",
         [](CDaoDatabase& d) {
             CKwDataArray selected;
             for (const char* code : {"101-2", "102"}) {
                 Subject record(code, "");
                 record.Load(&d, scopeSelf);
                 selected.Add(record);
             }
             Subject mask;
             mask.m_lValue = {1, 1};
             mask.m_strValue = {"1", "1", "1"};
             CKwData::ApplyCommonValues(&d, mask, Subject("109", "共同"), selected);
             return true;
         },
         {"101-2", "102"},
         {"-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("Delete From Subt", platform::dbFailOnError);
        db.execute("Delete From P0", platform::dbFailOnError);
        db.execute("Drop Table If Exists KwCodeMove", platform::dbFailOnError);
        Seed({{"101", "现金"},
              {"101-1", "零钱"},
              {"101-1-1", "硬币"},
              {"101-2", "外币"},
              {"102", "银行"},
              {"103", "存款"},
              {"104", "其他"}});
        AddLine("101-1");
        AddLine("103");
        ASSERT_TRUE(c.change(db));
        for (std::size_t i = 0; i < c.typed.size(); ++i)
            EXPECT_EQ(Now(db, c.typed[i]), c.now[i]) << c.typed[i];
    }
    // Codes still hold what they held: the shared values left them alone.
    EXPECT_EQ(Codes(), (Strings{"101", "101-1", "101-1-1", "101-2", "102", "103", "104"}));
}

// A change that carries texts along notes the whole change as one step: its records' own steps inside
// it would move a code twice.
TEST_F(CodeRecordTest, AChangeMadeOfRecordChangesIsOneStep) {
    Seed({{"101", "现金"}, {"101-1", "零钱"}, {"101-3", "外币"}});
    {
        platform::Transaction work(db);
        {
            const code_moves::OneStep whole;
            // 101-1 and 101-3 swap through a code of their own.
            ASSERT_TRUE(Subject("101-9", "零钱").Modify(&db, Subject("101-1", ""), true));
            ASSERT_TRUE(Subject("101-1", "外币").Modify(&db, Subject("101-3", ""), true));
            ASSERT_TRUE(Subject("101-3", "零钱").Modify(&db, Subject("101-9", ""), true));
        }
        code_moves::Note(&db, {{CodeKind::account, "101-1", "101-3", code_refs::Match::subtree},
                               {CodeKind::account, "101-3", "101-1", code_refs::Match::subtree}});
        work.commit();
    }
    EXPECT_EQ(code_moves::Latest(&db), 1);
    EXPECT_EQ(Now(db, "101-1"), "101-3");
    EXPECT_EQ(Now(db, "101-3"), "101-1");
}

// Other data put in the file's place: a code typed before is refused whatever the steps after say;
// one typed after follows them as ever. A file whose steps are behind the window's started them again.
TEST_F(CodeRecordTest, NoTypedCodeIsFollowedAcrossDataPutInTheFilesPlace) {
    Seed({{"101", "现金"}, {"101-1", "零钱"}});
    {
        platform::Transaction work(db);
        code_moves::Note(&db, {{CodeKind::account, "101-1", "101-8", code_refs::Match::subtree}});
        code_moves::NoteReplacement(&db, code_moves::Latest(&db));
        code_moves::Note(&db, {{CodeKind::account, "101-8", "101-5", code_refs::Match::subtree}});
        work.commit();
    }
    EXPECT_EQ(code_moves::Latest(&db), 3);
    const code_moves::Since since(&db, 0);
    EXPECT_TRUE(since.Replaced(1));
    EXPECT_FALSE(since.Replaced(2));
    EXPECT_EQ(Now(db, "101-1", 0), "");
    EXPECT_EQ(Now(db, "101-1", 1), "");
    EXPECT_EQ(Now(db, "101-8", 2), "101-5");
    EXPECT_EQ(Now(db, "101-8", 3), "-");
    std::vector<std::string> gone;
    EXPECT_EQ(since.FollowText("yjm(101-1,12)", code_refs::TextSyntax::formula, 1, gone), "yjm(101-1,12)");
    EXPECT_EQ(gone, Strings{"科目“101-1”"});

    db.execute("Drop Table KwCodeMove", platform::dbFailOnError);
    EXPECT_EQ(Now(db, "101-1", 3), "");
    EXPECT_EQ(Now(db, "101-1", 0), "-");
}

// A year file with no room for the change's step: the change is told as not saved and undone whole, so
// no code is moved without the step a typed code would follow it by.
TEST_F(CodeRecordTest, AChangeWhoseStepFindsTheDiskFullIsUndoneWhole) {
    Seed({{"101", "现金"}, {"101-1", "零钱"}});
    AddLine("101-1");
    code_moves::Note(&db, {{CodeKind::account, "109", "108", code_refs::Match::subtree}});
    const int fitted = test::FillToPageLimit(db, [&](int n) {
        platform::Statement row(
            db,
            "Insert Into KwCodeMove(nStep,nOrder,nKind,sOld,sNew,nMatch) Values(?,0,0,'101-1','101-8',2)");
        row.bind(1, static_cast<std::int64_t>(n + 1));
        row.step();
    });
    ASSERT_GT(fitted, 0);
    const code_moves::Step before = code_moves::Latest(&db);
    try {
        Subject("101-8", "零钱").Modify(&db, Subject("101-1", ""), true);
        ADD_FAILURE() << "changed a code without its step";
    } catch (const platform::SqlError& error) {
        EXPECT_EQ(platform::sqlErrorText(error),
                  "本次修改未能保存，已撤销：磁盘已满（或数据文件已达到其容许的大小），数据文件不能再写入！");
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(Codes(), (Strings{"101", "101-1"}));
    EXPECT_EQ(code_moves::Latest(&db), before);
    test::LiftPageLimit(db);
    ASSERT_TRUE(Subject("101-8", "零钱").Modify(&db, Subject("101-1", ""), true));
    EXPECT_EQ(Now(db, "101-1", before), "101-8");
}

}  // namespace
