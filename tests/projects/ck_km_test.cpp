/*
 * Checks the subject class directly on the tables, without a dialog: which rows a code selects,
 * and what inserting, renaming, deleting and changing a level length do to subjects and entries.
 * Tests create subjects through Add and read the results back through Codes and Postings, while
 * refusals are recognised by the last prompt. A stored code is a kind digit followed by segments;
 * with the default lengths 2, 2, 2 and then 0 the path runs 1, 101, 10101, 1010101.
 */
#include <string>
#include <vector>

#include "projects/ck_km.h"
#include "projects_fixture.h"

namespace {

using test::ProjectsTest;
using Strings = std::vector<std::string>;

struct CkKmTest : ProjectsTest {
    // Goes through the real Insert, so its checks and the handing over of entries apply to test
    // data too; the result is passed on for tests that expect a refusal.
    bool Add(const std::string& code, const std::string& name = "项目", bool messages = true) {
        CCkKm km(code);
        km.SetName(name);
        return km.Insert(&db, messages);
    }
    Strings Codes() { return Rows("Select Rtrim(KNO) From PRG Order By KNO"); }
    // Shows both project places of each entry as first/second, because a rename or takeover has to
    // reach either one.
    Strings Postings() { return Rows("Select Rtrim(KNO0)||'/'||Rtrim(KNO1) From PM Order By KNO0,KNO1"); }
};

TEST_F(CkKmTest, ConditionsFollowTheLevelLengths) {
    for (const char* code : {"101", "10101", "10102", "1010101", "102", "201"})
        ASSERT_TRUE(Add(code));
    // Joins the selected codes in the order they arrive; an empty string means that no row was
    // selected.
    auto select = [&](const std::string& code, int mode) {
        std::vector<CCkKm> rows;
        CCkKm(code).SelectFields(&db, rows, mode);
        std::string out;
        for (const CCkKm& row : rows)
            out += (out.empty() ? "" : ",") + row.GetCode();
        return out;
    };
    EXPECT_EQ(select("1", scopeChildren), "101,102");
    EXPECT_EQ(select("101", scopeChildren), "10101,10102");
    EXPECT_EQ(select("101", scopeSubtree), "101,10101,1010101,10102");
    EXPECT_EQ(select("1", scopeSubtree), "101,10101,1010101,10102,102");
    // Level 3 has length 0: a lowest-level code has no children, not itself.
    EXPECT_EQ(select("1010101", scopeChildren), "");
    // 1010 stops in the middle of its second segment, so it belongs to no level and selects
    // nothing; the empty code lacks even a kind.
    EXPECT_EQ(select("1010", scopeChildren), "");
    EXPECT_EQ(select("", scopeChildren), "");
    // The parent of a first-level subject is the bare kind digit.
    EXPECT_EQ(CCkKm::GetParentCode("101"), "1");
    EXPECT_EQ(CCkKm::GetParentCode("1010101"), "10101");
    EXPECT_EQ(CCkKm::GetParentCode("1010"), "");
}

TEST_F(CkKmTest, InsertRefusesDuplicatesAndBadValues) {
    ASSERT_TRUE(Add("101"));
    EXPECT_FALSE(Add("101"));
    EXPECT_EQ(prompt.lastText(), "产生重码，不能插入！");
    EXPECT_FALSE(Add("102", ""));
    EXPECT_EQ(prompt.lastText(), "“科目名称”不能为空！");
    // Letters and quotes are refused in codes; the listing below shows that neither row was
    // written.
    EXPECT_FALSE(Add("1a2"));
    EXPECT_FALSE(Add("1'2"));
    EXPECT_EQ(Codes(), Strings{"101"});
    // A name with a NUL byte is stored as it stands.
    const std::string name("甲\0乙", 7);
    // The length 7 counts three UTF-8 bytes for each character and one for the NUL; without it the
    // string would end at the NUL.
    ASSERT_TRUE(Add("102", name));
    EXPECT_EQ(Rows("Select NA From PRG Where KNO='102'"), Strings{name});
}

TEST_F(CkKmTest, FirstChildTakesOverTheParentsPostingsAndTheSecondNone) {
    ASSERT_TRUE(Add("101"));
    Posting("101", "201");
    Posting("201", "101");
    // 101 stops being a lowest-level subject here, so its entries move to the new child, in the
    // first place as well as the second. The next child finds nothing left to take.
    ASSERT_TRUE(Add("10101"));
    EXPECT_EQ(Postings(), (Strings{"10101/201", "201/10101"}));
    ASSERT_TRUE(Add("10102"));
    EXPECT_EQ(Postings(), (Strings{"10101/201", "201/10101"}));
}

TEST_F(CkKmTest, ChangingACodeRenamesItsSubtreeAndPostings) {
    ASSERT_TRUE(Add("101"));
    ASSERT_TRUE(Add("10101"));
    Posting("10101", "10101");
    CCkKm changed("105");
    changed.SetName("新");
    // The object carries the new code and name, the argument names the row to change. The child
    // 10101 becomes 10501 along with its parent.
    ASSERT_TRUE(changed.Modify(&db, CCkKm("101"), true));
    EXPECT_EQ(Codes(), (Strings{"105", "10501"}));
    EXPECT_EQ(Postings(), Strings{"10501/10501"});

    ASSERT_TRUE(Add("106"));
    CCkKm clash("106");
    clash.SetName("x");
    EXPECT_FALSE(clash.Modify(&db, CCkKm("105"), true));
    EXPECT_EQ(prompt.lastText(), "目标代码“106”产生重码，不能修改！");
    EXPECT_EQ(Codes(), (Strings{"105", "10501", "106"}));

    CCkKm below("10502");
    below.SetName("x");
    // The target 10502 lies below the source 105, so the subject would become its own descendant;
    // the codes must stay as they are.
    EXPECT_FALSE(below.Modify(&db, CCkKm("105"), true));
    EXPECT_EQ(Codes(), (Strings{"105", "10501", "106"}));
    CCkKm gone("107");
    gone.SetName("x");
    EXPECT_FALSE(gone.Modify(&db, CCkKm("109"), true));
    EXPECT_EQ(prompt.lastText(), "源对象“109”已不存在，不能修改！");
}

TEST_F(CkKmTest, AReferencedSubjectStaysAndAFreeOneGoesWithItsSubtree) {
    for (const char* code : {"101", "10101", "102"})
        ASSERT_TRUE(Add(code));
    // The entry names only a child, and only in the second place, yet it must hold the parent 101.
    Posting("201", "10101");
    CCkKm used("101");
    EXPECT_FALSE(used.Delete(&db, true));
    EXPECT_EQ(prompt.lastText(), "“101”已被引用，不能删除！");
    Sql("Delete From PM");
    EXPECT_TRUE(used.Delete(&db, true));
    EXPECT_EQ(Codes(), Strings{"102"});
    CCkKm nothing("");
    // An empty code must not be read as a prefix of everything; 102 has to survive.
    EXPECT_FALSE(nothing.Delete(&db, false));
    EXPECT_EQ(Codes(), Strings{"102"});
}

TEST_F(CkKmTest, NextCodeFollowsTheLargestChild) {
    EXPECT_EQ(CCkKm("101").NextCode(&db), "10101");
    EXPECT_EQ(CCkKm("1").NextCode(&db), "101");
    for (const char* code : {"101", "10107", "10112"})
        ASSERT_TRUE(Add(code));
    // Counting goes on from the largest child, 12, and does not fill the gap after 07.
    EXPECT_EQ(CCkKm("101").NextCode(&db), "10113");
    EXPECT_EQ(CCkKm("1").NextCode(&db), "102");
    // No level lies below 1010101, so the code itself comes back.
    EXPECT_EQ(CCkKm("1010101").NextCode(&db), "1010101");
}

TEST_F(CkKmTest, LevelLengthChangesRewriteCodesAndPostings) {
    for (const char* code : {"101", "10101", "201"})
        ASSERT_TRUE(Add(code));
    Posting("10101", "101");
    // The arguments are kind, level from 0, old length and new length. Only codes and entries are
    // rewritten, so the parameter has to be stored separately afterwards. 201 belongs to kind 2
    // and stays.
    ASSERT_TRUE(CCkKm::SetCodeLength(&db, 1, 0, 2, 3));
    StoreParam(6, 3);
    EXPECT_EQ(Codes(), (Strings{"1001", "100101", "201"}));
    EXPECT_EQ(Postings(), Strings{"100101/1001"});
    ASSERT_TRUE(CCkKm::SetCodeLength(&db, 1, 0, 3, 2));
    Sql("Delete From SysCsTab Where Cs=9150");
    type.Params().LoadParams(&db);
    EXPECT_EQ(Codes(), (Strings{"101", "10101", "201"}));

    ASSERT_TRUE(CCkKm::SetCodeLength(&db, 1, 0, 2, 3));
    StoreParam(6, 3);
    ASSERT_TRUE(Add("1123"));  // a segment of three digits
    // 1123 holds the segment 123, which has no leading zero to drop, so two digits cannot hold it.
    EXPECT_FALSE(CCkKm::SetCodeLength(&db, 1, 0, 3, 2));
    EXPECT_EQ(prompt.lastText(), "本级代码长度过小！");
    EXPECT_FALSE(CCkKm::SetCodeLength(&db, 1, 1, 2, 12));
    EXPECT_EQ(prompt.lastText(), "代码长度超界！");
    // Length 0 would remove a level that 100101 still uses. Kind 3 has no subjects, so there it is
    // allowed.
    EXPECT_FALSE(CCkKm::SetCodeLength(&db, 1, 1, 2, 0));
    EXPECT_TRUE(CCkKm::SetCodeLength(&db, 3, 0, 2, 0));
}

TEST_F(CkKmTest, OnlyLeafAndKindNames) {
    for (const char* code : {"101", "10101"})
        ASSERT_TRUE(Add(code));
    CCkKm leaf;
    // Returns the number of lowest-level subjects found and gives the code when there is exactly
    // one. 101 does not count, as it has a child.
    EXPECT_EQ(leaf.GetOnlyLeaf(1, &db), 1);
    EXPECT_EQ(leaf.GetCode(), "10101");
    ASSERT_TRUE(Add("10102"));
    EXPECT_EQ(leaf.GetOnlyLeaf(1, &db), 2);
    EXPECT_EQ(leaf.GetOnlyLeaf(5, &db), 0);

    SetSysParamText(&db, 1, 1, "部门");
    SetSysParamText(&db, 1, 0, "工程");
    const Strings names = GetProjectItemNames(&db);
    EXPECT_EQ(names, (Strings{"0", "1工程", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // Preset to 5 so that the check shows the switch is really written, also for a kind without a
    // name.
    int quantity = 5;
    std::string name;
    GetSysParamText(1, quantity, name, &db);
    EXPECT_EQ(quantity, 0);
    EXPECT_EQ(name, "工程");
    GetSysParamText(2, quantity, name, &db);
    EXPECT_EQ(quantity, 0);
    EXPECT_EQ(name, "");
}

}  // namespace
