// The standard interface as a user meets it: a rich year exported through the menu and imported into
// a new account set and back; damaged folders refused with the year file untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/zw_app.h"
#include "common/query_rows.h"
#include "common/temp_folder.h"
#include "core/number_text.h"
#include "fixtures/account_set.h"
#include "fixtures/started_program.h"
#include "ledger/interchange_data.h"
#include "platform/gbk.h"
#include "platform/scripted_prompt.h"
#include "res/menu_ids.h"
#include "shell/logon_fixture.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class ExchangeZwApp : public test::ScriptedLogOnProgram {
  public:
    // The module types are there before the first year file is made, as in the program.
    ExchangeZwApp() { RegisterModuleTypes(); }
    std::optional<std::string> folder;
    bool failReplace = false;

    void ReplaceYearFile(const std::string& built, const std::string& live) override {
        if (failReplace) throw std::runtime_error("磁盘已满");
        CZwApp::ReplaceYearFile(built, live);
    }

  protected:
    std::optional<std::string> ChooseInterchangeFolder() override { return folder; }
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A year of everything the interface carries: accounts on three levels, quantity accounts, two foreign
// accounts, rare characters, vouchers of three classes in four months, reviewed and not, credit lines
// with quantities and foreign amounts, months 1 and 2 closed.
void SeedRichYear(CDaoDatabase& db) {
    const auto sql = [&](const std::string& text) { db.execute(text, platform::dbFailOnError); };
    sql("Insert Into WBT(WNO,NA,HO) Values('0001','美元','')");
    sql("Insert Into WBT(WNO,NA,HO) Values('0002','日元','')");
    const char* accounts[][4] = {
        {"1001", "库存现金", "0", ""},     {"1002", "银行存款", "0", ""},
        {"1002-1", "工商银行", "0", ""},   {"1002-2", "美元户", "2", "0001"},
        {"1002-3", "日元户", "2", "0002"}, {"1403", "原材料", "0", ""},
        {"1403-1", "钢材", "0", ""},       {"1403-1-1", "螺纹钢䶮", "1", "吨"},
        {"1403-1-2", "𠀾线材", "1", "吨"}, {"2202", "应付账款", "0", ""},
        {"4001", "实收资本", "0", ""},     {"6001", "主营业务收入", "0", ""},
    };
    for (const auto& a : accounts)
        sql(std::string("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values('") + a[0] +
            "','" + a[1] + "'," + std::to_string(1 + std::count(a[0], a[0] + std::strlen(a[0]), '-')) +
            ",'0','" + a[2] + "','" + a[3] + "','0',0,0,'','','')");
    const auto opening = [&](const char* code, int f, const char* my, const char* nu) {
        sql(std::string("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('20060101','',0,"
                        "'年初余额','") +
            code + "'," + std::to_string(f) + "," + my + "," + nu + ",'4','01','102','0','0')");
    };
    opening("1001", 1, "5000", "0");
    opening("1002-1", 1, "100000", "0");
    opening("1002-2", 1, "6900", "1000");
    opening("1403-1-1", 1, "3000", "10");
    opening("4001", -1, "114900", "0");
    struct Line {
        const char* code;
        int f;
        const char* my;
        const char* nu;
        const char* summary;
    };
    const auto voucher = [&](const char* month, const char* cer, bool reviewed, std::vector<Line> lines) {
        const std::string date = std::string("2006") + month + "15";
        sql("Insert Into CerDir(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values('" + date + "','" + cer + "','102','" +
            (reviewed ? "103" : "") + "',2,'0','" + (reviewed ? "4" : "0") + "','" + month + "','0')");
        int rn = 1;
        for (const Line& l : lines)
            sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('" + date + "','" + cer +
                "'," + std::to_string(rn++) + ",'" + l.summary + "','" + l.code + "'," + std::to_string(l.f) +
                "," + l.my + "," + l.nu + ",'" + (reviewed ? "4" : "0") + "','" + month + "','102','0','0')");
    };
    voucher("01", "收01", true, {{"1002-1", 1, "1000", "0", "货款"}, {"6001", -1, "1000", "0", "货款"}});
    voucher("01", "付01", true,
            {{"1403-1-1", 1, "2000", "5", "购钢材"}, {"1002-1", -1, "2000", "0", "购钢材"}});
    voucher("01", "转01", true, {{"1002-2", 1, "690", "100", "收美元"}, {"2202", -1, "690", "0", "收美元"}});
    voucher("02", "付01", true, {{"2202", 1, "345", "0", "付美元"}, {"1002-2", -1, "345", "50", "付美元"}});
    voucher("02", "转01", true, {{"6001", 1, "1200", "0", "领料"}, {"1403-1-1", -1, "1200", "3", "领料"}});
    voucher("03", "收01", false,
            {{"1001", 1, "50.5", "0", "收''李''款𠀾"}, {"6001", -1, "50.5", "0", "收款"}});
    voucher("04", "转01", true, {{"1002-3", 1, "100", "1500", "日元"}, {"4001", -1, "100", "0", "日元"}});
    sql("Update SYSTAB Set NA='甲䶮公司',MM=2");
}

