// The standard interface as a user meets it: a rich year exported through the menu and imported into
// a new account set and back; damaged folders refused with the year file untouched.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/zw_app.h"
#include "common/file_size_limit.h"
#include "common/query_rows.h"
#include "common/temp_folder.h"
#include "core/code_moves.h"
#include "core/fixed_text.h"
#include "core/number_text.h"
#include "core/year_file_identity.h"
#include "fixtures/account_set.h"
#include "fixtures/started_program.h"
#include "forms/acc_calc.h"
#include "interchange_fixture.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/interchange_data.h"
#include "ledger/month_closing.h"
#include "ledger/opening_balance.h"
#include "platform/gbk.h"
#include "platform/scripted_prompt.h"
#include "platform/sha256.h"
#include "reports/kwbb_data.h"
#include "reports/report_file_code_refs.h"
#include "reports/sized_sheet.h"
#include "res/menu_ids.h"
#include "shell/interchange_file.h"
#include "shell/logon_fixture.h"

namespace {

using namespace exchange_test;

// The description without the record of 凭证.txt, whose numbers an import changes.
std::string WithoutVoucherRecord(const std::string& gb18030) {
    std::string out;
    for (const std::string& line : ledger::SplitAt(platform::fromGb18030(gb18030), '\n'))
        if (!line.starts_with("内容=凭证.txt,")) out += line + "\n";
    return out;
}

// The voucher file with the numbers the import gives.
std::string RenumberedVoucherFile(const std::string& gb18030) {
    std::string out;
    for (const std::string& line : ledger::SplitAt(platform::fromGb18030(gb18030), '\n')) {
        if (line.empty()) continue;
        Strings fields = ledger::SplitAt(line, '\t');
        for (const auto& [from, to] : kNumbered)
            if (fields[0] + fields[3] == from) fields[3] = std::string(to).substr(2);
        std::string joined;
        for (const std::string& f : fields)
            joined += (joined.empty() ? "" : "\t") + f;
        out += joined + "\n";
    }
    return platform::toGb18030(out);
}

TEST_F(InterchangeFlow, ARichYearComesBackWholeIntoANewAccountSetAndItsFilesAreTheSame) {
    Export(exported);
    test::AccountSet target(app, 2006);
    LogOnTo(target);
    Import(exported.path());
    ASSERT_EQ(prompt.messages().size(), 2u) << prompt.lastText();  // the question, then what is not carried
    ASSERT_EQ(app.GetDataFile().GetFilePath(), target.yearFile());
    // Everything comes back; the vouchers are numbered for a year without voucher classes.
    EXPECT_EQ(Renumbered(YearRows(target.yearFile())), Renumbered(YearRows(source.yearFile())));
    // The draft is a draft again: unreviewed, unbalanced as it was stored.
    EXPECT_EQ(
        test::JoinedRows(*app.GetYearDatabase(), "Select CER,MK,OPN From CerDir Where TT='03' Order By CER"),
        (Strings{"0001|0|", "0002|0|"}));

    // Exported again, the new account set writes the same files: balances, quantities, foreign
    // amounts and prices, closed months and calendar alike.
    test::TempFolder again("again");
    Export(again);
    for (const std::string& name : kDataFiles) {
        SCOPED_TRACE(name);
        const std::string before = ReadBytes(exported.file(name));
        if (name == "Format.int")
            EXPECT_EQ(WithoutVoucherRecord(ReadBytes(again.file(name))), WithoutVoucherRecord(before));
        else
            EXPECT_EQ(ReadBytes(again.file(name)),
                      name == "凭证.txt" ? RenumberedVoucherFile(before) : before);
    }
}

// 1001 → 1009 is carried into a report file, then an export made before it is imported: the import says
// which formulas name codes the imported year lacks; the file keeps its codes (the export tells nothing
// of which changes it was made before) and the year its record of the file's change.
TEST_F(InterchangeFlow, AnImportFromBeforeARenameNamesTheReportFormulasWhoseCodesItLacks) {
    const std::string report = source.folder() + "/bb/1.KVZ";
    fs::create_directories(source.folder() + "/bb");
    CKwbbData sheet = test::SizedSheet(2, 2);
    sheet.aCells[0] = "\x01yjm(1001,12)";
    sheet.aCells[1] = "\x01yjm(1002-1,12)";
    ASSERT_TRUE(sheet.SaveFile(report));
    const auto figure = [&](const std::string& formula) {
        CCaculateChild calc;
        calc.m_VarTable.SetDefaults(&app);
        std::string value;
        int type = 0;
        return calc.Calculate(formula, value, type) ? value : "error";
    };
    const std::string bank = figure("yjm(1002-1,12)");
    Export(exported);
    prompt.queueAnswer(platform::Answer::Yes);
    CZwSubtEdit edit(CZwSubt::ledgerMode, app.GetYearDatabase());
    CZwSubtEditInput input;
    input.sLevel = "1009";
    input.sName = "库存现金";
    std::string code;
    bool focus = false;
    ASSERT_TRUE(edit.SaveChanged("1001", input, code, focus));
    CKwbbData renamed;
    ASSERT_TRUE(renamed.LoadFile(report));
    EXPECT_EQ(renamed.aCells[0], "\x01yjm(1009,12)");

    Import(exported.path());
    std::string told;
    for (const platform::Message& message : prompt.messages())
        told += message.text + "\n";
    EXPECT_NE(
        told.find("报表文件不随导入修改。导入的数据中没有下列报表文件的公式写着的代码，请打开报表修改公式：\n"
                  "报表文件“bb/1.KVZ” A1的取数公式：科目“1009”不存在\n"),
        std::string::npos)
        << told;
    CKwbbData imported;
    ASSERT_TRUE(imported.LoadFile(report));
    EXPECT_EQ(imported.aCells, renamed.aCells);
    EXPECT_EQ(figure("yjm(1002-1,12)"), bank);
    // The record keeps the file as the rename wrote it, at the change the year took last.
    const auto mark = report_files::MarkOf(report);
    ASSERT_TRUE(mark);
    EXPECT_EQ(GetSqlLong(app.GetYearDatabase(), "Select Count(*) From bbCodeMark Where sMark='" + *mark +
                                                    "' And sNode=(Select sHead From bbCodeHead)"),
              1);
}

// The year's own folder always comes back, whole: openings that do not balance (as 年初科目余额 stores
// them and 年末转账 makes them) included.
TEST_F(InterchangeFlow, AYearWhoseOpeningsDoNotBalanceComesBack) {
    ASSERT_TRUE(CZwOpening(CZwSubt::ledgerMode).Save("1001", 1, 0, 6000, app.GetYearDatabase()));
    Export(exported);
    test::AccountSet target(app, 2006);
    LogOnTo(target);
    Import(exported.path());
    ASSERT_EQ(prompt.messages().size(), 2u) << prompt.lastText();
    ASSERT_EQ(app.GetDataFile().GetFilePath(), target.yearFile());
    EXPECT_EQ(test::JoinedRows(*app.GetYearDatabase(), "Select F,MY From P0 Where KNO='1001' And CER=''"),
              Strings{"1|6000.0"});
    EXPECT_EQ(prompt.lastText(),
              std::string("标准接口数据已导入。\n\n导入的年初余额借贷不平：借方合计115900.00，"
                          "贷方合计114900.00，请在“年初科目余额”中核对。\n\n") +
                  kNotCarriedText);
    // Exported again, the imported year writes the same balances and vouchers.
    test::TempFolder again("again");
    Export(again);
    EXPECT_EQ(ReadBytes(again.file("余额.txt")), ReadBytes(exported.file("余额.txt")));
    EXPECT_EQ(ReadBytes(again.file("凭证.txt")), RenumberedVoucherFile(ReadBytes(exported.file("凭证.txt"))));
}

// A full disk (the files limited in size) while the export writes: told naming the file, and the
// earlier export in the folder stays as it was, every file of it; nothing of the new one is left.
TEST_F(InterchangeFlow, AnExportOntoAFullDiskIsToldAndLeavesTheEarlierExportWhole) {
    Export(exported);
    std::vector<std::string> earlier;
    for (const std::string& name : kDataFiles)
        earlier.push_back(ReadBytes(exported.file(name)));
    app.GetYearDatabase()->execute("Update P0 Set MY=MY*1000", platform::dbFailOnError);
    {
        const test::FileSizeLimit full(4096);  // 余额.txt is larger
        prompt.clear();
        app.ExecuteCommand(res::kCmdExportInterface);
    }
    EXPECT_EQ(prompt.lastText(),
              "导出标准接口数据失败：写文件“" + exported.file("余额.txt") +
                  "”时磁盘已满（或文件已达到容许的大小），文件没有写成！\n文件夹中原有的标准"
                  "接口数据没有改动。");
    EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Stop);
    for (std::size_t i = 0; i < kDataFiles.size(); ++i)
        EXPECT_EQ(ReadBytes(exported.file(kDataFiles[i])), earlier[i]) << kDataFiles[i];
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(exported.path()))
        ++entries;
    EXPECT_EQ(entries, kDataFiles.size());
}

