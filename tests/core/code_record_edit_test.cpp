#include <gtest/gtest.h>

#include <functional>

#include "code_record_fixture.h"

using test::CodeRecordTest;
using test::Partner;
using test::Subject;
using Strings = std::vector<std::string>;

TEST_F(CodeRecordTest, FirstChildTakesOverTheReferencesOfItsParent) {
    Seed({{"101", "现金"}, {"102", "银行"}});
    AddLine("101");
    AddLine("101");
    AddLine("102");
    Subject first("101-1", "人民币");
    ASSERT_TRUE(first.Insert(&db, true));
    EXPECT_EQ(Lines(), (Strings{"101-1", "101-1", "102"}));
    EXPECT_EQ(Rows(), (Strings{"101:1:现金", "101-1:2:人民币", "102:1:银行"}));

    // A second child moves nothing; a duplicate is refused and rolled back.
    ASSERT_TRUE(Subject("101-2", "美元").Insert(&db, true));
    EXPECT_EQ(Lines(), (Strings{"101-1", "101-1", "102"}));
    EXPECT_FALSE(Subject("101-2", "又一个").Insert(&db, true));
    EXPECT_EQ(prompt.lastText(), "产生重码，不能插入！");
    EXPECT_EQ(Codes(), (Strings{"101", "101-1", "101-2", "102"}));
}

// A record goes only below a parent stored in its unit: one another operator deleted or recoded
// leaves the record out of every list, so the insert, the move and a pasted row below it are refused.
TEST_F(CodeRecordTest, ANewOrMovedRecordTakesOnlyAStoredParent) {
    Seed({{"101", "现金"}, {"102", "银行"}});
    EXPECT_FALSE(Subject("103-1", "人民币").Insert(&db, true));
    EXPECT_EQ(prompt.lastText(), "上级“103”已被其他操作员删除或改了编码，不能插入“103-1”！");
    EXPECT_FALSE(Subject("103-1", "现金").Modify(&db, Subject("101", ""), true));
    EXPECT_EQ(prompt.lastText(), "上级“103”已被其他操作员删除或改了编码，不能移到“103-1”！");
    // Under a stored parent both go in; a move within its level reads no parent.
    EXPECT_TRUE(Subject("102-1", "工行").Insert(&db, true));
    EXPECT_TRUE(Subject("102-2", "工行").Modify(&db, Subject("102-1", ""), true));
    EXPECT_TRUE(Subject("102-1", "现金").Modify(&db, Subject("101", ""), true));
    EXPECT_EQ(Codes(), (Strings{"102", "102-1", "102-2"}));
}

namespace {

// Codes whose levels are separated by "." instead of "-".
class DottedSubject : public CKwDataOf<DottedSubject, Subject> {
  public:
    DottedSubject(const std::string& code, const std::string& name) {
        SetCode(code);
        SetName(name);
    }
    void GetTableInfo(std::string& table, std::vector<std::string>& names) const override {
        table = "Subt";
        names = {"|CLAS", "DLF", "#.#KNO", "?NA", "FZ"};
    }
    void GetFieldRules(std::vector<CKwFieldRule>& rules) const override {
        Subject::GetFieldRules(rules);
        rules[2].Set("账户代码", "CLASSNOSTRING .", 13, 25, 0);
    }
    void GetReferenceSql(std::vector<std::string>& places) const override {
        places.push_back("P0 Where " + code_key::subtreeCondition("KNO", GetCode(), "."));
    }
    void CascadeRename(CDaoDatabase* db, const CKwData& old) const override {
        db->execute(code_key::renameStatement("P0", "KNO", old.GetCode(), GetCode(), "."),
                    platform::dbFailOnError);
    }
};

}  // namespace

TEST_F(CodeRecordTest, FirstChildFindsItsParentByTheRecordsOwnSeparator) {
    Seed({{"101", "现金"}});
    AddLine("101");
    ASSERT_TRUE(DottedSubject("101.1", "人民币").Insert(&db, true)) << prompt.lastText();
    EXPECT_EQ(Rows(), (Strings{"101:1:现金", "101.1:2:人民币"}));
    EXPECT_EQ(Lines(), (Strings{"101.1"}));
}