const Strings kDataFiles{"Format.int", "会计科目.txt", "货币.txt", "凭证.txt", "余额.txt"};

class InterchangeFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        SeedRichYear(source.db());
        ASSERT_TRUE(app.OpenSettingsDatabase(source.folder() + "/drov.PST"));
        LogOnTo(source, false);
    }

    void LogOnTo(test::AccountSet& set, bool relogon = true) {
        app.answers.push_back({set.yearFile(), "101", set.folder(), 0, 0});
        ASSERT_TRUE(app.LogOn(relogon));
        ASSERT_EQ(app.GetDataFile().GetFilePath(), set.yearFile());
    }
    void Export(const test::TempFolder& folder) {
        app.folder = folder.path();
        ASSERT_TRUE(app.ExecuteCommand(res::kCmdExportInterface));
    }
    // Imports after Yes; the log-on that follows a complete import opens the same file again.
    void Import(const std::string& folder) {
        app.folder = folder;
        prompt.clear();
        prompt.queueAnswer(platform::Answer::Yes);
        app.answers.push_back({app.GetDataFile().GetFilePath(), "101", source.folder(), 0, 0});
        app.ExecuteCommand(res::kCmdImportInterface);
    }
    // What the year file holds, as text.
    Strings YearRows(const std::string& file) {
        CDaoDatabase db(file);
        Strings rows;
        for (const char* sql : {"Select MM||NA From SysTab", "Select WNO||NA From Wbt Order By WNO",
                                "Select KNO||NA||FZ||FZN From Subt Order By KNO",
                                "Select TT||CER||T||OPP||OPN||PN||MK From CerDir Order By TT,CER",
                                "Select TT||CER||RN||MRY||KNO||F||MY||NU||MK From P0 Order By TT,CER,RN,KNO"})
            for (const std::string& row : test::ColumnValues(db, sql))
                rows.push_back(row);
        return rows;
    }

    platform::ScopedScriptedPrompt prompt;
    ExchangeZwApp app;
    logontest::ScopedHome home{app};
    test::AccountSet source{app, 2006};
    test::TempFolder exported{"exported"};
};

TEST_F(InterchangeFlow, ARichYearComesBackWholeIntoANewAccountSetAndItsFilesAreTheSame) {
    Export(exported);
    test::AccountSet target(app, 2006);
    LogOnTo(target);
    Import(exported.path());
    ASSERT_EQ(prompt.messages().size(), 1u) << prompt.lastText();  // the question alone
    ASSERT_EQ(app.GetDataFile().GetFilePath(), target.yearFile());
    EXPECT_EQ(YearRows(target.yearFile()), YearRows(source.yearFile()));

    // Exported again, the new account set writes the same files: balances, quantities, foreign
    // amounts and prices, closed months and calendar alike.
    test::TempFolder again("again");
    Export(again);
    for (const std::string& name : kDataFiles) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadBytes(again.file(name)), ReadBytes(exported.file(name)));
    }
}