// Months closed in a year with voucher classes close again in the imported year, which has none.
TEST_F(InterchangeFlow, EveryMonthItsSourceClosedClosesInTheImportedYear) {
    Export(exported);
    test::AccountSet target(app, 2006);
    LogOnTo(target);
    Import(exported.path());
    CDaoDatabase& db = *app.GetYearDatabase();
    ASSERT_EQ(GetSqlLong(&db, "Select MM From SysTab"), 2);
    for (const char* month : {"01", "02", "04"}) {
        SCOPED_TRACE(month);
        EXPECT_EQ(FindClosingObstacle(month, &db), "");
    }
}

// An import into the year file it was exported from leaves it this set's year file: the identity the
// files it marked know it by stays.
TEST_F(InterchangeFlow, AnImportIntoTheSameYearFileKeepsItsIdentity) {
    {
        platform::Transaction work(source.db());
        MadeYearFileIdentity(source.db());
        work.commit();
    }
    const std::string identity = YearFileIdentity(source.db());
    ASSERT_FALSE(identity.empty());
    Export(exported);
    Import(exported.path());
    EXPECT_EQ(YearFileIdentity(*app.GetYearDatabase()), identity);
}

// The imported year's steps of the code changes go on from the live file's, the import one step more:
// a code typed before it is refused at its save, one typed after follows the changes as ever.
TEST_F(InterchangeFlow, AnImportIsAStepNoCodeTypedBeforeItIsFollowedAcross) {
    Export(exported);
    {
        platform::Transaction work(source.db());
        code_moves::Note(&source.db(),
                         {{code_refs::CodeKind::account, "1002-1", "1002-9", code_refs::Match::subtree}});
        code_moves::Note(&source.db(),
                         {{code_refs::CodeKind::account, "1002-2", "1002-1", code_refs::Match::subtree}});
        work.commit();
    }
    Import(exported.path());
    CDaoDatabase* db = app.GetYearDatabase();
    ASSERT_EQ(code_moves::Latest(db), 3) << prompt.lastText();
    const code_moves::Since since(db, 2);
    EXPECT_TRUE(since.Replaced(2));
    EXPECT_EQ(since.Follow(code_refs::CodeKind::account, "1002-1", 2), std::string());
    EXPECT_EQ(since.Follow(code_refs::CodeKind::account, "1002-1", 3), std::nullopt);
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

// Another copy of the program entering vouchers in a loop until `stop` exists: a process of its own with
// the program's own connection (its functions and collations). A save refused because an import replaced
// the file is answered as the program answers it: log on again (a new connection) and go on. Exits 0
// when it saved at least one voucher and was told of at least one replacement.
[[noreturn]] void EnterVouchersUntil(const std::string& yearFile, const std::string& stop) {
    int entered = 0, told = 0;
    auto db = std::make_unique<CDaoDatabase>(yearFile);
    for (int n = 1; !fs::exists(stop); ++n) {
        const std::string cer = std::to_string(1000 + n % 9000);
        try {
            platform::Transaction work(*db);
            db->execute(
                "Insert Into CerDir(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values('20060520',?,'101','',0,'0','0',"
                "'05','0')",
                {std::string_view(cer)});
            for (const auto& [rn, account, f] : {std::tuple{1, "1001", 1}, std::tuple{2, "6001", -1}})
                db->execute(
                    "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('20060520',?,?,'录入',"
                    "?,?,10,0,'0','05','101','0','0')",
                    {std::string_view(cer), std::int64_t{rn}, std::string_view(account), std::int64_t{f}});
            work.commit();
            ++entered;
        } catch (const platform::SqlError& error) {
            if (std::string_view(error.what()).find("已被导入的标准接口数据替换") != std::string_view::npos) {
                ++told;
                db = std::make_unique<CDaoDatabase>(yearFile);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    db.reset();
    std::_Exit(entered > 0 && told > 0 ? 0 : 1);
}

// Another program enters vouchers in a loop on the year file while this one imports twenty times: after
// each import the file passes the engine's integrity check and every voucher has its lines, and the
// other program's saves after an import are told that the file was replaced.
TEST_F(InterchangeFlow, ImportsBesideAProgramEnteringVouchersLeaveAWholeYearFile) {
    Export(exported);
    const std::string stop = exported.file("stop");
    const pid_t other = fork();
    if (other == 0) EnterVouchersUntil(source.yearFile(), stop);
    ASSERT_GT(other, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        Import(exported.path());
        app.answers.clear();
        CDaoDatabase check(source.yearFile());
        EXPECT_EQ(test::ColumnValues(check, "PRAGMA integrity_check"), Strings{"ok"});
        EXPECT_EQ(GetSqlLong(&check,
                             "Select Count(*) From CerDir h Where Not Exists (Select 1 From P0 l Where "
                             "l.TT=h.TT And l.CER=h.CER)"),
                  0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ofstream(stop) << "stop";
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// This program's description without the record its first line promises.
constexpr const char* kCutOwnDescription =
    "格式文件第一行的“文件校验=末尾”说明它由本程序导出、末尾有[文件校验]"
    "段，却没有这一段：格式文件不完整（可能"
    "被截断），不能导入！请重新导出。若是有意删去了这一段，请把第一行也删去后再导入。";

// One damage to the exported folder and what the user is told.
struct Damage {
    const char* label;
    const char* file;
    // The damage to the file's text (UTF-8, lines ending "\n") or else to its bytes; neither: no file.
    std::string (*edit)(const std::string& text);
    std::string (*bytes)(const std::string& gb18030);
    const char* message;
};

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
    // This program's description that lost its end lost its record with it.
    {"the description cut inside a line", "Format.int", nullptr,
     [](const std::string& b) { return b.substr(0, b.find(platform::toGb18030("[货币]")) + 5); },
     kCutOwnDescription},
    // Another program's description that lost its end lacks sections whose files are there.
    {"another program's description without its voucher sections", "Format.int", nullptr,
     [](const std::string& b) {
         const std::string other = AsAnotherProgramWrote(b);
         return other.substr(0, other.find(platform::toGb18030("[凭证]")));
     },
     "导入标准接口数据失败：格式文件中无[余额]段，文件夹中却有数据文件“余额.txt”：格式文件可能不完整，不能"
     "导入！"},
    {"the description cut at a line end inside the balances' fields", "Format.int", nullptr,
     [](const std::string& b) {
         const std::string field = platform::toGb18030("字段=本位币期初借方余额,17,2\r\n");
         return b.substr(0, b.find(field) + field.size());
     },
     kCutOwnDescription},
    // Deleting the record alone, as earlier versions advised, leaves the mark that promises it.
    {"the record deleted, the mark kept", "Format.int", nullptr,
     [](const std::string& b) { return WithoutRecord(b); }, kCutOwnDescription},
    {"the description's record cut at a line end", "Format.int", nullptr,
     [](const std::string& b) { return b.substr(0, b.rfind(platform::toGb18030("内容="))); },
     "导入标准接口数据失败：格式文件的[文件校验]段不完整，格式文件可能被截断或改动，不能导入！"},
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
    {"a code longer than the structure", "凭证.txt",
     [](const std::string& t) { return LineEdited(t, 2, 5, "1002100"); }, nullptr,
     "导入标准接口数据失败：数据文件“凭证.txt”第2行科目代码“1002100”有7位，超出科目结构“4,1,1”的6位，不能"
     "导入！"},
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
    // Each file whole and well formed, but the folder contradicts itself.
    {"vouchers cut at a voucher boundary", "凭证.txt", [](const std::string& t) { return FirstLines(t, 6); },
     nullptr,
     "导入标准接口数据失败：数据文件“余额.txt”第14行科目“1002”02月份的本期贷方发生额为345.00，与数据文件"
     "“凭证.txt”中已过账凭证的合计0.00不符，不能导入！"},
    {"vouchers emptied", "凭证.txt", [](const std::string&) { return std::string(); }, nullptr,
     "导入标准接口数据失败：数据文件“余额.txt”第13行科目“1002”01月份的本期借方发生额为1690.00，与数据文件"
     "“凭证.txt”中已过账凭证的合计0.00不符，不能导入！"},
    {"vouchers held twice", "凭证.txt", [](const std::string& t) { return t + t; }, nullptr,
     "导入标准接口数据失败：数据文件“余额.txt”第13行科目“1002”01月份的本期借方发生额为1690.00，与数据文件"
     "“凭证.txt”中已过账凭证的合计3380.00不符，不能导入！"},
    {"one voucher's lines repeated", "凭证.txt", [](const std::string& t) { return FirstLines(t, 2) + t; },
     nullptr,
     "导入标准接口数据失败：数据文件“余额.txt”第13行科目“1002”01月份的本期贷方发生额为2000.00，与数据文件"
     "“凭证.txt”中已过账凭证的合计4000.00不符，不能导入！"},
    {"an opening its closing does not follow", "余额.txt",
     [](const std::string& t) { return LineEdited(t, 1, 17, "5100.000000"); }, nullptr,
     "导入标准接口数据失败：数据文件“余额.txt”第1行科目“1001”01月份的期末余额为借方5000.00，按期初余额和"
     "本期发生额应为借方5100.00，不能导入！"},
    // Line 5 of 凭证.txt is 01 转01's debit of 1002-2 (100 dollars); line 37 of 余额.txt is 1002-2's month 1,
    // line 85 1403-1-1's.
    {"a foreign amount doubled", "凭证.txt",
     [](const std::string& t) { return LineEdited(t, 5, 8, "200.000000"); }, nullptr,
     "导入标准接口数据失败：数据文件“余额.txt”第37行科目“1002-2”01月份的原币本期借方发生额为100，与数据文件"
     "“凭证.txt”中已过账凭证的合计200不符，不能导入！"},
    {"a quantity doubled", "凭证.txt", [](const std::string& t) { return LineEdited(t, 1, 11, "10.000000"); },
     nullptr,
     "导入标准接口数据失败：数据文件“余额.txt”第85行科目“1403-1-1”01月份的本期借方数量为5，与数据文件"
     "“凭证.txt”中已过账凭证的合计10不符，不能导入！"},
    {"a foreign closing that does not follow", "余额.txt",
     [](const std::string& t) { return LineEdited(t, 38, 10, "1.000000"); }, nullptr,
     "导入标准接口数据失败：数据文件“余额.txt”第38行科目“1002-2”02月份的原币期末余额为1，按期初余额和本期"
     "发生额应为1050，不能导入！"},
    // Lines 11 and 12 are the draft 03 收01; the description closes month 3 as well.
    {"a draft in a month the description closes", "Format.int",
     [](const std::string& t) {
         return StrReplace(t, "期间=3,20060301,20060331,0", "期间=3,20060301,20060331,1");
     },
     nullptr,
     "导入标准接口数据失败：数据文件“凭证.txt”第11行起的凭证（03月份收01）未过账，格式文件中03月份却已结账，"
     "不能导入！"},
    {"a closing that does not follow", "余额.txt",
     [](const std::string& t) { return LineEdited(t, 2, 11, "5001.000000"); }, nullptr,
     "导入标准接口数据失败：数据文件“余额.txt”第2行科目“1001”02月份的期末余额为借方5001.00，按期初余额和"
     "本期发生额应为借方5000.00，不能导入！"},
    {"the calendar of another year", "Format.int",
     [](const std::string& t) { return StrReplace(t, "期间=2,2006", "期间=2,2005"); }, nullptr,
     "格式文件中第2期的日期不在2006年度内，会计月历与会计年度不符，不能导入!"},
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

// Drafts are in no balance: a voucher file cut, or with a line repeated, among them is told by the
// record the description keeps of each data file. 凭证.txt's lines 11 and 12 are the draft 03 收01,
// line 13 the draft 03 转01.
TEST_F(InterchangeFlow, DraftsCutOffOrRepeatedAreRefusedByTheDescriptionsRecord) {
    Export(exported);
    const Strings before = YearRows(source.yearFile());
    const auto text = [&](const char* name) {
        return StrReplace(platform::fromGb18030(ReadBytes(exported.file(name))), "\r\n", "\n");
    };
    const std::string vouchers = text("凭证.txt");
    const std::tuple<const char*, const char*, std::string> damages[] = {
        {"the newest draft cut off at a line boundary", "凭证.txt", LineRemoved(vouchers, 13)},
        {"a draft back with one line", "凭证.txt", LineRemoved(vouchers, 12)},
        {"a draft's line repeated", "凭证.txt",
         FirstLines(vouchers, 13) + ledger::SplitAt(vouchers, '\n')[12] + "\n" +
             vouchers.substr(FirstLines(vouchers, 13).size())},
    };
    for (const auto& [label, file, damaged] : damages) {
        SCOPED_TRACE(label);
        test::TempFolder folder("damaged");
        for (const std::string& name : kDataFiles)
            fs::copy_file(exported.file(name), folder.file(name));
        const std::string recorded = ReadBytes(exported.file(file));
        const std::string bytes = platform::toGb18030(StrReplace(damaged, "\n", "\r\n"));
        WriteBytes(folder.file(file), bytes);
        Import(folder.path());
        // Lines and bytes as the import reads them: without their line ends.
        const auto lines = [](const std::string& b) { return std::ranges::count(b, '\n'); };
        const auto measure = [&](const std::string& b) {
            return std::to_string(lines(b)) + "行" +
                   std::to_string(static_cast<long>(b.size()) - 2 * lines(b)) + "字节（不计换行符）";
        };
        EXPECT_EQ(prompt.lastText(),
                  "导入标准接口数据失败：数据文件“" + std::string(file) + "”与格式文件中记下的不符（记下" +
                      measure(recorded) + "，现有" + measure(bytes) +
                      "），文件不完整或已被改动，不能导入！若是有意改动了数据文件，请删去格式"
                      "文件第一行的“文件校验=末尾”和末尾的[文件校验]段后再导入。");
        EXPECT_EQ(YearRows(source.yearFile()), before);
        EXPECT_EQ(app.GetDataFile().GetFilePath(), source.yearFile());
        app.answers.clear();
    }
}

// ---- Folders that differ from the program's own export in what the import does not care about, or
// that another program wrote: each made from the rich year's export, judged by the imported year.

// The record as exports before the content measure wrote it: bytes, line feeds and the bytes' digest.
std::string ByteRecord(const test::TempFolder& folder) {
    std::string record = "[文件校验]\r\n文件数=4\r\n";
    for (const std::string& name : kDataFiles) {
        if (name == "Format.int") continue;
        const std::string bytes = ReadBytes(folder.file(name));
        record += "文件=" + name + "," + std::to_string(std::ranges::count(bytes, '\n')) + "," +
                  std::to_string(bytes.size()) + "," + platform::Sha256Hex(bytes) + "\r\n";
    }
    return platform::toGb18030(record);
}

// Line ends converted (a share or a program that writes LF only): the record still proves the folder
// whole, and the year comes back as it was; a figure changed in such a folder is still refused.
TEST_F(InterchangeFolders, LineEndsConvertedPassTheRecordAndAChangedTextDoesNot) {
    for (const std::string& name : kDataFiles)
        Edit(name, [](const std::string& b) { return StrReplace(b, "\r\n", "\n"); });
    ASSERT_EQ(ImportIntoNewSet().size(), 2u) << prompt.lastText();
    EXPECT_EQ(Renumbered(YearRows(target.yearFile())), Renumbered(YearRows(source.yearFile())));

    // A summary the agreement of the files cannot see: only the record tells it.
    Edit("凭证.txt", [](const std::string& b) {
        return StrReplace(b, platform::toGb18030("购钢材"), platform::toGb18030("购铜材"));
    });
    const Strings before = YearRows(target.yearFile());
    app.answers.clear();
    Import(folder.path());
    EXPECT_NE(prompt.lastText().find("数据文件“凭证.txt”与格式文件中记下的不符"), std::string::npos)
        << prompt.lastText();
    EXPECT_EQ(YearRows(target.yearFile()), before);

    // The advice followed to the letter: the folder is read as any other writer's, and comes in.
    const std::string advice = "请删去格式文件第一行的“文件校验=末尾”和末尾的[文件校验]段后再导入。";
    EXPECT_TRUE(prompt.lastText().ends_with(advice)) << prompt.lastText();
    Edit("Format.int", WithoutMarkAndRecord);
    app.answers.clear();
    Import(folder.path());
    ASSERT_EQ(prompt.messages().size(), 2u) << prompt.lastText();
    EXPECT_EQ(test::JoinedRows(*app.GetYearDatabase(),
                               "Select Distinct MRY From P0 Where KNO='1403-1-1' "
                               "And CER<>'' And MRY Like '购*'"),
              Strings{"购铜材"});
}

// The program's own folder re-saved by an editor that writes the GB18030 signature at each file's start:
// the reader drops it, and so does the record's measure; a figure changed behind it is still refused.
TEST_F(InterchangeFolders, AnEditorsSignatureAtEachFilesStartPassesTheRecord) {
    const std::string signature = "\x84\x31\x95\x33";
    for (const std::string& name : kDataFiles)
        Edit(name, [&](const std::string& b) { return signature + b; });
    ASSERT_EQ(ImportIntoNewSet().size(), 2u) << prompt.lastText();
    EXPECT_EQ(Renumbered(YearRows(target.yearFile())), Renumbered(YearRows(source.yearFile())));

    Edit("货币.txt", [](const std::string& b) {
        return StrReplace(b, platform::toGb18030("美元"), platform::toGb18030("英镑"));
    });
    app.answers.clear();
    Import(folder.path());
    EXPECT_NE(prompt.lastText().find("数据文件“货币.txt”与格式文件中记下的不符"), std::string::npos)
        << prompt.lastText();
}

// An export the program made before the content measure: its byte record still proves it whole; with
// its line ends converted it is refused in words that say why and what to do.
TEST_F(InterchangeFolders, AnOlderExportsByteRecordIsStillHonoured) {
    Edit("Format.int", [&](const std::string& b) { return WithoutRecord(b) + ByteRecord(folder); });
    ASSERT_EQ(ImportIntoNewSet().size(), 2u) << prompt.lastText();
    EXPECT_EQ(Renumbered(YearRows(target.yearFile())), Renumbered(YearRows(source.yearFile())));

    Edit("货币.txt", [](const std::string& b) { return StrReplace(b, "\r\n", "\n"); });
    app.answers.clear();
    Import(folder.path());
    EXPECT_NE(prompt.lastText().find("数据文件“货币.txt”与格式文件中记下的不符（记下2行"), std::string::npos)
        << prompt.lastText();
    EXPECT_NE(
        prompt.lastText().find("此格式文件由较早的版本导出，按字节核对：数据文件的换行符被转换过也会不符"),
        std::string::npos);
}

// Another program's folder without the record that writes only month 1 of each account, the only lines
// the import takes openings from: the year comes back whole; one whose month-1 openings contradict each
// other is still refused.
TEST_F(InterchangeFolders, BalancesOfMonthOneAloneAreEnough) {
    Edit("Format.int", AsAnotherProgramWrote);
    Edit("余额.txt", MonthOneLines);
    ASSERT_EQ(ImportIntoNewSet().size(), 2u) << prompt.lastText();
    EXPECT_EQ(Renumbered(YearRows(target.yearFile())), Renumbered(YearRows(source.yearFile())));

    // Line 2 is 1002's month 1: its opening is no longer its sub-accounts'.
    Edit("余额.txt",
         [](const std::string& b) { return Gb18030Lines(LineEdited(Utf8Lines(b), 2, 17, "107000.000000")); });
    app.answers.clear();
    Import(folder.path());
    EXPECT_EQ(
        prompt.lastText(),
        "导入标准接口数据失败：数据文件“余额.txt”第2行科目“1002”01月份的期初余额为借方107000.00，与明细科目的"
        "年初余额借方106900.00不符，不能导入！");
    // Vouchers that lost 01 收01 (lines 3 and 4) beside month-1 lines that fill January's amounts
    // incurred: the readers take the openings alone, so the folder comes in and the summary tells the
    // first difference, how many there are, and which month's vouchers of which accounts may be missing
    // (1002 differs by 1002-1's lines).
    fs::copy_file(exported.file("余额.txt"), folder.file("余额.txt"), fs::copy_options::overwrite_existing);
    Edit("余额.txt", MonthOneLines);
    Edit("凭证.txt",
         [](const std::string& b) { return Gb18030Lines(LineRemoved(LineRemoved(Utf8Lines(b), 3), 3)); });
    app.answers.clear();
    Import(folder.path());
    ASSERT_EQ(prompt.messages().size(), 2u) << prompt.lastText();
    EXPECT_TRUE(prompt.lastText().starts_with(
        "标准接口数据已导入。\n\n数据文件“余额.txt”第2行科目“1002”01月份的本期借方发生额为1690.00，与数据文件"
        "“凭证.txt”中已过账凭证的合计690."
        "00不符（共6处不符）：只有1月余额的文件只导入期初余额，发生额和期末余额"
        "按凭证计算。文件夹中可能缺少凭证，请核对01月份科目“1002-1”、“6001”的凭证。\n\n"))
        << prompt.lastText();
}

// Another program's balance file with a quantity on the dollar account 1002-2 (line 37, month 1): the
// account is kept in dollars, and opens with its 1000 dollars, not with the quantity.
TEST_F(InterchangeFolders, AForeignOpeningTakesTheForeignColumnWhateverTheQuantitySays) {
    Edit("Format.int", AsAnotherProgramWrote);
    Edit("余额.txt",
         [](const std::string& b) { return Gb18030Lines(LineEdited(Utf8Lines(b), 37, 18, "5.000000")); });
    ASSERT_EQ(ImportIntoNewSet().size(), 2u) << prompt.lastText();
    EXPECT_EQ(
        test::JoinedRows(*app.GetYearDatabase(), "Select F,MY,NU From P0 Where KNO='1002-2' And CER=''"),
        Strings{"1|6900.0|1000.0"});
}

// The chart's currency emptied for the dollar account (line 4 of 会计科目.txt) while its lines keep
// their dollars: refused, naming the first such line, and the year stays as it was.
TEST_F(InterchangeFolders, AnAccountWhoseCurrencyIsEmptiedWhileItsLinesKeepForeignAmountsIsRefused) {
    Edit("Format.int", AsAnotherProgramWrote);
    Edit("会计科目.txt",
         [](const std::string& b) { return Gb18030Lines(LineEdited(Utf8Lines(b), 4, 6, "")); });
    LogOnTo(target);
    const Strings before = YearRows(target.yearFile());
    Import(folder.path());
    EXPECT_EQ(
        prompt.lastText(),
        "导入标准接口数据失败：数据文件“余额.txt”第37行科目“1002-2”在会计科目中没有币别，却有货币“0001”的原"
        "币金额，不能导入！");
    EXPECT_EQ(YearRows(target.yearFile()), before);
}

// ---- Folders the format describes, as other programs write them: each taken as it stands, judged by
// the imported year's tables; and balances that lost lines, never taken as if whole.

// The data file (GB18030, CR LF) with another program's total line after each run of lines whose field
// `key` reads the same (a month of 凭证.txt, an account of 余额.txt): `total` makes it from the run's
// first line and the sums of the two fields given.
std::string WithTotals(const std::string& gb18030, std::size_t key,
                       std::pair<std::size_t, std::size_t> summed,
                       std::string (*total)(const Strings& first, const std::string& a,
                                            const std::string& b)) {
    std::string out;
    Strings run;
    double a = 0, b = 0;
    const auto close = [&] {
        if (run.empty()) return;
        out += total(run, FixedText(a, 2), FixedText(b, 2)) + "\n";
        run.clear();
        a = b = 0;
    };
    for (const std::string& line : ledger::SplitAt(Utf8Lines(gb18030), '\n')) {
        if (line.empty()) continue;
        const Strings fields = ledger::SplitAt(line, '\t');
        if (!run.empty() && run[key] != fields[key]) close();
        if (run.empty()) run = fields;
        a += TextToDouble(fields[summed.first]);
        b += TextToDouble(fields[summed.second]);
        out += line + "\n";
    }
    close();
    return Gb18030Lines(out);
}

// A line of the voucher file's 18 fields, or of the balance file's 22, from the fields given by index.
std::string TotalLine(std::size_t count, std::initializer_list<std::pair<std::size_t, std::string>> given) {
    Strings fields(count);
    for (const auto& [index, value] : given)
        fields[index] = value;
    std::string joined;
    for (std::size_t i = 0; i < count; ++i)
        joined += (i ? "\t" : "") + fields[i];
    return joined;
}

// 凭证.txt with another program's subtotal after each month: debits and credits of the month, with the
// month and a date kept or left empty.
template <bool KeepsMonth, bool Dated>
std::string MonthlySubtotals(const std::string& gb18030) {
    return WithTotals(gb18030, 0, {9, 10},
                      [](const Strings& first, const std::string& debit, const std::string& credit) {
                          return TotalLine(18, {{0, KeepsMonth ? first[0] : ""},
                                                {1, Dated ? "2006" + first[0] + "28" : ""},
                                                {4, "本月合计"},
                                                {9, debit},
                                                {10, credit}});
                      });
}

struct OtherFolder {
    const char* label;
    bool keepRecord;
    void (*prepare)(CDaoDatabase& db);  // the year before its export; may be null
    void (*edit)(InterchangeFolders& folder);
    bool openings, vouchers;  // whether the folder carries them
    const char* note;         // what the summary says of lines passed over; may be null
};

class OtherFolders : public InterchangeFolders, public ::testing::WithParamInterface<OtherFolder> {
  public:
    using InterchangeFolders::Edit;
    void Remove(const std::string& name) { fs::remove(folder.file(name)); }

  protected:
    void PrepareSource(CDaoDatabase& db) override {
        if (GetParam().prepare) GetParam().prepare(db);
    }
};

template <bool KeepsMonth, bool Dated>
void WithMonthlySubtotals(InterchangeFolders& f) {
    static_cast<OtherFolders&>(f).Edit("凭证.txt", MonthlySubtotals<KeepsMonth, Dated>);
}

// A year kept in the home currency alone: no currencies, no foreign-currency accounts.
void HomeCurrencyYear(CDaoDatabase& db) {
    db.execute("Delete From Wbt", platform::dbFailOnError);
    db.execute("Update P0 Set NU=0 Where KNO In (Select KNO From Subt Where FZ='2')",
               platform::dbFailOnError);
    db.execute("Update Subt Set FZ='0',FZN='' Where FZ='2'", platform::dbFailOnError);
}

// The euro sign in the summaries of 01 收01.
void EuroInSummaries(CDaoDatabase& db) {
    db.execute("Update P0 Set MRY='货款€' Where TT='01' And CER='收01'", platform::dbFailOnError);
}

const OtherFolder kOtherFolders[] = {
    {"balances of month 1 in the nine columns the reader reads", false, nullptr,
     [](InterchangeFolders& f) {
         static_cast<OtherFolders&>(f).Edit("余额.txt", [](const std::string& b) {
             return FieldsKept(MonthOneLines(b), {0, 1, 2, 16, 17, 18, 19, 20, 21});
         });
         static_cast<OtherFolders&>(f).Edit("Format.int", [](const std::string& b) {
             return SectionReplaced(
                 b, "余额",
                 "[余额]\n文件名=余额.txt\n字段数=9\n字段=会计年度,0,2\n字段=会计期间,1,2\n"
                 "字段=科目代码,2,2\n字段=原币期初借方余额,3,2\n字段=本位币期初借方余额,4,2\n"
                 "字段=期初借方数量,5,2\n字段=原币期初贷方余额,6,2\n字段=本位币期初贷方余额,7,2\n"
                 "字段=期初贷方数量,8,2\n");
         });
     },
     true, true, nullptr},
    {"a home-currency year: no currency section, no currency file", false, HomeCurrencyYear,
     [](InterchangeFolders& f) {
         auto& o = static_cast<OtherFolders&>(f);
         o.Edit("Format.int", [](const std::string& b) { return SectionReplaced(b, "货币", ""); });
         o.Remove("货币.txt");
     },
     true, true, nullptr},
    {"vouchers alone: no balance section, no balance file", false, nullptr,
     [](InterchangeFolders& f) {
         auto& o = static_cast<OtherFolders&>(f);
         o.Edit("Format.int", [](const std::string& b) { return SectionReplaced(b, "余额", ""); });
         o.Remove("余额.txt");
     },
     false, true, nullptr},
    {"openings alone: no voucher section, no voucher file", false, nullptr,
     [](InterchangeFolders& f) {
         auto& o = static_cast<OtherFolders&>(f);
         o.Edit("Format.int", [](const std::string& b) { return SectionReplaced(b, "凭证", ""); });
         o.Remove("凭证.txt");
         o.Edit("余额.txt", MonthOneLines);
     },
     true, false, nullptr},
    {"the description's last line without its line end", true, nullptr,
     [](InterchangeFolders& f) { static_cast<OtherFolders&>(f).Edit("Format.int", WithoutLastLineEnd); },
     true, true, nullptr},
    {"data files whose last line has no line end", false, nullptr,
     [](InterchangeFolders& f) {
         for (const char* name : {"会计科目.txt", "货币.txt", "凭证.txt", "余额.txt"})
             static_cast<OtherFolders&>(f).Edit(name, WithoutLastLineEnd);
     },
     true, true, nullptr},
    {"more fields declared than described", false, nullptr,
     [](InterchangeFolders& f) {
         auto& o = static_cast<OtherFolders&>(f);
         o.Edit("Format.int", [](const std::string& b) {
             return Gb18030Lines(
                 StrReplace(Utf8Lines(b), "文件名=余额.txt\n字段数=22", "文件名=余额.txt\n字段数=25"));
         });
         o.Edit("余额.txt", [](const std::string& b) {
             return Gb18030Lines(StrReplace(Utf8Lines(b), "\n", "\t甲\t\t0\n"));
         });
     },
     true, true, nullptr},
    {"balances of another year and of a period 13 among them", false, nullptr,
     [](InterchangeFolders& f) {
         static_cast<OtherFolders&>(f).Edit("余额.txt", [](const std::string& b) {
             const std::string first = ledger::SplitAt(Utf8Lines(b), '\n')[0];
             return b + Gb18030Lines(LineEdited(first, 1, 0, "2005") + "\n" + LineEdited(first, 1, 1, "13") +
                                     "\n" + LineEdited(LineEdited(first, 1, 1, "2"), 1, 0, "2007") + "\n");
         });
     },
     true, true, "数据文件“余额.txt”中有3行没有导入：1行的期间不是1至12月，2行是其他年度的。"},
    {"balances of month 1 with the amounts incurred and closings written 0", false, nullptr,
     [](InterchangeFolders& f) {
         static_cast<OtherFolders&>(f).Edit("余额.txt", [](const std::string& b) {
             std::string text = Utf8Lines(MonthOneLines(b));
             const int lines = static_cast<int>(std::ranges::count(text, '\n'));
             for (int line = 1; line <= lines; ++line)
                 for (int field = 4; field <= 15; ++field)
                     text = LineEdited(text, line, field, "0.000000");
             return Gb18030Lines(text);
         });
     },
     true, true, nullptr},
    {"the full-form balances of the lowest accounts alone", false, nullptr,
     [](InterchangeFolders& f) {
         static_cast<OtherFolders&>(f).Edit("余额.txt", [](const std::string& b) {
             std::string kept;
             for (const std::string& line : ledger::SplitAt(Utf8Lines(b), '\n'))
                 if (const std::string code = line.empty() ? "" : ledger::SplitAt(line, '\t')[2];
                     !code.empty() && code != "1002" && code != "1403" && code != "14031")
                     kept += line + "\n";
             return Gb18030Lines(kept);
         });
     },
     true, true, nullptr},
    {"voucher lines of periods 13 and 00", false, nullptr,
     [](InterchangeFolders& f) {
         static_cast<OtherFolders&>(f).Edit("凭证.txt", [](const std::string& b) {
             const std::string first = ledger::SplitAt(Utf8Lines(b), '\n')[0];
             return b + Gb18030Lines(LineEdited(first, 1, 0, "13") + "\n" + LineEdited(first, 1, 0, "001") +
                                     "\n");
         });
     },
     true, true, "数据文件“凭证.txt”中有2行没有导入：2行的期间不是1至12月。"},
    {"a bare currency heading, no currency file", false, HomeCurrencyYear,
     [](InterchangeFolders& f) {
         auto& o = static_cast<OtherFolders&>(f);
         o.Edit("Format.int", [](const std::string& b) { return SectionReplaced(b, "货币", "[货币]\n"); });
         o.Remove("货币.txt");
     },
     true, true, nullptr},
    {"the program's own data files ending with a DOS end-of-file mark", true, nullptr,
     [](InterchangeFolders& f) {
         for (const char* name : {"会计科目.txt", "货币.txt", "凭证.txt", "余额.txt"})
             static_cast<OtherFolders&>(f).Edit(name, [](const std::string& b) { return b + "\x1A"; });
     },
     true, true, nullptr},
    {"the program's own folder after a text-mode copy: CR line ends, a DOS end-of-file mark", true, nullptr,
     [](InterchangeFolders& f) {
         for (const std::string& name : kDataFiles)
             static_cast<OtherFolders&>(f).Edit(
                 name, [](const std::string& b) { return StrReplace(b, "\r\n", "\r") + "\x1A"; });
     },
     true, true, nullptr},
    {"a description naming this program, without the mark and the record", true, nullptr,
     [](InterchangeFolders& f) { static_cast<OtherFolders&>(f).Edit("Format.int", WithoutMarkAndRecord); },
     true, true, nullptr},
    // In the description, after the writer's name, which the question before the import shows.
    {"€ written as code page 936 writes it, the byte 0x80", false, EuroInSummaries,
     [](InterchangeFolders& f) {
         auto& o = static_cast<OtherFolders&>(f);
         o.Edit("凭证.txt",
                [](const std::string& b) { return StrReplace(b, platform::toGb18030("€"), "\x80"); });
         o.Edit("Format.int", [](const std::string& b) {
             const std::string writer = platform::toGb18030("其他财务软件");
             return StrReplace(b, writer, writer + "\x80");
         });
     },
     true, true,
     "格式文件中有1个字节0x80，已按代码页936读作“€”。\n\n数据文件“凭证.txt”中有2个字节0x80，已按代码页936读作"
     "“€”。"},
    {"total lines at the end of the voucher and balance files", false, nullptr,
     [](InterchangeFolders& f) {
         auto& o = static_cast<OtherFolders&>(f);
         o.Edit("凭证.txt", [](const std::string& b) {
             return b + Gb18030Lines("\t\t\t\t合计\t\t\t\t\t5405.50\t5405.50\t\t\t\t\t\t\t\n");
         });
         o.Edit("余额.txt",
                [](const std::string& b) { return b + Gb18030Lines("2006" + std::string(21, '\t') + "\n"); });
     },
     true, true,
     "数据文件“余额.txt”中有1行没有导入：1行的期间不是1至12月。\n\n数据文件“凭证.txt”中有1行没有导入：1行"
     "的期间不是1至12月。"},
    // Totals other programs write anywhere in a file: the format's readers pass over a line whose period
    // is no month 1 to 12, and one without an account.
    {"a subtotal after each month of the vouchers, period and account empty", false, nullptr,
     WithMonthlySubtotals<false, false>, true, true,
     "数据文件“凭证.txt”中有4行没有导入：4行的期间不是1至12月。"},
    {"a subtotal after each month that keeps its month, without a date", false, nullptr,
     WithMonthlySubtotals<true, false>, true, true, "数据文件“凭证.txt”中有4行没有导入：4行的科目代码为空。"},
    {"a subtotal after each month that keeps its month, with a date", false, nullptr,
     WithMonthlySubtotals<true, true>, true, true, "数据文件“凭证.txt”中有4行没有导入：4行的科目代码为空。"},
    {"totals whose period reads 合计: after each account of the balances, at the end of the vouchers", false,
     nullptr,
     [](InterchangeFolders& f) {
         auto& o = static_cast<OtherFolders&>(f);
         o.Edit("余额.txt", [](const std::string& b) {
             return WithTotals(
                 b, 2, {5, 8}, [](const Strings& first, const std::string& debit, const std::string& credit) {
                     return TotalLine(22, {{0, "2006"}, {1, "合计"}, {2, first[2]}, {5, debit}, {8, credit}});
                 });
         });
         o.Edit("凭证.txt", [](const std::string& b) {
             return b + Gb18030Lines(TotalLine(18, {{0, "合计"}, {9, "5405.50"}, {10, "5405.50"}}) + "\n");
         });
     },
     true, true,
     "数据文件“余额.txt”中有12行没有导入：12行的期间不是1至12月。\n\n数据文件“凭证.txt”中有1行没有导入：1行"
     "的期间不是1至12月。"},
    {"a total after each account of the balances without period and account, a last one of month 12", false,
     nullptr,
     [](InterchangeFolders& f) {
         static_cast<OtherFolders&>(f).Edit("余额.txt", [](const std::string& b) {
             return WithTotals(b, 2, {5, 8},
                               [](const Strings&, const std::string& debit, const std::string& credit) {
                                   return TotalLine(22, {{0, "2006"}, {5, debit}, {8, credit}});
                               }) +
                    Gb18030Lines(TotalLine(22, {{0, "2006"}, {1, "12"}}) + "\n");
         });
     },
     true, true, "数据文件“余额.txt”中有13行没有导入：12行的期间不是1至12月，1行的科目代码为空。"},
    // Line 1 is 1001's month 1: its closing is no column the readers take from month-1 lines alone.
    {"month-1 lines whose January closing differs", false, nullptr,
     [](InterchangeFolders& f) {
         static_cast<OtherFolders&>(f).Edit("余额.txt", [](const std::string& b) {
             return Gb18030Lines(LineEdited(Utf8Lines(MonthOneLines(b)), 1, 11, "5001.000000"));
         });
     },
     true, true,
     "数据文件“余额.txt”第1行科目“1001”01月份的期末余额为借方5001.00，按期初余额和本期发生额应为借方5000."
     "00（共"
     "1处不符）：只有1月余额的文件只导入期初余额，发生额和期末余额按凭证计算。"},
};

// Each folder comes back with everything it carries, nothing else, and the summary of a year whose
// openings balance.
TEST_P(OtherFolders, AreTakenAsTheyStand) {
    if (!GetParam().keepRecord) Edit("Format.int", AsAnotherProgramWrote);
    GetParam().edit(*this);
    const Strings told = ImportIntoNewSet();
    ASSERT_EQ(told.size(), 2u) << prompt.lastText();
    const std::string note = GetParam().note ? std::string(GetParam().note) + "\n\n" : "";
    EXPECT_EQ(told[1], "标准接口数据已导入。\n\n" + note + kNotCarriedText);
    YearTables expected = TablesOf(source.yearFile());
    if (!GetParam().openings) expected.openings.clear();
    if (!GetParam().vouchers) expected.vouchers.clear();
    EXPECT_EQ(TablesOf(target.yearFile()), expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, OtherFolders, ::testing::ValuesIn(kOtherFolders),
                         [](const ::testing::TestParamInfo<OtherFolder>& info) {
                             return "Folder" + std::to_string(info.index);
                         });

// Subtotals passed over hide no loss: another program's voucher file with them that lost February's
// vouchers and the months after at a voucher boundary is refused as one without them.
TEST_F(InterchangeFolders, SubtotalsPassedOverHideNoVouchersCutOff) {
    Edit("Format.int", AsAnotherProgramWrote);
    Edit("凭证.txt", [](const std::string& b) {
        return Gb18030Lines(FirstLines(Utf8Lines(MonthlySubtotals<true, true>(b)), 7));
    });
    LogOnTo(target);
    const Strings before = YearRows(target.yearFile());
    Import(folder.path());
    EXPECT_EQ(
        prompt.lastText(),
        "导入标准接口数据失败：数据文件“余额.txt”第14行科目“1002”02月份的本期贷方发生额为345.00，与数据文件"
        "“凭证.txt”中已过账凭证的合计0.00不符，不能导入！");
    EXPECT_EQ(YearRows(target.yearFile()), before);
}

// The description up to the end of the balances' field line, which follows the voucher section.
std::string CutAfter(const std::string& gb18030, const std::string& line) {
    const std::string balances = platform::toGb18030("[余额]");
    const std::string field = platform::toGb18030(line);
    return gb18030.substr(0, gb18030.find(field, gb18030.find(balances)) + field.size());
}

constexpr const char* kOpeningsNotDescribed =
    "导入标准接口数据失败：格式文件中[余额]段缺少字段“本位币期初借方余额”，不能导入！";

// Balances in the full form (a month after the first is there) that lost lines at a line end, a
// description of them that lost the credit side of the openings or its field list's end: never taken,
// with or without the record, and the year stays as it was.
TEST_F(InterchangeFolders, BalancesThatLostLinesAreRefused) {
    const std::string balances = Utf8Lines(ReadBytes(exported.file("余额.txt")));
    const std::string cut = Gb18030Lines(FirstLines(balances, 12 * 12 - 60));
    const std::string missing =
        "导入标准接口数据失败：数据文件“余额.txt”中没有科目“1403-1-"
        "1”01月份的余额（文件中有1月以后的余额，每个"
        "明细科目应有12个月的余额），文件不完整，不能导入！";
    const struct {
        const char* label;
        bool keepRecord;
        std::function<void()> edit;
        std::string told;
    } cases[] = {
        {"the last 60 lines cut, no record", false,
         [&] { Edit("余额.txt", [&](const std::string&) { return cut; }); }, missing},
        {"the last 60 lines cut, with the record", true,
         [&] { Edit("余额.txt", [&](const std::string&) { return cut; }); }, missing},
        {"one month of one account gone", false,
         [&] {
             Edit("余额.txt",
                  [&](const std::string& b) { return Gb18030Lines(LineRemoved(Utf8Lines(b), 140)); });
         },
         "导入标准接口数据失败：数据文件“余额."
         "txt”中没有科目“6001”08月份的余额（文件中有1月以后的余额，每个明细科目"
         "应有12个月的余额），文件不完整，不能导入！"},
        // Line 14 is 1002's month 2: an account with sub-accounts has its twelve lines or none.
        {"one month of an account with sub-accounts gone", false,
         [&] {
             Edit("余额.txt",
                  [&](const std::string& b) { return Gb18030Lines(LineRemoved(Utf8Lines(b), 14)); });
         },
         "导入标准接口数据失败：数据文件“余额.txt”中没有科目“1002”02月份的余额（文件中有1月以后的余额，"
         "有上级科目的余额就应有它12个月的余额），文件不完整，不能导入！"},
        // Another program's description without reports, cut at a line end inside the balances' field
        // list: the openings, all the readers take from the file, are not described.
        {"the description cut after the balances' 科目代码", false,
         [&] {
             Edit("Format.int", [](const std::string& b) { return CutAfter(b, "字段=科目代码,2,2\r\n"); });
         },
         kOpeningsNotDescribed},
        {"the description cut after the balances' 货币代码", false,
         [&] {
             Edit("Format.int", [](const std::string& b) { return CutAfter(b, "字段=货币代码,3,2\r\n"); });
         },
         kOpeningsNotDescribed},
        {"the description cut after the balances' 本期贷方数量", false,
         [&] {
             Edit("Format.int",
                  [](const std::string& b) { return CutAfter(b, "字段=本期贷方数量,9,2\r\n"); });
         },
         kOpeningsNotDescribed},
        {"the openings' credit column not described", false,
         [&] {
             Edit("Format.int", [](const std::string& b) {
                 return Gb18030Lines(StrReplace(Utf8Lines(b), "字段=本位币期初贷方余额,20,2\n", ""));
             });
         },
         "导入标准接口数据失败：格式文件中[余额]段缺少字段“本位币期初贷方余额”，不能导入！"},
    };
    LogOnTo(target);
    const Strings before = YearRows(target.yearFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::string& name : kDataFiles)
            fs::copy_file(exported.file(name), folder.file(name), fs::copy_options::overwrite_existing);
        if (!c.keepRecord) Edit("Format.int", AsAnotherProgramWrote);
        c.edit();
        app.answers.clear();
        Import(folder.path());
        EXPECT_EQ(prompt.lastText(), c.told);
        EXPECT_EQ(YearRows(target.yearFile()), before);
    }
}

}  // namespace
