/*
 * Exercises the record operations that yield or take lists: the indented subtree, the chain of
 * ancestor codes, the joined full name, and the common values of a selection. The database tests
 * seed the fixture's Subt table, call the operation, then check the returned list or read the
 * table back. In the last test the same selected list passes from GetCommonValues to two
 * ApplyCommonValues calls, so its steps depend on their order.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "code_record_fixture.h"
#include "core/store_refusal.h"

using test::CodeRecordTest;
using test::Subject;
using Strings = std::vector<std::string>;

namespace {

Strings CodesAndNames(const CKwDataArray& list) {
    Strings out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i].GetCode() + "|" + list[i].GetName());
    return out;
}

}  // namespace

TEST_F(CodeRecordTest, IndentedSubtreeInPreOrder) {
    Seed({{"101", "现金"}, {"101-10", "十"}, {"101-2", "二"}, {"101-2-1", "孙"}, {"102", "银行"}});
    CKwDataArray all;
    // An empty code stands for the whole chart. Siblings sort by number, so 101-2 comes before
    // 101-10, and a name gets two blanks for each level below the first.
    Subject("", "").LoadIndentedSubtree(&db, all);
    EXPECT_EQ(CodesAndNames(all),
              (Strings{"101|现金", "101-2|  二", "101-2-1|    孙", "101-10|  十", "102|银行"}));
    CKwDataArray below;
    // The starting record is left out, yet the indent still counts from the top of the chart:
    // 101-2 keeps its two blanks.
    Subject("101", "").LoadIndentedSubtree(&db, below);
    EXPECT_EQ(CodesAndNames(below), (Strings{"101-2|  二", "101-2-1|    孙", "101-10|  十"}));
}

// However deep and wide the tree, one statement reads it; a record whose parent is missing stays out.
TEST_F(CodeRecordTest, IndentedSubtreeIsOneQueryAndLeavesOrphansOut) {
    Seed({{"1", "甲"}, {"1-9", "九"}, {"1-9-1", "九一"}, {"1-11", "十一"}, {"1-5-1", "孤儿"}, {"2", "乙"}});
    int statements = 0;
    sqlite3_trace_v2(
        db.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* count, void*, void*) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &statements);
    CKwDataArray all;
    Subject("", "").LoadIndentedSubtree(&db, all);
    // Tracing ends before the count is read, because the callback holds a pointer to this local
    // variable.
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    EXPECT_EQ(statements, 1);
    EXPECT_EQ(CodesAndNames(all), (Strings{"1|甲", "1-9|  九", "1-9-1|    九一", "1-11|  十一", "2|乙"}));
}

TEST(CodeRecordPaths, Ancestors) {
    // The old entry shows that the list is replaced, not appended to.
    Strings list{"stale"};
    EXPECT_EQ(CKwData::GetCodeAncestors(list, "101-1-3", '-'), 3);
    EXPECT_EQ(list, (Strings{"101", "101-1", "101-1-3"}));
    EXPECT_EQ(CKwData::GetCodeAncestors(list, "101", '-'), 1);
    EXPECT_EQ(CKwData::GetCodeAncestors(list, "", '-'), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(CodeRecordTest, FullNameJoinsTheNamesOfTheAncestors) {
    Seed({{"101", "现金"},
          {"101-1", "人民币"},
          {"101-1-3", "零钱"},
          {"101-1-3-1", "硬币"},
          {"102-4-1", "孤儿"}});
    std::string full;
    Strings codes, names;
    Subject s("101-1-3", "");
    // The result counts the stored records of the subtree, not the names joined: 101-1-3 and
    // 101-1-3-1 give 2, while the path has three names.
    EXPECT_EQ(s.GetFullName(&db, full, codes, names), 2);
    EXPECT_EQ(full, "现金/人民币/零钱");
    EXPECT_EQ(names, (Strings{"现金", "人民币", "零钱"}));
    EXPECT_EQ(Subject("101", "").GetFullName(&db, full, codes, names), 4);
    EXPECT_EQ(full, "现金");
    EXPECT_EQ(Subject("109", "").GetFullName(&db, full, codes, names), 0);
    // Missing ancestors stay out of the path.
    EXPECT_EQ(Subject("102-4-1", "").GetFullName(&db, full, codes, names), 1);
    EXPECT_EQ(full, "孤儿");
}

TEST_F(CodeRecordTest, CommonValuesOfASelectionAndApplyingThem) {
    Seed({{"101", "现金"}, {"101-1", "人民币"}, {"102", "现金"}, {"103", "银行"}});
    db.execute("Update Subt Set DLF=-1 Where KNO='102'", platform::dbFailOnError);
    CKwDataArray selected;
    for (const char* code : {"101", "102", "109"})
        selected.Add(Subject(code, ""));
    Subject mask, common;
    CKwData::GetCommonValues(&db, mask, common, selected);
    EXPECT_EQ(selected.GetSize(), 2);  // 109 is gone
    // A mask entry is 1 where the loaded records agree. The codes 101 and 102 differ, the names
    // and FZ match; among the longs CLAS matches and DLF differs, 0 against -1.
    EXPECT_EQ(mask.m_strValue, (Strings{"0", "1", "1"}));
    EXPECT_EQ(mask.m_lValue, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(common.GetName(), "现金");

    // Auxiliary accounting for both: the summary account 101 keeps its own.
    db.execute("Delete From Subt Where KNO='102'", platform::dbFailOnError);  // gone before the change
    Subject added("103", "");
    added.Load(&db, scopeSelf);
    selected.Add(added);
    Subject change, values;
    change.m_strValue = {"0", "0", "1"};
    values.m_strValue[2] = "2";
    // The list shrinks from three to two as 102 is dropped. Account 101 has 101-1 below it, so
    // AdjustChangeMask clears its FZ mask and just 103 takes the 2.
    CKwData::ApplyCommonValues(&db, change, values, selected);
    EXPECT_EQ(selected.GetSize(), 2);
    EXPECT_EQ(GetSqlText(&db, "Select FZ From Subt Where KNO='101'"), "0");
    EXPECT_EQ(GetSqlText(&db, "Select FZ From Subt Where KNO='103'"), "2");
    EXPECT_EQ(Codes(), (Strings{"101", "101-1", "103"}));

    // A record changed since the selection was read refuses the change of every record.
    db.execute("Update Subt Set NA='库存现金' Where KNO='101'", platform::dbFailOnError);
    values.m_strValue[2] = "1";
    // The list still holds the old name of 101, and 103 must keep its 2 although its own row could
    // have taken the 1.
    EXPECT_THROW(CKwData::ApplyCommonValues(&db, change, values, selected), StoreRefusal);
    EXPECT_EQ(GetSqlText(&db, "Select FZ From Subt Where KNO='103'"), "2");
}
