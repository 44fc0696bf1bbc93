#include <gtest/gtest.h>

#include <functional>

#include <QApplication>

#include "core/code_moves.h"
#include "core/store_refusal.h"
#include "fixtures/other_program_codes.h"
#include "generator_fixture.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject_dlg.h"
#include "res/command_ids.h"

namespace generatortest {
namespace {

struct Relations : GeneratorTest {
    CPzMaker maker;
    void SetUp() override {
        GeneratorTest::SetUp();
        maker.Init(&db);
    }
    CPzMakerKno Kno() const { return CPzMakerKno(maker); }
    std::vector<PzRelation> Links(int rn) {
        std::vector<PzRelation> rows;
        maker.LoadLinks(0, rn, rows);
        return rows;
    }
    static PzRelation R(std::string account, std::string a = "", std::string b = "") {
        return {std::move(account), std::move(a), std::move(b), "", "", ""};
    }
};

TEST_F(Relations, InsertKeepsSourceCodesUniqueAndMarksTheAccount) {
    EXPECT_TRUE(Kno().Insert(0, 0, R("1243-01", "A", "01")));
    EXPECT_EQ(Op("1243-01"), "1");
    EXPECT_FALSE(Kno().Insert(0, 0, R("1243-02", "A", "01")));
    EXPECT_EQ(prompt.lastText(), "对应关联项重复！\n仓库“A”、存货“01”已关联到会计科目“1243-01”。");
    EXPECT_EQ(Op("1243-02"), "0");
    // The same codes in another category are another relation; categories other than 0 mark with '0'.
    EXPECT_TRUE(Kno().Insert(0, 1, R("5101", "01")));
    EXPECT_EQ(Op("5101"), "0");
    // All codes empty: once per category. A payable without its supplier stands for every supplier,
    // and the next is told which field.
    EXPECT_TRUE(Kno().Insert(0, 6, R("2121")));
    EXPECT_FALSE(Kno().Insert(0, 6, R("2001")));
    EXPECT_EQ(prompt.lastText(), "对应关联项重复！\n供应商（空：全部供应商）已关联到会计科目“2121”。");
    EXPECT_EQ(Links(0), (std::vector<PzRelation>{{"1243-01", "A", "01", "", "", ""}}));
    // Texts with quotes are stored as entered, never run as SQL.
    EXPECT_TRUE(Kno().Insert(0, 2, R("5101", "x' Or '1'='1")));
    EXPECT_EQ(Links(2).at(0).at(1), "x' Or '1'='1");
}

// The inventory file's codes may be wider than a relation's columns: such a code is refused in words,
// named by its column, before anything is written, on insert and on change alike.
TEST_F(Relations, ACodeWiderThanItsColumnIsRefusedInWords) {
    const std::string wide = "01-钢材圆钢螺纹钢线材板材管";  // 27 bytes
    const auto refusal = [](const std::function<void()>& store) {
        try {
            store();
        } catch (const StoreRefusal& refused) {
            return std::string(refused.what());
        }
        return std::string();
    };
    EXPECT_EQ(refusal([&] { Kno().Insert(0, 0, R("1243-01", "A", wide)); }), "存货超过25个字节，不能存盘！");
    EXPECT_EQ(refusal([&] { Kno().Insert(0, 7, R("1243-01", wide)); }), "客户超过25个字节，不能存盘！");
    EXPECT_TRUE(Kno().Insert(0, 0, R("1243-01", "A", "01")));
    EXPECT_EQ(refusal([&] { Kno().Update(0, 0, R("1243-01", "A", "01"), R("1243-02", "A", wide)); }),
              "存货超过25个字节，不能存盘！");
    EXPECT_EQ(Links(0), (std::vector<PzRelation>{{"1243-01", "A", "01", "", "", ""}}));
    EXPECT_EQ(Op("1243-02"), "0");
}

// A relation's account typed (or chosen) as 6602-1 (办公费) while another program swaps the codes (6602-1
// → 6602-8, 6602-3 折旧费 → 6602-1) before 确认: its code names 折旧费 now, and the store refuses it,
// added or changed, nothing stored or marked. Typed after the swap, or beside a change that does not
// touch it, it is stored.
TEST_F(Relations, AnAccountMovedSinceItWasTypedIsRefused) {
    const struct {
        const char* name;
        bool typedAfter;
        std::function<bool(const std::string&)> change;
        bool stored;
    } cases[] = {
        {"swapped after it was typed", false, test::SwapAccountsInOtherProgram, false},
        {"typed after the swap", true, test::SwapAccountsInOtherProgram, true},
        {"another account recoded", false,
         [](const std::string& file) { return test::RecodeAccountInOtherProgram(file, "6602-3", "9"); },
         true},
    };
    const PzRelation shown = R("1243-01", "A", "01");
    const PzRelation typed = R("6602-1", "A", "01");
    for (const bool add : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (add ? ", added" : ", changed"));
            Sql("Delete From PzMakerKno");
            Sql("Delete From SUBT Where KNO Like '6602*'");
            Sql("Update SUBT Set OP='0'");
            for (const auto& [code, name] :
                 {std::pair{"6602", "管理费用"}, {"6602-1", "办公费"}, {"6602-3", "折旧费"}})
                AddAccount({.code = code, .name = name});
            if (!add) {
                ASSERT_TRUE(Kno().Insert(0, 0, shown));
            }
            if (c.typedAfter) {
                ASSERT_TRUE(c.change(db.name()));
            }
            const code_moves::Step typedAt = code_moves::Latest(&db);
            if (!c.typedAfter) {
                ASSERT_TRUE(c.change(db.name()));
            }
            prompt.clear();
            EXPECT_EQ(add ? Kno().Insert(0, 0, typed, typedAt) : Kno().Update(0, 0, shown, typed, typedAt),
                      c.stored);
            EXPECT_EQ(prompt.lastText(),
                      c.stored ? "" : "会计科目“6602-1”已被其他操作员删除或改了编码，不能存盘！");
            std::vector<PzRelation> links;
            if (c.stored)
                links.push_back(typed);
            else if (!add)
                links.push_back(shown);
            EXPECT_EQ(Links(0), links);
            EXPECT_EQ(Op("6602-1"), c.stored ? "1" : "0");
        }
    }
}

