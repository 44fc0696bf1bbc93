#pragma once
// The program logged on to 2024 of an account set whose folder's report files the year files share: the
// user's steps the report-file tests over two year files take (log-on, year end, 会计科目's 修改), and
// the files written and read back as column A the formulas, column B the account each means.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "admin/new_year_file.h"
#include "admin/year_end.h"
#include "core/code_places.h"
#include "fixtures/program_test.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "reports/kwbb_data.h"
#include "reports/sized_sheet.h"

struct ReportFileYearsFixture : test::ProgramTest {
    using Strings = std::vector<std::string>;

    // 2024 logged on with 6601 销售费用, 6602 管理费用 and 6603 财务费用; `write` makes the report files,
    // then the log-on again takes them up.
    template <typename Write>
    void StartIn2024(Write write) {
        StartProgram(2024);
        LogOn(2024);
        for (const char* line : {"'6601','销售费用'", "'6602','管理费用'", "'6603','财务费用'"})
            Sql(std::string("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values(") + line +
                ",1,'0','0','','0',1,0,'','','')");
        write();
        LogOn(2024);
    }
    CDaoDatabase* Db() { return app.GetYearDatabase(); }
    void Sql(const std::string& sql) { Db()->execute(sql, platform::dbFailOnError); }
    std::string Path(const std::string& relative) const { return set->folder() + "/" + relative; }

    // The log-on to a year file of the folder, its report files completed as the log-on does.
    void LogOn(int year) {
        ASSERT_TRUE(app.GetDataFile().Open(set->yearFile(year), "101", false, app.GetDataExtension()));
        app.GetDataFile().LoadPermissionCodes();
        code_refs::CompletePendingChanges(Db());
    }
    // 建立新年度数据文件 from 2024, then 年末转账 of 会计科目 into it, logged on to the new year.
    void YearEnd() {
        ASSERT_EQ(BuildYearFile(app, set->folder(), "2025", {"2024"}).error, NewYearFileError::None);
        LogOn(2025);
        std::vector<TransferItem> accounts;
        for (const TransferItem& item : CollectTransferItems(app))
            if (item.name == "会计科目") accounts.push_back(item);
        CDaoDatabase old(set->yearFile(2024));
        ASSERT_EQ(TransferItems(app, accounts, &old, Db(), nullptr).done, Strings{"会计科目"});
    }
    // 会计科目 → 修改 of a top-level account's code, its name kept, 是 to the question.
    bool Rename(const char* from, const char* to) {
        prompt.queueAnswer(platform::Answer::Yes);
        CZwSubtEditInput input;
        input.sLevel = to;
        input.sName = NameOf(from);
        std::string code;
        bool focus = false;
        return CZwSubtEdit(CZwSubt::ledgerMode, Db()).SaveChanged(from, input, code, focus);
    }
    std::string NameOf(const std::string& code) {
        return GetSqlText(Db(), "Select RTrim(NA) From Subt Where KNO='" + code + "'");
    }

    // Column A the formulas, column B the account each means.
    void Write(const std::string& relative, const std::vector<std::pair<std::string, std::string>>& rows) {
        CKwbbData sheet = test::SizedSheet(static_cast<int>(rows.size()), 2);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            sheet.aCells[row * 2] = "\x01yjm(" + rows[row].second + ",12)";
            sheet.aCells[row * 2 + 1] = rows[row].first;
        }
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        ASSERT_TRUE(sheet.SaveFile(Path(relative)));
    }
    // By row: the label (its text layer's part), then the code the formula names and what that code is
    // in the year logged on to.
    Strings FetchedIn(const std::string& relative) {
        CKwbbData sheet;
        EXPECT_TRUE(sheet.LoadFile(Path(relative))) << relative;
        Strings rows;
        for (int row = 0; row < sheet.nRowNum; ++row) {
            const std::string& cell = sheet.aCells[static_cast<std::size_t>(row * 2)];
            const std::size_t open = cell.find("yjm(");
            const std::string code = cell.substr(open + 4, cell.find(',', open) - open - 4);
            const std::string& label = sheet.aCells[static_cast<std::size_t>(row * 2 + 1)];
            rows.push_back(label.substr(0, label.find('\x01')) + " " + code + " " + NameOf(code));
        }
        return rows;
    }
};
