// 年度结转 with the program's own module types, from its dialog over the logged-on new year: a copy
// that fails says which table and why and stops where the file itself fails, and a run repeated
// after a rename in the old year says which openings it left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "admin/year_end_dlg.h"
#include "fixtures/program_test.h"
#include "platform/sql_quote.h"

namespace {

using Texts = std::vector<std::string>;

struct YearEndTransfer : test::ProgramTest {
    std::unique_ptr<CDaoDatabase> old;

    void SetUp() override {
        StartProgram(2025);
        set->addYear(2024);
        old = std::make_unique<CDaoDatabase>(set->yearFile(2024));
        ASSERT_TRUE(set->logOn("101"));
    }
    CDaoDatabase& Target() { return *app.GetYearDatabase(); }

    // The dialog's rows of these items chosen, then 确定; answers what the user reads.
    std::string Transfer(const Texts& names) {
        CYearEndDlg dialog(&app.GetDataFile());
        dialog.show();
        EXPECT_TRUE(dialog.HasSource());
        dialog.List().ClearSelection();
        for (std::size_t row = 0; row < dialog.Items().size(); ++row)
            if (std::ranges::find(names, dialog.Items()[row].name) != names.end())
                dialog.List().SetItemSelected(static_cast<int>(row), true);
        prompt.clear();
        dialog.Transfer();
        return prompt.texts().empty() ? std::string() : prompt.texts().back();
    }
    static void AddAccount(CDaoDatabase& db, const std::string& code, const std::string& name) {
        db.execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values(" +
                       platform::sqlQuote(code) + "," + platform::sqlQuote(name) +
                       ",1,'0','0','','0',0,0,'','','')",
                   platform::dbFailOnError);
    }
    static long Count(CDaoDatabase& db, const std::string& sql) { return GetSqlLong(&db, sql); }
};

// (item, fault in the old or the new file) → the sentence read, and nothing of the item in the new year.
TEST_F(YearEndTransfer, AFailedCopyNamesTheTableAndAFileFailureStopsTheTransfer) {
    // A report group's name of 150 bytes, as an older file or another program may leave it.
    old->execute("PRAGMA ignore_check_constraints=1", platform::dbFailOnError);
    old->execute("Insert Into FMT1(N1,Na) Values(1,'资产负债表组'),(3,'" + std::string(150, 'x') + "')",
                 platform::dbFailOnError);
    old->execute("Insert Into FMT2(N1,N2,Na) Values(1,1,'月报')", platform::dbFailOnError);
    old->execute("PRAGMA ignore_check_constraints=0", platform::dbFailOnError);
    const auto groups = [&] {
        return Count(Target(), "Select Count(*) From FMT1") + Count(Target(), "Select Count(*) From FMT2");
    };
    const long groupsBefore = groups();
    EXPECT_EQ(Transfer({"报表文件组"}),
              "下列项目结转失败，其数据未改变：\n报表文件组：数据表“FMT1”中关键字为“3”的一行不能存入"
              "（文字超出栏目宽度，或不合栏目的其他规定），该表未拷贝！\n已结转完毕的项目：\n（无）");
    EXPECT_EQ(groups(), groupsBefore);

    // The chart of accounts into a file the disk lets grow no further.
    for (int i = 0; i < 300; ++i)
        AddAccount(*old, std::to_string(5000 + i), "科目" + std::to_string(i));
    const long accounts = Count(Target(), "Select Count(*) From Subt");
    const long pages = Count(Target(), "Select page_count From pragma_page_count");
    Target().execute("PRAGMA max_page_count=" + std::to_string(pages), platform::dbFailOnError);
    const std::string told = Transfer({"会计科目", "会计凭证类别"});
    Target().execute("PRAGMA max_page_count=1073741823", platform::dbFailOnError);
    EXPECT_TRUE(told.starts_with(
        "本次修改未能保存，已撤销：磁盘已满（或数据文件已达到其容许的大小），数据文件不能再写入！"
        "\n年末转账已停止，下列项目未结转，其数据未改变：\n会计科目"))
        << told;
    EXPECT_EQ(told.find("失败"), std::string::npos) << told;
    EXPECT_EQ(Count(Target(), "Select Count(*) From Subt"), accounts);
    EXPECT_EQ(Transfer({"会计科目"}), "结转完毕！");
    EXPECT_EQ(Count(Target(), "Select Count(*) From Subt Where KNO>='5000' And KNO<'5300' And Len(KNO)=4"),
              300);
}

// An account renamed in the old year after the new year was carried, and the accounts and balances
// carried again: the renamed account's openings come in besides the old code's, which the new year
// keeps; the user is told which and that the openings no longer balance. Units present stay quietly.
TEST_F(YearEndTransfer, ARepeatedTransferAfterARenameNamesTheOpeningsLeftBehind) {
    AddAccount(*old, "1999", "现金");
    AddAccount(*old, "6999", "费用");
    for (const char* line : {"'1999','',1,100", "'6999','',-1,100"})
        old->execute(
            std::string("Insert Into P0(TT,T,CER,RN,MRY,KNO,OPNO,F,MY,NU,MK,LY,bz) Values('01','20240105',"
                        "'0001',1,'摘要',") +
                line + ",0,'4','0','0')",
            platform::dbFailOnError);
    for (CDaoDatabase* db : {old.get(), &Target()})
        db->execute("Insert Into CKDW(KNO,NA,Path) Values('001','甲单位',''),('002','乙单位','')",
                    platform::dbFailOnError);
    const Texts items = {"会计科目", "会计账余额"};
    EXPECT_EQ(Transfer(items), "结转完毕！");
    EXPECT_EQ(prompt.texts(), Texts{"结转完毕！"});

    old->execute("Update Subt Set KNO='6998' Where KNO='6999'", platform::dbFailOnError);
    old->execute("Update P0 Set KNO='6998' Where KNO='6999'", platform::dbFailOnError);
    Target().execute(
        "Insert Into PM(TT,T,CER,RN,MRY,KNO,KNO0,KNO1,DW,JC,OPNO,F,MY,NU,MK,LY,bz) Values('01',"
        "'20250101','',0,'上年结转','1999','','','001','0','',1,0,0,'4','0','0')",
        platform::dbFailOnError);
    EXPECT_EQ(Transfer(items),
              "结转完毕！\n下列科目上年度已没有，新年度仍有其期初余额（借方为正）：\n6999  -100.00"
              "\n新年度的期初余额借贷不平衡，贷方多出100.00！");
    EXPECT_EQ(prompt.texts().size(), 1u) << prompt.texts().front();
    EXPECT_EQ(Count(Target(), "Select Count(*) From CKDW"), 2);
    EXPECT_EQ(Count(Target(), "Select Count(*) From P0 Where Cer='' And KNO In ('1999','6998','6999')"), 3);
}

// A unit and a project renamed in the old year after the carry: the new year's breakdown openings
// that still name the old codes are told with the unit and the project.
TEST_F(YearEndTransfer, ARepeatedTransferAfterAUnitOrProjectRenameNamesThem) {
    AddAccount(*old, "1999", "现金");
    old->execute("Insert Into CKDW(KNO,NA,Path) Values('009','甲单位','')", platform::dbFailOnError);
    Target().execute(
        "Insert Into PM(TT,T,CER,RN,MRY,KNO,KNO0,KNO1,DW,JC,OPNO,F,MY,NU,MK,LY,bz) Values('01',"
        "'20250101','',0,'上年结转','1999','10101','','001','0','',1,50,0,'4','0','0')",
        platform::dbFailOnError);
    const std::string told = Transfer({"会计科目", "会计账余额"});
    EXPECT_NE(told.find("下列项目、单位上年度已没有，新年度仍有其期初余额（借方为正）：\n项目10101  "
                        "50.00\n单位001  50.00"),
              std::string::npos)
        << told;
}

}  // namespace