TEST_F(Relations, ChangingTheAccountMovesTheMark) {
    ASSERT_TRUE(Kno().Insert(0, 0, R("1243-01", "A", "01")));
    ASSERT_TRUE(Kno().Insert(0, 0, R("1243-01", "B", "01")));
    // Codes only: the mark stays.
    EXPECT_TRUE(Kno().Update(0, 0, R("1243-01", "B", "01"), R("1243-01", "B", "02")));
    EXPECT_EQ(Op("1243-01"), "1");
    // Another account while a second row still names the old one: both marked.
    EXPECT_TRUE(Kno().Update(0, 0, R("1243-01", "B", "02"), R("1243-02", "B", "02")));
    EXPECT_EQ(Op("1243-02"), "1");
    EXPECT_EQ(Op("1243-01"), "1");
    EXPECT_TRUE(Kno().Update(0, 0, R("1243-01", "A", "01"), R("1243-02", "A", "01")));
    EXPECT_EQ(Op("1243-01"), "0");
    // A change onto codes that exist is refused and changes nothing.
    EXPECT_FALSE(Kno().Update(0, 0, R("1243-02", "A", "01"), R("1243-02", "B", "02")));
    EXPECT_EQ(prompt.lastText(), "对应关联项重复！\n仓库“B”、存货“02”已关联到会计科目“1243-02”。");
    EXPECT_EQ(Links(0).size(), 2u);
    EXPECT_EQ(Links(0).at(0), R("1243-02", "A", "01"));
}

TEST_F(Relations, DeletingTheLastRelationUnmarksButNotWhileAMarkingCategoryUsesIt) {
    ASSERT_TRUE(Kno().Insert(0, 1, R("2121", "01")));
    ASSERT_TRUE(Kno().Insert(0, 0, R("2121", "A", "01")));
    EXPECT_EQ(Op("2121"), "1");
    // Still related in category 0: the account keeps its mark, else project accounting could take it.
    Kno().Delete(0, 1, R("2121", "01"));
    EXPECT_EQ(Op("2121"), "1");
    Kno().Delete(0, 0, R("2121", "A", "01"));
    EXPECT_EQ(Op("2121"), "0");
    EXPECT_TRUE(Links(0).empty());
}

// Another operator bound the account to project accounting after the dialog checked it: the relation
// is refused inside its unit and the binding stays, on insert and on a change of account alike.
TEST_F(Relations, AnAccountBoundMeanwhileIsNotRelatedOverItsBinding) {
    ASSERT_TRUE(Kno().Insert(0, 0, R("1243-01", "A", "01")));
    db.execute("Update Subt Set OP='a' Where KNO In ('1243-02','2121')", platform::dbFailOnError);
    EXPECT_FALSE(Kno().Insert(0, 0, R("1243-02", "B", "01")));
    EXPECT_EQ(prompt.lastText(), "符合条件的会计科目不存在！");
    EXPECT_FALSE(Kno().Update(0, 0, R("1243-01", "A", "01"), R("2121", "A", "01")));
    EXPECT_EQ(prompt.lastText(), "符合条件的会计科目不存在！");
    EXPECT_EQ(Op("1243-02"), "a");
    EXPECT_EQ(Op("2121"), "a");
    EXPECT_EQ(Op("1243-01"), "1");
    EXPECT_EQ(Links(0), (std::vector<PzRelation>{R("1243-01", "A", "01")}));
    // The category's own mark is no binding: a second relation onto the account it marked goes on.
    EXPECT_TRUE(Kno().Insert(0, 0, R("1243-01", "C", "01")));
    EXPECT_EQ(Op("1243-01"), "1");
}