TEST_F(InterchangeFlow, AFaultBetweenRebuildAndReplaceLeavesTheYearFileAsItWas) {
    Export(exported);
    const Strings before = YearRows(source.yearFile());
    app.failReplace = true;
    Import(exported.path());
    EXPECT_EQ(prompt.lastText(), "导入标准接口数据失败：磁盘已满");
    EXPECT_EQ(YearRows(source.yearFile()), before);
    EXPECT_EQ(app.GetDataFile().GetFilePath(), source.yearFile());
    EXPECT_FALSE(fs::exists(source.folder() + "/_kwImport"));
}

// One damage to the exported folder and what the user is told.
struct Damage {
    const char* label;
    const char* file;
    // The damage to the file's text (UTF-8, lines ending "\n") or else to its bytes; neither: no file.
    std::string (*edit)(const std::string& text);
    std::string (*bytes)(const std::string& gb18030);
    const char* message;
};

std::string LineEdited(const std::string& text, int line, int field, const std::string& value) {
    Strings lines = ledger::SplitAt(text, '\n');
    Strings fields = ledger::SplitAt(lines[static_cast<std::size_t>(line - 1)], '\t');
    fields[static_cast<std::size_t>(field)] = value;
    std::string joined;
    for (const std::string& f : fields)
        joined += (joined.empty() ? "" : "\t") + f;
    lines[static_cast<std::size_t>(line - 1)] = joined;
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    return out;
}

std::string LineRemoved(const std::string& text, int line) {
    std::size_t start = 0;
    for (int i = 1; i < line; ++i)
        start = text.find('\n', start) + 1;
    return text.substr(0, start) + text.substr(text.find('\n', start) + 1);
}

