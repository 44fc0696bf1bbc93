// The subject text file "会计科目.txt" of the standard interface, written and read back.
#include "ledger/account_subject_text.h"

#include <fstream>
#include <iterator>

#include "ledger_fixture.h"
#include "platform/gbk.h"
#include "shell/interchange_folder.h"

namespace {

using ledgertest::LedgerTest;
using ledgertest::Strings;

const char* const kDescription =
    "[科目]\n文件名=会计科目.txt\n科目结构=4,2\n字段数=7\n字段=科目代码,0,C\n字段=科目级次,1,N\n"
    "字段=科目名称,2,C\n字段=科目类别,3,C\n字段=科目方向,4,C\n字段=科目单位,5,C\n字段=币别,6,C\n";

struct SubjectText : LedgerTest {
    ScopedCurrentFolder here;
    void SetUp() override {
        LedgerTest::SetUp();
        here.Enter(set.folder());
    }
    void WriteGbk(const std::string& text) {
        std::ofstream(kSubjectTextFile, std::ios::binary) << platform::toGb18030(text);
    }
    // Code, name, level and kind of auxiliary accounting with its unit or currency, as the query of
    // the tests above gives them.
    static Strings Rows(const std::vector<CZwSubt>& subjects) {
        Strings rows;
        for (const CZwSubt& s : subjects)
            rows.push_back(s.GetCode() + "|" + s.GetName() + "|" +
                           std::to_string(s.m_lValue[CZwSubt::lClas]) + "|" + s.m_strValue[CZwSubt::sFz] +
                           s.m_strValue[CZwSubt::sFzn]);
        return rows;
    }
    std::string ReadGbk() {
        std::ifstream in(kSubjectTextFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST(SubjectCodes, StructureAndDigitCodes) {
    const struct {
        const char* digits;
        std::vector<int> widths;
        const char* code;
    } cases[] = {
        {"100112", {4, 2}, "1001-12"},   {"10010102", {4, 2, 2}, "1001-1-2"},
        {"100101", {4, 2, 2}, "1001-1"},  // digits run out: fewer levels
        {"1001", {4, 2}, "1001"},        {"0101", {2, 2}, "1-1"},
        {"1001123", {4, 2}, ""},  // digits beyond the structure: no code, never a shortened one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(FormatSubjectCode(c.digits, c.widths), c.code);
    }
    EXPECT_EQ(JoinSubjectCode("1001-1-12", {4, 2, 2}), "10010112");
    EXPECT_EQ(JoinSubjectCode("1001-123", {4, 2}), "100123");  // the rightmost digits stay

    const struct {
        const char* structure;
        std::vector<int> widths;
    } structures[] = {{"4,2,2", {4, 2, 2}}, {"4, 10", {4, 10}}, {"4,0", {}}, {"4,11", {}}, {"", {}}};
    for (const auto& s : structures) {
        SCOPED_TRACE(s.structure);
        std::vector<int> widths{9};
        EXPECT_EQ(ReadSubjectStructure(std::string("[科目]\n科目结构=") + s.structure + "\n", widths),
                  static_cast<int>(s.widths.size()));
        EXPECT_EQ(widths, s.widths);
    }
}

TEST_F(SubjectText, ExportWritesOneGbkLinePerAccount) {
    Seed({{"1001", "现金"}, {"1001-1", "人民币"}, {"1001-12", "美元户"}});
    Sql("Update SUBT Set FZ='2',FZN='0001' Where KNO='1001-12'");
    Sql("Update SUBT Set FZ='1',FZN='克' Where KNO='1001-1'");
    std::vector<int> widths;
    EXPECT_EQ(GetSubjectLevelWidths(widths, &db), 2);
    EXPECT_EQ(widths, (std::vector<int>{4, 2}));
    ExportSubjectsToText(&db);
    EXPECT_EQ(ReadGbk(), platform::toGb18030("1001\t1\t现金\t资产\t借\t\t\r\n"
                                             "100101\t2\t人民币\t资产\t借\t克\t\r\n"
                                             "100112\t2\t美元户\t资产\t借\t\t0001\r\n"));
}

// What the export writes, the checked reader of the import reads back as it was.
TEST_F(SubjectText, RoundTripKeepsCodesNamesAndAuxiliaryAccounting) {
    Sql("Insert Into WBT Values('0001','美元','')");
    Seed({{"1001", "现金"}, {"1001-1", "人民币"}, {"1001-12", "美元户"}, {"2202", "应付账款"}});
    Sql("Update SUBT Set FZ='2',FZN='0001' Where KNO='1001-12'");
    Sql("Update SUBT Set FZ='1',FZN='吨' Where KNO='2202'");
    const Strings before = Column("Select KNO||'|'||NA||'|'||CLAS||'|'||FZ||FZN From SUBT Order By KNO");
    ExportSubjectsToText(&db);
    EXPECT_EQ(Rows(ReadCheckedSubjects(kDescription, {"0001"})), before);
}

// The fields of a line as the chart keeps them: a quote is just a character, a unit wins over a
// currency, a currency is padded to four digits, a unit and a name are cut to their widths.
TEST_F(SubjectText, ReadRules) {
    WriteGbk(
        "1002\t1\t银行'存款\t资产\t借\t\t\n"
        "100201\t2\t数量户\t资产\t借\t 吨 \t12\r"
        "100204\t2\t面积户\t资产\t借\t千克/平方米\t\r\n"
        "100202\t2\t港币户\t资产\t借\t\t12\r\n"
        "\r\n   \r\n"
        "1004\t1\t一二三四五六七八九十一二三四五六\t资产\t借\t\t\r\n");
    EXPECT_EQ(Rows(ReadCheckedSubjects(kDescription, {"0012"})),
              (Strings{"1002|银行'存款|1|0", "1002-1|数量户|2|1吨", "1002-4|面积户|2|1千克/平方",
                       "1002-2|港币户|2|20012", "1004|一二三四五六七八九十一二三四五|1|0"}));
}

}  // namespace
