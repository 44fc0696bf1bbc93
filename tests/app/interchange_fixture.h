/*
 * Two test bases share one running program. The flow base seeds a source year straight into its
 * database, logs on to it and drives the export and import commands, with the folder choice, the
 * log-on and the Yes answer queued beforehand. The folder base exports that year, copies the files
 * into a second folder and logs on to another account set before importing them. Between export
 * and import, the free functions cut or rewrite the files' bytes, converting to UTF-8 with "\n"
 * line ends where text has to be searched. TablesOf renders a year file as comparable rows, with
 * class-based voucher numbers mapped to the numbers an import gives.
 */
#pragma once
// The standard interface's fixtures: a rich year, its export through the menu, an import into a new
// account set, the folder edited as another program (or a damage) would leave it, and the imported
// year's tables as text.
#include <gtest/gtest.h>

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
#include "core/number_text.h"
#include "fixtures/account_set.h"
#include "fixtures/started_program.h"
#include "forms/acc_calc.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/interchange_data.h"
#include "ledger/month_closing.h"
#include "ledger/opening_balance.h"
#include "platform/gbk.h"
#include "platform/scripted_prompt.h"
#include "platform/sha256.h"
#include "reports/kwbb_data.h"
#include "reports/sized_sheet.h"
#include "res/menu_ids.h"
#include "shell/interchange_file.h"
#include "shell/logon_fixture.h"

namespace exchange_test {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The program with its folder choice and its year file replacement in the test's hands. An empty
// folder answers the choice with no folder at all.
class ExchangeZwApp : public test::ScriptedLogOnProgram {
  public:
    // The module types are there before the first year file is made, as in the program.
    ExchangeZwApp() { RegisterModuleTypes(); }
    std::optional<std::string> folder;
    bool failReplace = false;

    // The throw comes before the base call, so with failReplace set this step leaves the live file
    // untouched.
    void ReplaceYearFile(const std::string& built, const std::string& live) override {
        if (failReplace) throw std::runtime_error("磁盘已满");
        CZwApp::ReplaceYearFile(built, live);
    }