// 凭证.txt begins with 01 付01: line 1 its debit on 1403-1-1 (a quantity), line 2 its credit on
// 1002-1; line 9 is the first of 02 转01. The chart's codes are written with the structure 4,1,1.
const Damage kDamages[] = {
    {"vouchers cut inside a line", "凭证.txt", nullptr,
     [](const std::string& b) {
         std::size_t cut = 0;
         for (int i = 0; i < 8; ++i)
             cut = b.find("\r\n", cut) + 2;
         return b.substr(0, cut + 10);
     },
     "导入标准接口数据失败：数据文件“凭证.txt”第9行不完整（文件在行中结束），不能导入！"},
    {"the description cut inside a line", "Format.int", nullptr,
     [](const std::string& b) { return b.substr(0, b.find(platform::toGb18030("[货币]")) + 5); },
     "格式文件Format.int的最后一行不完整，不能导入！"},
    {"the description without its voucher sections", "Format.int", nullptr,
     [](const std::string& b) { return b.substr(0, b.find(platform::toGb18030("[凭证]"))); },
     "导入标准接口数据失败：格式文件中无[余额]段，不能导入！"},
    {"a debit raised by 10.00", "凭证.txt",
     [](const std::string& t) { return LineEdited(t, 1, 9, "2010.00"); }, nullptr,
     "导入标准接口数据失败：数据文件“凭证.txt”第1行起的凭证（01月份付01）借方合计2010.00与贷方合计2000."
     "00不等，不能导入！"},
    {"a voucher without its credit line", "凭证.txt", [](const std::string& t) { return LineRemoved(t, 2); },
     nullptr,
     "导入标准接口数据失败：数据文件“凭证.txt”第1行起的凭证（01月份付01）借方合计2000.00与贷方合计0."
     "00不等，不能导入！"},
    {"a summary holding a tab", "凭证.txt",
     [](const std::string& t) { return LineEdited(t, 2, 4, "货\t款"); }, nullptr,
     "导入标准接口数据失败：数据文件“凭证.txt”第2行有19个字段，应为18个，不能导入！"},
    {"a code missing from the chart", "凭证.txt",
     [](const std::string& t) { return LineEdited(t, 2, 5, "9999"); }, nullptr,
     "导入标准接口数据失败：数据文件“凭证.txt”第2行科目代码“9999”不在会计科目中，不能导入！"},
    {"a line on an account with sub-accounts", "凭证.txt",
     [](const std::string& t) { return LineEdited(t, 1, 5, "1002"); }, nullptr,
     "导入标准接口数据失败：数据文件“凭证.txt”第1行科目“1002”有下级科目，凭证不能记在它上面，不能导入！"},
    {"a day that does not exist", "凭证.txt",
     [](const std::string& t) { return LineEdited(t, 2, 1, "20241345"); }, nullptr,
     "导入标准接口数据失败：数据文件“凭证.txt”第2行凭证日期“20241345”不是01月份内的日期，不能导入！"},
    {"an amount of twenty digits", "凭证.txt",
     [](const std::string& t) { return LineEdited(t, 2, 10, "1e20"); }, nullptr,
     "导入标准接口数据失败：数据文件“凭证.txt”第2行贷方金额“1e20”不是14位整数、2位小数以内的数，不能导入！"},
    {"an unknown currency", "凭证.txt", [](const std::string& t) { return LineEdited(t, 2, 6, "0009"); },
     nullptr, "导入标准接口数据失败：数据文件“凭证.txt”第2行货币代码“0009”不在货币中，不能导入！"},
    {"the chart in UTF-8", "会计科目.txt", nullptr,
     [](const std::string& b) { return platform::fromGb18030(b); },
     "导入标准接口数据失败：数据文件“会计科目.txt”是UTF-8编码的文本，应为GB18030编码，不能导入！"},
    {"a byte no encoding holds", "货币.txt", nullptr, [](const std::string& b) { return b + "\xFF\r\n"; },
     "导入标准接口数据失败：数据文件“货币.txt”第3行含有GB18030编码以外的字节，不能导入！"},
    {"a balance on an unknown account", "余额.txt",
     [](const std::string& t) { return LineEdited(t, 1, 2, "9999"); }, nullptr,
     "导入标准接口数据失败：数据文件“余额.txt”第1行科目代码“9999”不在会计科目中，不能导入！"},
    {"an account of an unknown currency", "会计科目.txt",
     [](const std::string& t) { return t + "10024\t2\t欧元户\t资产\t借\t\t0007\n"; }, nullptr,
     "导入标准接口数据失败：数据文件“会计科目.txt”第13行币别“0007”不在货币中，不能导入！"},
    {"an account whose parent is missing", "会计科目.txt",
     [](const std::string& t) { return LineRemoved(t, 7); }, nullptr,
     "导入标准接口数据失败：数据文件“会计科目.txt”第7行科目“1403-1-1”的上级科目不在文件中，不能导入！"},
    {"no chart file", "会计科目.txt", nullptr, nullptr,
     "导入标准接口数据失败：数据文件“会计科目.txt”不存在或不能读，不能导入！"},
};

TEST_F(InterchangeFlow, DamagedFoldersAreRefusedNamingFileAndLineAndTheYearStaysAsItWas) {
    Export(exported);
    const Strings before = YearRows(source.yearFile());
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.label);
        test::TempFolder damaged("damaged");
        for (const std::string& name : kDataFiles)
            fs::copy_file(exported.file(name), damaged.file(name));
        const std::string path = damaged.file(d.file);
        const std::string bytes = ReadBytes(path);
        if (d.edit) {
            const std::string text = StrReplace(platform::fromGb18030(bytes), "\r\n", "\n");
            WriteBytes(path, platform::toGb18030(StrReplace(d.edit(text), "\n", "\r\n")));
        } else if (d.bytes) {
            WriteBytes(path, d.bytes(bytes));
        } else {
            fs::remove(path);
        }
        Import(damaged.path());
        EXPECT_EQ(prompt.lastText(), d.message);
        EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Stop);
        EXPECT_EQ(YearRows(source.yearFile()), before);
        EXPECT_EQ(app.GetDataFile().GetFilePath(), source.yearFile());
        app.answers.clear();
    }
}

}  // namespace