// Another program adds a sub-account below 1243-02 after the dialog offered it as a leaf: neither a new
// relation nor a changed one is stored on the summary account; the leaf beside it takes one.
TEST_F(Relations, AnAccountGivenASubAccountMeanwhileIsNotRelated) {
    {
        CDaoDatabase other(db.name());
        for (const char* sql :
             {"Create Temp Table Child As Select * From Subt Where KNO='1243-02'",
              "Update temp.Child Set KNO='1243-02-1'", "Insert Into Subt Select * From temp.Child"})
            other.execute(sql, platform::dbFailOnError);
    }
    EXPECT_FALSE(Kno().Insert(0, 0, R("1243-02", "B", "01")));
    EXPECT_EQ(prompt.lastText(), "符合条件的会计科目不存在！");
    ASSERT_TRUE(Kno().Insert(0, 0, R("1243-01", "A", "01")));
    EXPECT_FALSE(Kno().Update(0, 0, R("1243-01", "A", "01"), R("1243-02", "A", "01")));
    EXPECT_EQ(prompt.lastText(), "符合条件的会计科目不存在！");
    EXPECT_EQ(Op("1243-02"), "0");
    EXPECT_EQ(Op("1243-01"), "1");
    EXPECT_EQ(Links(0), (std::vector<PzRelation>{R("1243-01", "A", "01")}));
}

// A changes or deletes relation 1243-01/A/01 as the list showed it; B, on a connection of B's own,
// changed or deleted it first. A is told what happened, B's relation and marks stay.
TEST_F(Relations, ARelationChangedOrDeletedMeanwhileIsNotOverwritten) {
    const std::string kept = "\n请记下所作的修改，重新打开后再改。";
    const struct Case {
        const char* name;
        const char* bDoes;  // on B's connection
        bool aDeletes;      // else A moves the relation to 1243-02
        std::string told;
        std::vector<PzRelation> stored;
    } cases[] = {
        {"B moved it to 1243-03, A changes it",
         "Update PzMakerKno Set ZWNO='1243-03'",
         false,
         "关联“1243-01 A 01”已被其他操作员修改，不能存盘！" + kept,
         {R("1243-03", "A", "01")}},
        {"B deleted it, A changes it",
         "Delete From PzMakerKno",
         false,
         "关联“1243-01 A 01”已被其他操作员删除，不能存盘！",
         {}},
        {"B moved it to 1243-03, A deletes it",
         "Update PzMakerKno Set ZWNO='1243-03'",
         true,
         "关联“1243-01 A 01”已被其他操作员修改，不能存盘！" + kept,
         {R("1243-03", "A", "01")}},
        {"nobody else acts, A changes it", "Select 1", false, "", {R("1243-02", "A", "01")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("Delete From PzMakerKno", platform::dbFailOnError);
        db.execute("Update Subt Set OP='0' Where KNO Like '1243-0_'", platform::dbFailOnError);
        ASSERT_TRUE(Kno().Insert(0, 0, R("1243-01", "A", "01")));
        {
            CDaoDatabase b(db.name());
            b.execute(c.bDoes, platform::dbFailOnError);
            b.execute("Update Subt Set OP='1' Where KNO In (Select ZWNO From PzMakerKno)",
                      platform::dbFailOnError);
        }
        prompt.clear();
        if (c.aDeletes)
            Kno().Delete(0, 0, R("1243-01", "A", "01"));
        else
            EXPECT_EQ(Kno().Update(0, 0, R("1243-01", "A", "01"), R("1243-02", "A", "01")), c.told.empty());
        EXPECT_EQ(prompt.lastText(), c.told);
        EXPECT_EQ(Links(0), c.stored);
        EXPECT_EQ(Op("1243-02"), c.told.empty() ? "1" : "0");
    }
}

// The account directory's paste, as its 粘贴 calls it for each code copied or cut.
struct AccountDirectory : CZwSubtDlg {
    using CZwSubtDlg::CZwSubtDlg;
    using CZwSubtDlg::PasteCode;
};

// A leaf another operator makes a relation's account while this operator adds below it (新增 open
// under 1243-01, a copy or a cut pasted there): every way of adding a child is refused, the relation
// and its mark stay on the leaf and nothing is stored below it.
TEST_F(Relations, ANewChildOfALeafMadeARelationsAccountMeanwhileIsRefusedOnEveryPath) {
    const struct Case {
        const char* name;
        std::function<bool(CDaoDatabase*)> add;
        const char* told;
    } cases[] = {
        {"新增",
         [](CDaoDatabase* year) {
             CZwSubtEditInput input;
             input.sPrefix = "2121-";
             input.sLevel = "1";
             input.sName = "甲料";
             std::string code;
             bool focus = false;
             return CZwSubtEdit(CZwSubt::ledgerMode, year).SaveNew(input, code, focus);
         },
         "科目“2121”已被作它用，不能插入“2121-1”！"},
        {"复制粘贴",
         [](CDaoDatabase* year) {
             AccountDirectory directory(CZwSubt::ledgerMode, year, kCodeBrowse, "", false, false);
             std::string target = "2121-1";
             return directory.PasteCode(year, "1243-02", target, false);
         },
         "科目“2121”已被作它用，不能插入“2121-1”！"},
        {"剪切粘贴",
         [](CDaoDatabase* year) {
             AccountDirectory directory(CZwSubt::ledgerMode, year, kCodeBrowse, "", false, false);
             std::string target = "2121-1";
             return directory.PasteCode(year, "1243-02", target, true);
         },
         "科目“2121”已被作它用，不能移到“2121-1”！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("Delete From PzMakerKno");
        Sql("Update SUBT Set OP='0'");
        // The other operator, on a connection of his own, relates the leaf after this one opened.
        CDaoDatabase other(db.name());
        CPzMaker theirs;
        theirs.Init(&other);
        ASSERT_TRUE(CPzMakerKno(theirs).Insert(0, 0, R("2121", "A", "01")));
        prompt.clear();
        EXPECT_FALSE(c.add(&db));
        const auto texts = prompt.texts();
        EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), c.told))
            << testing::PrintToString(texts);
        EXPECT_EQ(GetSqlText(&db,
                             "Select Group_Concat(KNO||':'||OP,' ') From (Select KNO,OP From SUBT Where "
                             "KNO Glob '2121*' Or KNO='1243-02' Order By KNO)"),
                  "1243-02:0 2121:1");
        EXPECT_EQ(Links(0), (std::vector<PzRelation>{R("2121", "A", "01")}));
    }
}