  protected:
    std::optional<std::string> ChooseInterchangeFolder() override { return folder; }
};

// Binary mode keeps "\r\n" and multi-byte characters exactly as stored. A file that cannot be
// opened reads as an empty string.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is closed at the end of the statement, so a read that follows sees the
// whole content.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A year of everything the interface carries: accounts on three levels, quantity accounts, two foreign
// accounts, rare characters, vouchers of three classes in four months, reviewed and not, an unbalanced
// draft, credit lines with quantities and foreign amounts, months 1 and 2 closed, "[" in the unit name.
// The year has its voucher classes, which the interface does not carry.
inline void SeedRichYear(CDaoDatabase& db) {
    const auto sql = [&](const std::string& text) { db.execute(text, platform::dbFailOnError); };
    sql("Insert Into WBT(WNO,NA,HO) Values('0001','美元','')");
    sql("Insert Into WBT(WNO,NA,HO) Values('0002','日元','')");
    // Code, name, FZ and FZN. FZN depends on FZ: a unit such as 吨 for "1", a currency number from
    // WBT for "2", empty for "0".
    const char* accounts[][4] = {
        {"1001", "库存现金", "0", ""},     {"1002", "银行存款", "0", ""},
        {"1002-1", "工商银行", "0", ""},   {"1002-2", "美元户", "2", "0001"},
        {"1002-3", "日元户", "2", "0002"}, {"1403", "原材料", "0", ""},
        {"1403-1", "钢材", "0", ""},       {"1403-1-1", "螺纹钢䶮", "1", "吨"},
        {"1403-1-2", "𠀾线材", "1", "吨"}, {"2202", "应付账款", "0", ""},
        {"4001", "实收资本", "0", ""},     {"6001", "主营业务收入", "0", ""},
    };
    // CLAS is the account's level, one more than the dashes in its code: 1403-1-1 has two dashes
    // and gets 3.
    for (const auto& a : accounts)
        sql(std::string("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values('") + a[0] +
            "','" + a[1] + "'," + std::to_string(1 + std::count(a[0], a[0] + std::strlen(a[0]), '-')) +
            ",'0','" + a[2] + "','" + a[3] + "','0',0,0,'','','')");
    // An opening balance is a P0 row with an empty CER and RN 0. The empty CER is what TablesOf
    // uses to tell openings from voucher lines.
    const auto opening = [&](const char* code, int f, const char* my, const char* nu) {
        sql(std::string("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('20060101','',0,"
                        "'年初余额','") +
            code + "'," + std::to_string(f) + "," + my + "," + nu + ",'4','01','102','0','0')");
    };
    // The openings balance: 5000 + 100000 + 6900 + 3000 on the F = 1 side equals the 114900 of
    // 4001 on the other. Changing one amount means changing 4001 too.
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
    // Writes one CerDir row and its P0 lines, dated the 15th of the month and numbered from 1.
    // Reviewed sets MK to 4 in both tables and OPN to 103; otherwise MK is 0 and OPN empty.
    // Summaries go into the SQL as they are, so a quote in one must come doubled.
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
    // Foreign amounts keep one rate throughout: 6900/1000 in the opening, 690/100 in January and
    // 345/50 here are all 6.9.
    voucher("02", "付01", true, {{"2202", 1, "345", "0", "付美元"}, {"1002-2", -1, "345", "50", "付美元"}});
    // Takes out 3 of the 15 units of 1403-1-1 (10 opening, 5 bought in January), at the January
    // price of 2000/5 = 400.
    voucher("02", "转01", true, {{"6001", 1, "1200", "0", "领料"}, {"1403-1-1", -1, "1200", "3", "领料"}});
    // The doubled quotes are SQL escapes, so the stored summary is 收'李'款𠀾. Its last character
    // takes four bytes in GB18030.
    voucher("03", "收01", false,
            {{"1001", 1, "50.5", "0", "收''李''款𠀾"}, {"6001", -1, "50.5", "0", "收款"}});
    voucher("03", "转01", false, {{"1001", 1, "20", "0", "草稿"}});
    voucher("04", "转01", true, {{"1002-3", 1, "100", "1500", "日元"}, {"4001", -1, "100", "0", "日元"}});
    for (const char* cls : {"收", "付", "转"})
        sql(std::string("Insert Into CerCls(CNO,NA) Values('") + cls + "','" + cls + "款凭证')");
    sql("Update SYSTAB Set NA='[甲]䶮公司[1]',MM=2");
}

// The folder base copies exactly these names after the export, and a missing one makes the copy
// throw.
inline const Strings kDataFiles{"Format.int", "会计科目.txt", "货币.txt", "凭证.txt", "余额.txt"};

class InterchangeFlow : public ::testing::Test {
  protected:
    // The year is seeded before the log-on, so the program opens a file that already holds
    // everything.
    void SetUp() override {
        SeedRichYear(source.db());
        ASSERT_TRUE(app.OpenSettingsDatabase(source.folder() + "/drov.PST"));
        LogOnTo(source, false);
    }