TEST_F(CodeRecordTest, FailedTakeOverUndoesTheInsert) {
    Seed({{"101999999", "现金"}});
    AddLine("101999999");
    // The voucher lines' code column cannot hold the child's code: the child does not stay either.
    EXPECT_THROW(Subject("101999999-123", "人民币").Insert(&db, true), platform::SqlError);
    EXPECT_EQ(Codes(), (Strings{"101999999"}));
    EXPECT_EQ(Lines(), (Strings{"101999999"}));
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(CodeRecordTest, InsertRefusesWhatTheRulesOrTheTableRefuse) {
    Seed({{"101", "现金"}});
    // 14 levels: the level rule sees the level of the code, not what the caller left in it.
    EXPECT_FALSE(Subject("1-2-3-4-5-6-7-8-9-1-2-3-4-5", "深").Insert(&db, true));
    EXPECT_EQ(prompt.lastText(), "级次 ：“14.00”不合适！");
    // A row the table refuses counts as not arrived, even beside an existing row with the key.
    Partner wide("RMB00", "101", "甲");
    EXPECT_FALSE(wide.Insert(&db, true));
    EXPECT_EQ(prompt.lastText(), "插入失败，可能是某些字段不合要求！");
    db.execute("Insert Into Frd Values(1,'RMB','101','甲')", platform::dbFailOnError);
    Partner tooLong("RMB", "101", "一二三四五六七八九十一二三四五六");
    EXPECT_FALSE(tooLong.Insert(&db, true));
    EXPECT_EQ(prompt.lastText(), "插入失败，可能是某些字段不合要求！");
}

// A year file that takes no more (its disk is full): the insertion is told as that, in Chinese, and
// neither the row nor the transaction is left behind.
TEST_F(CodeRecordTest, AFullYearFileIsToldAsFullAndKeepsNothingHalfWritten) {
    Seed({{"101", "现金"}});
    db.execute("PRAGMA max_page_count=" + std::to_string(GetSqlLong(&db, "PRAGMA page_count")),
               platform::dbFailOnError);
    const std::string name = "人民币现金日记账户";
    platform::PragmaScope quick(db, "synchronous", 0);
    for (int code = 20000;; ++code) {  // rows as long as the new one, until none fits
        try {
            Seed({{std::to_string(code), name}});
        } catch (const platform::SqlError&) {
            break;
        }
    }
    const Strings before = Codes();
    try {
        Subject("101-1", name).Insert(&db, true);
        ADD_FAILURE() << "stored into a full file";
    } catch (const platform::SqlError& error) {
        EXPECT_EQ(platform::sqlErrorText(error),
                  "本次修改未能保存，已撤销：磁盘已满（或数据文件已达到其容许的大小），数据文件不能再写入！");
    }
    EXPECT_EQ(prompt.texts(), Strings{});  // no word of fields that were not right
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(Codes(), before);
    db.execute("PRAGMA max_page_count=100000", platform::dbFailOnError);  // room again
    EXPECT_TRUE(Subject("101-1", name).Insert(&db, true));
}

// A year file that cannot be written: deleting and renaming say so and keep the rows, instead of a
// delete reported done or a rename refused as a duplicate code.
TEST_F(CodeRecordTest, AFileThatCannotBeWrittenIsToldSoOnDeleteAndRename) {
    Seed({{"101", "现金"}, {"102", "银行"}});
    const Strings before = Rows();
    db.execute("PRAGMA query_only=1", platform::dbFailOnError);
    const std::pair<const char*, std::function<bool()>> writes[] = {
        {"delete", [&] { return Subject("102", "").DeleteWithCheck(&db, true); }},
        {"rename", [&] { return Subject("101", "库存现金").Modify(&db, Subject("101", ""), true); }},
    };
    for (const auto& [label, write] : writes) {
        SCOPED_TRACE(label);
        try {
            write();
            ADD_FAILURE() << "written into a read-only file";
        } catch (const platform::SqlError& error) {
            EXPECT_EQ(platform::sqlErrorText(error),
                      "本次修改未能保存，已撤销：数据文件是只读的（或其所在文件夹不允许写入），不能写入！");
        }
        EXPECT_EQ(db.transactionDepth(), 0);
    }
    EXPECT_EQ(prompt.texts(), Strings{});
    db.execute("PRAGMA query_only=0", platform::dbFailOnError);
    EXPECT_EQ(Rows(), before);
}

TEST_F(CodeRecordTest, RenameMovesTheSubtreeAndItsReferences) {
    Seed({{"101", "现金"}, {"101-1", "人民币"}, {"101-1-3", "零钱"}, {"102", "银行"}});
    AddLine("101-1-3");
    Subject renamed("105", "库存现金");
    ASSERT_TRUE(renamed.Modify(&db, Subject("101", ""), true));
    EXPECT_EQ(Rows(), (Strings{"102:1:银行", "105:1:库存现金", "105-1:2:人民币", "105-1-3:3:零钱"}));
    EXPECT_EQ(Lines(), (Strings{"105-1-3"}));

    // One level up: the subtree shifts with it.
    ASSERT_TRUE(Subject("102-7", "人民币").Modify(&db, Subject("105-1", ""), true));
    EXPECT_EQ(Rows(), (Strings{"102:1:银行", "102-7:2:人民币", "102-7-3:3:零钱", "105:1:库存现金"}));
    EXPECT_EQ(Lines(), (Strings{"102-7-3"}));
    ASSERT_TRUE(Subject("103", "人民币").Modify(&db, Subject("102-7", ""), true));
    EXPECT_EQ(Rows(), (Strings{"102:1:银行", "103:1:人民币", "103-3:2:零钱", "105:1:库存现金"}));

    // Only the name: one row changes.
    ASSERT_TRUE(Subject("103-3", "硬币").Modify(&db, Subject("103-3", ""), true));
    EXPECT_EQ(Rows(), (Strings{"102:1:银行", "103:1:人民币", "103-3:2:硬币", "105:1:库存现金"}));
    EXPECT_EQ(Lines(), (Strings{"103-3"}));
}

TEST_F(CodeRecordTest, ModifyRefusals) {
    Seed({{"101", "现金"}, {"101-1", "人民币"}, {"101-1-12345678901234567", "长"}, {"102", "银行"}});
    const Strings before = Rows();
    struct Case {
        std::string from, to, message;
    } cases[] = {
        {"109", "110", "源对象“109”已不存在，不能修改！"},
        {"101-1", "102", "目标代码“102”产生重码，不能修改！"},
        {"101-1", "101-1-5", "目标代码“101-1-5”在源对象“101-1”之下，不能修改！"},
        {"101", "101-1", "目标代码“101-1”在源对象“101”之下，不能修改！"},
        {"101-1", "101-2345", "源对象“101-1”修改成“101-2345”后代码超长，不能修改！"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Subject(c.to, "新").Modify(&db, Subject(c.from, ""), true)) << c.to;
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_EQ(Rows(), before) << c.to;
    }
}

TEST_F(CodeRecordTest, FailedReferenceRenameLeavesEverythingAsItWas) {
    Seed({{"101", "现金"}, {"101-1", "人民币"}, {"101-1-1", "零钱"}});
    AddLine("101-1-1");
    const Strings before = Rows();
    // The voucher lines' code column is narrower than the new code: the last statement fails.
    EXPECT_THROW(Subject("101999999", "现金").Modify(&db, Subject("101", ""), true), platform::SqlError);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(Lines(), (Strings{"101-1-1"}));
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(CodeRecordTest, DeleteSubtreeOrMergeIntoTheParent) {
    Seed({{"101", "现金"},
          {"101-1", "人民币"},
          {"101-1-1", "零钱"},
          {"102", "银行"},
          {"102-1", "工行"},
          {"102-1-1", "活期"}});
    // Not referenced: the whole subtree goes.
    ASSERT_TRUE(Subject("102", "").DeleteWithCheck(&db, true));
    EXPECT_EQ(Codes(), (Strings{"101", "101-1", "101-1-1"}));

    // Referenced and the only child: merged into its parent, the rows below move up.
    AddLine("101-1");
    AddLine("101-1-1");
    Subject only("101-1", "");
    ASSERT_TRUE(only.DeleteWithCheck(&db, true));
    EXPECT_EQ(only.GetCode(), "101");
    EXPECT_EQ(Rows(), (Strings{"101:1:现金", "101-1:2:零钱"}));
    EXPECT_EQ(Lines(), (Strings{"101", "101-1"}));
}

TEST_F(CodeRecordTest, DeleteRefusals) {
    Seed({{"101", "现金"}, {"101-1", "人民币"}, {"101-2", "美元"}, {"102", "银行"}, {"102-1", "工行"}});
    for (const char* code : {"101-1", "103-1", "102-9"})
        AddLine(code);
    struct Case {
        std::string code, message;
    } cases[] = {
        {"101-1", "“101-1”已被引用，不能删除！"},  // has a sibling
        {"103-1", "“103-1”已不存在！"},
        {"102-9", "“102-9”已不存在！"},  // the one child of 102 is another record
        {"", "“”已不存在！"},            // an empty code would select the whole table
    };
    const Strings before = Rows();
    for (const auto& c : cases) {
        EXPECT_FALSE(Subject(c.code, "").DeleteWithCheck(&db, true)) << c.code;
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_EQ(Rows(), before);
    }
    EXPECT_EQ(Lines(), (Strings{"101-1", "102-9", "103-1"}));
}

namespace {

// Its reference rename fails after the rows have been changed.
class BrokenSubject : public CKwDataOf<BrokenSubject, Subject> {
  public:
    explicit BrokenSubject(const std::string& code) { SetCode(code); }
    void CascadeRename(CDaoDatabase* db, const CKwData& old) const override {
        Subject::CascadeRename(db, old);
        db->execute("Update NoSuchTable Set X=1", platform::dbFailOnError);
    }
};

}  // namespace

TEST_F(CodeRecordTest, MergeThatFailsHalfwayChangesNothing) {
    Seed({{"101", "现金"}, {"101-1", "人民币"}, {"101-1-1", "零钱"}});
    AddLine("101-1");
    const Strings before = Rows();
    BrokenSubject only("101-1");
    EXPECT_THROW(only.DeleteWithCheck(&db, true), platform::SqlError);
    EXPECT_EQ(only.GetCode(), "101-1");
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(Lines(), (Strings{"101-1"}));
}

TEST_F(CodeRecordTest, TheOnlyTopLevelRecordIsNotMergedIntoNothing) {
    Seed({{"101", "现金"}, {"101-1", "人民币"}});
    AddLine("101-1");
    EXPECT_FALSE(Subject("101", "").DeleteWithCheck(&db, true));
    EXPECT_EQ(prompt.lastText(), "“101”已被引用，不能删除！");
    EXPECT_EQ(Codes(), (Strings{"101", "101-1"}));
    EXPECT_EQ(Lines(), (Strings{"101-1"}));
}

TEST_F(CodeRecordTest, QuotesInKeysAndNamesAreStoredAsTyped) {
    Partner p("O'K", "1", "O'Brien");
    ASSERT_TRUE(p.Insert(&db, true));
    ASSERT_TRUE(Partner("O'K", "1-1", "D'Arcy").Insert(&db, true));
    ASSERT_TRUE(Partner("O'K", "2", "O'Brien's").Modify(&db, Partner("O'K", "1", ""), true));
    CKwDataArray all;
    EXPECT_EQ(Partner("O'K", "", "").LoadAll(&db, all, scopeSubtree), 2);
    EXPECT_EQ(all[0].GetName(), "O'Brien's");
    EXPECT_EQ(all[1].GetCode(), "2-1");
    EXPECT_EQ(all[1].m_lValue[0], 2);
    EXPECT_TRUE(prompt.texts().empty());
}
