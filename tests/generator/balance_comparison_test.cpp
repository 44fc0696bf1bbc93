// The balance comparison of a relation category, opened from the ledger's template list: each
// relation's ledger and source balances up to the month's end, grouped by account.
#include <gtest/gtest.h>

#include <QComboBox>

#include "forms/kw_doc_template.h"
#include "generator/inventory_file.h"
#include "generator/pz_maker.h"
#include "generator/pz_maker_kind_dlg.h"
#include "generator/pz_maker_my_doc.h"
#include "ledger/zw_data_type.h"
#include "platform/scripted_prompt.h"
#include "program_fixture.h"
#include "ui/dialog_fixture.h"

namespace {

using Strings = std::vector<std::string>;

struct BalanceComparison : generatortest::ProgramTest {
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(set->logOn());
        // The longer codes are sub-accounts and get level 2 in CLAS, their parent 1243 gets level
        // 1. The relations below are attached to the sub-accounts.
        for (const char* code : {"1243", "1243-1", "1243-2"})
            Sql(std::string("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values('") + code +
                "','存货" + code + "'," + (std::string(code).size() > 4 ? "2" : "1") +
                ",'0','0','','0',0,0,'','','')");
        source = CreateInventoryFile(set->folder() + "/2006.CHD");
        CPzMaker maker;
        maker.Init(&set->db());
        // The parts are the account, the CNO of the stock lines and the beginning of their KNO. An
        // empty part sets no limit and appears as 全部 in the comparison.
        for (PzRelation relation : {PzRelation{"1243-1", "A", "01"}, PzRelation{"1243-1", "B", ""},
                                    PzRelation{"1243-2", "", "02"}}) {
            // The braces fill three parts; resizing adds empty ones up to the six a relation is
            // inserted with.
            relation.resize(6);
            ASSERT_TRUE(CPzMakerKno(maker).Insert(0, 0, relation));
        }
        // Ledger, posted up to March: 1243-1 135 - 10 = 125, 1243-2 45. Unposted lines and April
        // do not count.
        Sql("Insert Into P0(TT,CER,RN,KNO,F,MY,MK) Values('02','0001',1,'1243-1',1,135,'4'),"
            "('03','0002',1,'1243-1',-1,10,'4'),('03','0003',1,'1243-1',1,1000,'0'),"
            "('04','0004',1,'1243-1',1,999,'4'),('01','0005',1,'1243-2',1,45,'4')");
        // Stock lines with a voucher up to March: A/01 100 - 30 = 70, B 50, 02 anywhere 50.
        Src("Insert Into P3(CNO,KNO,F,MY,TT) Values('A','01-001',1,100,'02'),('A','01-002',-1,30,'03'),"
            "('B','02',1,50,'03'),('A','02',1,20,'05'),('A','01-001',1,7,'')");
    }
    void Sql(const std::string& sql) { set->db().execute(sql, platform::dbFailOnError); }
    void Src(const std::string& sql) { source->execute(sql, platform::dbFailOnError); }
};

TEST_F(BalanceComparison, OpensFromTheTemplateListAndComparesByAccount) {
    auto& ledger = static_cast<CZwDataType&>(*app.GetDataTypes().front());
    CKwDocTemplate* comparison = ledger.FindTemplate(110);
    ASSERT_NE(comparison, nullptr);
    ASSERT_EQ(comparison->Items().front().strName, "会计账簿与相关账簿余额对照表");
    // The handler has to be in place before OpenFormItem is called, because that call shows the
    // dialog and does not return until it is closed.
    test::answerModal<CPzMakerKindDlg>([](CPzMakerKindDlg& d) {
        // The source with its file pattern; the categories under their heading.
        EXPECT_EQ(d.SourceCombo()->currentText().toStdString(), "存货账套  .\\*.CHD");
        EXPECT_EQ(d.List().GetColumnHeading(0), "数据关联类别");
        EXPECT_EQ(d.List().GetItemText(0, 0), "存货(资产类)");
        // The combo counts from zero, so index 2 is March, which comes back as the 3 in the form
        // settings and as the month in the heading.
        d.MonthCombo()->setCurrentIndex(2);
        d.accept();
    });
    CKwDoc* opened = comparison->OpenFormItem(comparison->Items().front(), 1, true, false);
    // Stops the test here if no document was opened; the cast below would otherwise dereference
    // null.
    ASSERT_NE(opened, nullptr);
    auto& doc = dynamic_cast<CPzMakerMyDoc&>(*opened);
    EXPECT_EQ(doc.FormSettings(), (Strings{"0", "0", "3"}));
    Strings rows;
    for (std::size_t r = 0; r < doc.m_Rows.size(); ++r) {
        std::string text;
        // Codes 1 to 3 hold the account, its name and the relation; 30 to 32 hold the ledger
        // balance, the source balance and their difference.
        for (int code : {1, 2, 3, 30, 31, 32})
            text += doc.Cell(static_cast<int>(r), code) + "|";
        rows.push_back(text);
    }
    // The difference belongs to the account, not to the single relation: 1243-1 has 125 in the
    // ledger against 70 + 50 = 120 in the source, leaving 5. It stands on the first line of the
    // group, and the second line repeats neither account nor ledger balance. For 1243-2 it is 45 -
    // 50 = -5, since the 20 booked in May lies after the chosen month.
    EXPECT_EQ(rows, (Strings{"1243-1|存货1243-1|A_01|125|70|5|", "||B_全部||50||",
                             "1243-2|存货1243-2|全部_02|45|50|-5|"}));
    EXPECT_EQ(doc.GetHeadText("时间", ""), "2006年 3月末");
}

}  // namespace