    // The log-on answer has to be queued before LogOn asks for it. The last check makes sure that
    // the year now open is this set's and not the previous one.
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
        // Clearing the prompt first leaves only this import's messages for the test to look at.
        // The command's result is not asserted, so a test can use this for a refused import as
        // well.
        app.folder = folder;
        prompt.clear();
        prompt.queueAnswer(platform::Answer::Yes);
        app.answers.push_back({app.GetDataFile().GetFilePath(), "101", source.folder(), 0, 0});
        app.ExecuteCommand(res::kCmdImportInterface);
    }
    // What the year file holds, as text.
    Strings YearRows(const std::string& file) {
        // Reads through a connection of its own. The Order By clauses fix the row order, so two
        // results can be compared directly.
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

    // Order matters: home, source and the derived class's target are built with a reference to
    // app, so they come after it and are destroyed before it.
    platform::ScopedScriptedPrompt prompt;
    ExchangeZwApp app;
    logontest::ScopedHome home{app};
    test::AccountSet source{app, 2006};
    test::TempFolder exported{"exported"};
};

// The numbers the rich year's vouchers get in a year without voucher classes: per month from 0001, in
// the order class, file number.
inline const std::pair<const char*, const char*> kNumbered[] = {
    {"01付01", "010001"}, {"01收01", "010002"}, {"01转01", "010003"}, {"02付01", "020001"},
    {"02转01", "020002"}, {"03收01", "030001"}, {"03转01", "030002"}, {"04转01", "040001"},
};

// Swaps the leading month, class and file number for the new number: a row starting 01付01 then
// starts 010001. Rows already numbered that way match no entry and stay as they are, so the source
// year and the imported one can both pass through here.
inline Strings Renumbered(Strings rows) {
    for (std::string& row : rows)
        for (const auto& [from, to] : kNumbered)
            if (row.starts_with(from)) row = to + row.substr(std::strlen(from));
    // New numbers can change the order of the rows, so they are sorted after the swap.
    std::ranges::sort(rows);
    return rows;
}

inline std::string LineEdited(const std::string& text, int line, int field, const std::string& value) {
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

inline std::string LineRemoved(const std::string& text, int line) {
    std::size_t start = 0;
    for (int i = 1; i < line; ++i)
        start = text.find('\n', start) + 1;
    return text.substr(0, start) + text.substr(text.find('\n', start) + 1);
}

// Keeps the line ends, so 2 lines of "a\nb\nc\n" give "a\nb\n". The text needs at least that many
// line ends.
inline std::string FirstLines(const std::string& text, int lines) {
    std::size_t end = 0;
    for (int i = 0; i < lines; ++i)
        end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

// Cuts from the heading to the end of the text. The heading is encoded first so that it matches
// the file's bytes; without one the text comes back whole.
inline std::string WithoutRecord(const std::string& gb18030) {
    return gb18030.substr(0, gb18030.find(platform::toGb18030("[文件校验]")));
}

inline std::string Utf8Lines(const std::string& gb18030) {
    return StrReplace(platform::fromGb18030(gb18030), "\r\n", "\n");
}

// Expects bare "\n" line ends, as Utf8Lines leaves them; an existing "\r\n" would gain a second
// "\r".
inline std::string Gb18030Lines(const std::string& utf8) {
    return platform::toGb18030(StrReplace(utf8, "\n", "\r\n"));
}

// The description without this program's mark and record, as the refusals advise for a folder changed
// on purpose: read as any other writer's, though it names this program.
inline std::string WithoutMarkAndRecord(const std::string& gb18030) {
    // The mark counts only at the very start of the text. Its whole line goes, along with a line
    // end of one or two bytes.
    const std::string text = WithoutRecord(gb18030);
    if (!text.starts_with(platform::toGb18030(kOwnExportMark))) return text;
    const std::size_t end = text.find_first_of("\r\n");
    return text.substr(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
}

// The description as another program writes it: without this program's mark and record of its data
// files, and naming another program as its writer.
inline std::string AsAnotherProgramWrote(const std::string& gb18030) {
    // With "\n" line ends the value runs up to the next "\n", so no "\r" is caught in the
    // replacement. The key must be present in the text.
    std::string text = Utf8Lines(WithoutMarkAndRecord(gb18030));
    const std::size_t value = text.find("软件名称=") + std::string_view("软件名称=").size();
    text.replace(value, text.find('\n', value) - value, "其他财务软件");
    return Gb18030Lines(text);
}

// Keeps two copies of the export: exported stays as the program wrote it, while folder is the one
// tests edit and import.
class InterchangeFolders : public InterchangeFlow {
  protected:
    void SetUp() override {
        InterchangeFlow::SetUp();
        // Runs after the log-on and before the export, so what a derived fixture changes here
        // reaches the exported files.
        PrepareSource(source.db());
        Export(exported);
        for (const std::string& name : kDataFiles)
            fs::copy_file(exported.file(name), folder.file(name));
    }
    // Imports the folder into a new account set; its messages.
    Strings ImportIntoNewSet() {
        // Logs on to the target first, because Import queues its second log-on for whichever year
        // file is open at that moment.
        LogOnTo(target);
        Import(folder.path());
        Strings texts;
        for (const platform::Message& message : prompt.messages())
            texts.push_back(message.text);
        return texts;
    }
    // The edit receives the file's raw bytes and returns the full new content. An edit that works
    // on text converts with Utf8Lines and back with Gb18030Lines.
    void Edit(const std::string& name, const std::function<std::string(std::string)>& edit) {
        WriteBytes(folder.file(name), edit(ReadBytes(folder.file(name))));
    }
    // The year before it is exported.
    virtual void PrepareSource(CDaoDatabase& /*db*/) {}

    test::TempFolder folder{"folder"};
    test::AccountSet target{app, 2006};
};

// Keeps the lines whose second field is exactly "1", so months 10 to 12 do not slip in. Each
// non-empty line needs at least two fields.
inline std::string MonthOneLines(const std::string& b) {
    std::string kept;
    for (const std::string& line : ledger::SplitAt(Utf8Lines(b), '\n'))
        if (!line.empty() && ledger::SplitAt(line, '\t')[1] == "1") kept += line + "\n";
    return Gb18030Lines(kept);
}

// The imported year's tables, each as text.
struct YearTables {
    // Equality compares row by row, so it relies on TablesOf putting the rows in a fixed order.
    Strings unit, calendar, currencies, chart, openings, vouchers;
    bool operator==(const YearTables&) const = default;
};

inline YearTables TablesOf(const std::string& file) {
    CDaoDatabase db(file);
    // The bars between columns stop neighbouring values from running together, so two different
    // rows cannot look alike merely because a digit moved.
    const auto rows = [&](const char* sql) { return test::ColumnValues(db, sql); };
    return {rows("Select MM||'|'||NA From SysTab"),
            rows("Select CSN||'|'||CSVAL From SysCsTab Where CS=4 Order By CSN"),
            rows("Select WNO||'|'||NA From Wbt Order By WNO"),
            rows("Select KNO||'|'||NA||'|'||FZ||'|'||FZN From Subt Order By KNO"),
            rows("Select KNO||'|'||T||'|'||F||'|'||MY||'|'||NU From P0 Where CER='' Order By KNO"),
            Renumbered([&] {
                // Voucher heads and lines share one list, without an Order By, since Renumbered
                // sorts them. The head of January's 付01 ends up starting 010001|20060115|102|103.
                Strings all =
                    rows("Select TT||CER||'|'||T||'|'||OPP||'|'||OPN||'|'||PN||'|'||MK From CerDir");
                for (const std::string& line :
                     rows("Select TT||CER||'|'||RN||'|'||MRY||'|'||KNO||'|'||F||'|'||MY||"
                          "'|'||NU||'|'||MK From P0 Where CER<>''"))
                    all.push_back(line);
                return all;
            }())};
}

// The description with a section's text (heading and lines, "\n"-ended) replaced; empty: removed.
inline std::string SectionReplaced(const std::string& gb18030, const std::string& heading,
                                   const std::string& by) {
    // The heading is given without brackets and must be in the text. Its section ends where a line
    // starts with "[", or at the end of the text for the last section; a "[" further along a line
    // does not end it.
    const std::string text = Utf8Lines(gb18030);
    const std::size_t start = text.find("[" + heading + "]\n");
    const std::size_t end = text.find("\n[", start + 1);
    return Gb18030Lines(text.substr(0, start) + by + (end == std::string::npos ? "" : text.substr(end + 1)));
}

// Each line of the text with the fields at `keep` alone.
inline std::string FieldsKept(const std::string& gb18030, const std::vector<std::size_t>& keep) {
    // The order of keep is the order written, so {2, 0} turns "a\tb\tc" into "c\ta". Each
    // non-empty line must have all these fields; empty lines are dropped.
    std::string out;
    for (const std::string& line : ledger::SplitAt(Utf8Lines(gb18030), '\n')) {
        if (line.empty()) continue;
        const Strings fields = ledger::SplitAt(line, '\t');
        std::string joined;
        for (std::size_t i : keep)
            joined += (joined.empty() ? "" : "\t") + fields[i];
        out += joined + "\n";
    }
    return Gb18030Lines(out);
}

// Drops two bytes, so the content must end in "\r\n".
inline std::string WithoutLastLineEnd(const std::string& bytes) {
    return bytes.substr(0, bytes.size() - 2);
}

}  // namespace exchange_test
