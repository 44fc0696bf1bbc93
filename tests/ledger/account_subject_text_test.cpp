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

TEST_F(SubjectText, RoundTripKeepsCodesNamesAndAuxiliaryAccounting) {
    Sql("Insert Into WBT Values('0001','美元','')");
    Seed({{"1001", "现金"}, {"1001-1", "人民币"}, {"1001-12", "美元户"}, {"2202", "应付账款"}});
    Sql("Update SUBT Set FZ='2',FZN='0001' Where KNO='1001-12'");
    Sql("Update SUBT Set FZ='1',FZN='吨' Where KNO='2202'");
    const Strings before = Column("Select KNO||'|'||NA||'|'||CLAS||'|'||FZ||FZN From SUBT Order By KNO");
    ExportSubjectsToText(&db);
    Sql("Delete From SUBT");
    ImportSubjectsFromText(kDescription, &db);
    EXPECT_EQ(Column("Select KNO||'|'||NA||'|'||CLAS||'|'||FZ||FZN From SUBT Order By KNO"), before);
}

TEST_F(SubjectText, ImportRules) {
    Sql("Insert Into WBT Values('0012','港币','')");
    Seed({{"1001", "已有"}});
    WriteGbk(
        "1001\t1\t重复\t资产\t借\t\t\r\n"                 // already there: skipped
        "1002\t1\t银行'存款\t资产\t借\t\t\n"              // a quote is just a character
        "100201\t2\t数量户\t资产\t借\t 吨 \t12\r"         // a unit wins over a currency
        "100204\t2\t面积户\t资产\t借\t千克/平方米\t\r\n"  // unit cut to FZN's 10 bytes
        "100202\t2\t港币户\t资产\t借\t\t12\r\n"           // currency 12 is 0012
        "100203\t2\t欧元户\t资产\t借\t\t0099\r\n"         // not in WBT: cleared
        "100200\t2\t零级\t资产\t借\t\t\r\n"               // "1002-0" is no account code
        "1003\t1\t少一栏\t资产\t借\t\r\n"                 // six fields
        "\r\n   \r\n"
        "1004\t1\t一二三四五六七八九十一二三四五六\t资产\t借\t\t\r\n");  // name cut to 30 bytes
    ImportSubjectsFromText(kDescription, &db);
    EXPECT_EQ(Column("Select KNO||'|'||NA||'|'||CLAS||'|'||OP||FZ||'|'||FZN||'|'||DL From SUBT Order By KNO"),
              (Strings{"1001|已有|1|00||0", "1002|银行'存款|1|00||0", "1002-1|数量户|2|01|吨|0",
                       "1002-2|港币户|2|02|0012|0", "1002-3|欧元户|2|00||0", "1002-4|面积户|2|01|千克/平方|0",
                       "1004|一二三四五六七八九十一二三四五|1|00||0"}));
}

// A NUL cannot be stored: the import stops, names the line and leaves the chart as it was.
TEST_F(SubjectText, ImportRefusesANulNamingItsLine) {
    WriteGbk(std::string("1001\t1\t现金\t资产\t借\t\t\r\n\r\n1002\t1\t银行\0存款\t资产\t借\t\t\r\n", 65));
    try {
        ImportSubjectsFromText(kDescription, &db);
        FAIL() << "a NUL was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("第3行"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Codes().empty());
}

TEST_F(SubjectText, ImportWithoutUsableDescriptionDoesNothing) {
    WriteGbk("1001\t1\t现金\t资产\t借\t\t\r\n");
    const std::string good = kDescription;
    const std::string cases[] = {
        "[货币]\n",
        std::string(good).replace(good.find("4,2"), 3, "4,0"),
        std::string(good).replace(good.find("会计科目.txt"), 16, "没有.txt"),
        std::string(good).replace(good.find("字段=科目代码"), 19, "字段=科目级次"),
        std::string(good).replace(good.find("字段数=7"), 11, "字段数=0"),
    };
    for (const std::string& description : cases) {
        SCOPED_TRACE(description);
        ImportSubjectsFromText(description, &db);
        EXPECT_TRUE(Codes().empty());
    }
    ImportSubjectsFromText(good, &db);
    EXPECT_EQ(Codes(), (Strings{"1001"}));
}

}  // namespace