struct Completeness : Relations {
    bool Check(int rn) { return maker.CheckComplete(0, rn, source.get()); }
};

TEST_F(Completeness, ReportsContainedRelationsFirst) {
    ASSERT_TRUE(Kno().Insert(0, 0, R("1243-01", "", "01")));
    ASSERT_TRUE(Kno().Insert(0, 0, R("1243-02", "A", "01-001")));
    EXPECT_FALSE(Check(0));
    EXPECT_EQ(prompt.lastText(), "关联“A 01-001 ”和“ 01 ”存在包含关系！");
}

TEST_F(Completeness, ListsTheInnermostItemsNoRelationCovers) {
    // Stock items 01-001, 01-002 and 02 are innermost; 01 holds two of them and does not count.
    ASSERT_TRUE(Kno().Insert(0, 1, R("5101", "01-001")));
    EXPECT_FALSE(Check(1));
    EXPECT_EQ(prompt.lastText(), "数据源文件“" + sourcePath +
                                     "”中的下列数据项：\n\n\t01-002 \n\t02 \n\t\n\t没有包含在关联表内！");
    ASSERT_TRUE(Kno().Insert(0, 1, R("5101", "")));
    prompt.clear();
    // The empty code covers all, but it also contains the first relation.
    EXPECT_FALSE(Check(1));
    Kno().Delete(0, 1, R("5101", "01-001"));
    EXPECT_TRUE(Check(1));
    EXPECT_EQ(prompt.lastText(), "此项数据关联已定义完备！");
}

TEST_F(Completeness, ShowsTenItemsThenDots) {
    for (int i = 0; i < 11; ++i)
        Src("Insert Into MoneyDir(KNO,NA) Values('M" + std::to_string(10 + i) + "','账')");
    Src("Delete From MoneyDir Where KNO='X1'");
    EXPECT_FALSE(Check(8));
    const std::string text = prompt.lastText();
    EXPECT_NE(text.find("M19 \n\t…………\n\t\n\t没有包含在关联表内！"), std::string::npos) << text;
    EXPECT_EQ(text.find("M20"), std::string::npos);
    // A category without relations and without items is complete.
    Src("Delete From Frd");
    EXPECT_TRUE(Check(3));
}

}  // namespace
}  // namespace generatortest
