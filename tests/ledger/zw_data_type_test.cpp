/*
 * Checks what the ledger's data type contributes to the application framework: permission and
 * operation lists, the default rows of a new year file, print defaults, calendar checks, copying
 * between year files and form templates. The shared fixture adds the type to a test application,
 * then logs on to an account set whose year file the tests fill by SQL. Several tests ask the
 * application instead of the type, which shows that the framework reaches the ledger's entries.
 * The copy tests put a second year file beside the first. The template test builds its own
 * application, since it gives the type its template makers before registering it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/query_rows.h"
#include "common/temp_folder.h"
#include "core/op_log.h"
#include "core/print_setting.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "forms/kw_doc_template.h"
#include "ledger/zw_data_type.h"
#include "platform/scripted_prompt.h"
#include "shell/interchange_folder.h"

namespace {

using Strings = std::vector<std::string>;

// An account set made and logged on by an application whose one module type is the ledger's.
struct ZwTypeTest : ::testing::Test {
    // The order matters: the type is added to the application, the account set is built on it, and
    // db refers into that set.
    platform::ScopedScriptedPrompt prompt;
    test::TestApp app;
    CZwDataType& type = app.add<CZwDataType>();
    test::AccountSet set{app};
    CDaoDatabase& db = set.db();

    void SetUp() override { ASSERT_TRUE(set.logOn()); }

    // The database is a parameter so that the copy tests can write to the target file as well.
    static void Sql(CDaoDatabase& on, const std::string& sql) { on.execute(sql, platform::dbFailOnError); }
    void Sql(const std::string& sql) { Sql(db, sql); }
    // Each row's columns joined by "|".
    static Strings Rows(CDaoDatabase& on, const std::string& sql) { return test::JoinedRows(on, sql); }
    Strings Rows(const std::string& sql) { return Rows(db, sql); }
};

TEST_F(ZwTypeTest, TheFrameworksListsCarryTheLedgersEntries) {
    EXPECT_EQ(app.FindDataTypeByIndex(1), &type);
    EXPECT_EQ(type.GetLabel(), "复式账");
    EXPECT_EQ(type.GetResourceId(), 309);

    Strings codes, names;
    app.GetPermissionGroups(codes, names);
    Strings ledger;
    // The framework's list holds other entries too; only the ledger's codes are kept, in the order
    // they were given.
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == "0002" || codes[i].starts_with("01")) ledger.push_back(codes[i] + " " + names[i]);
    ASSERT_EQ(ledger.size(), 27u);
    EXPECT_EQ(ledger.front(), "0002 外币账户设置");
    EXPECT_EQ(ledger[1], "0101 会计账簿");
    // The order isn't numeric: 0132 stands at index 15 while 0131 closes the list.
    EXPECT_EQ(ledger[15], "0132 分录类型");
    EXPECT_EQ(ledger.back(), "0131 计提固定资产折旧");

    std::vector<int> numbers;
    app.GetOperationNames(numbers, names);
    ASSERT_GE(numbers.size(), 2u);
    // The ledger's two entries are expected at the end of the list. Number and name are joined so
    // that a mismatched pair shows up as well.
    EXPECT_EQ(std::to_string(numbers[numbers.size() - 2]) + names[names.size() - 2], "20外币账户设置");
    EXPECT_EQ(std::to_string(numbers.back()) + names.back(), "21变量表");
    EXPECT_EQ(CKwOpLog::GetOperationName(100), "会计科目设置");
    EXPECT_EQ(CKwOpLog::GetOperationName(107), "分录模板变量表");
    EXPECT_EQ(CKwOpLog::GetOperationName(111), "选择在使用凭证生成器");

    // Voucher makers, reviewers and line operators hold operator codes.
    Sql("Insert Into CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) "
        "Values('20060105','A001','102','103',0,'0','4','01','')");
    Sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO) "
        "Values('20060105','A001',1,'','1001',1,1,0,'4','01','104')");
    // 102 and 103 stand in the voucher's directory row and 104 in its line, so both tables have to
    // be searched.
    for (const char* code : {"102", "103", "104"})
        EXPECT_FALSE(app.IsCodeFree(&db, "OPR", code)) << code;
    EXPECT_TRUE(app.IsCodeFree(&db, "OPR", "105"));
    // The question is asked per table: 102 is taken as an operator code but still free as an
    // account code.
    EXPECT_TRUE(app.IsCodeFree(&db, "SUBT", "102"));
}

TEST_F(ZwTypeTest, ANewYearFileStartsWithTheLedgersVariablesAndNoStoredBookPrintSettings) {
    EXPECT_TRUE(TableExists(&db, "SUBT"));
    EXPECT_TRUE(TableExists(&db, "WBR"));
    const std::string variables =
        "Select SVAR,SEXP,SNOTE,NTYPE From KWVAR Where nSoft=1 And nNo=0 Order By SVAR";
    const Strings defaults{"#n|pzt(0)|凭证年|4", "#y|pzt(1)|凭证月|4", "#z|zw()|当前账务数据文件名|5"};
    EXPECT_EQ(Rows(variables), defaults);

    // Written again, the defaults replace the table, and the book forms' print settings go.
    Sql("Insert Into KWVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) Values(1,0,'#a','1','',4)");
    // Form 110 is the counterexample: its row must survive while those of 100, 105 and 109 are
    // removed.
    for (int form : {100, 105, 109, 110})
        Sql("Insert Into KWPAGESET(nFlag,sFieldMode) Values(" + std::to_string(form) + ",'3')");
    // The extra variable #a must be gone, and the defaults must not appear twice.
    type.InsertDefaultRows(&db, 2006);
    EXPECT_EQ(Rows(variables), defaults);
    EXPECT_EQ(Rows("Select nFlag From KWPAGESET"), Strings{"110"});
}

// The same form gets 8 or 14 columns depending on its mode, and the modes are read per form: 102
// is wide for "5", 106 for "4" and 260 for "13".
TEST_F(ZwTypeTest, PrintDefaultsTakeTheNarrowOrWideBookLayoutByKind) {
    struct Case {
        int form;
        const char* mode;
        std::size_t widths;  // 0: nothing of the ledger's
        int bodyFont;
    };
    const Case cases[] = {
        {102, "10", 8, -14},  {102, "5", 14, -10}, {106, "3", 8, -14},
        {106, "4", 14, -10},  {105, "-3", 8, -14}, {260, "0", 8, -14},
        {260, "13", 14, -10}, {100, "0", 4, -14},  {108, "0", 0, 0},
    };
    // An untouched setting to compare with: for form 108 the ledger must change nothing.
    const CPrintSetting plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + "/" + c.mode);
        CPrintSetting setting;
        type.GetDefaultPrintSetting(c.form, c.mode, setting);
        if (c.widths == 0) {
            EXPECT_EQ(setting, plain);
            continue;
        }
        EXPECT_EQ(setting.Widths.size(), c.widths);
        // A negative lfHeight gives the character height, so -10 is a smaller font than -14; that
        // leaves room for the wide layout's 14 columns.
        EXPECT_EQ(setting.Fonts[CPrintSetting::kTextFont].lfHeight, c.bodyFont);
        EXPECT_EQ(setting.PageWidth, 2970);
        EXPECT_EQ(setting.PageCopies, 0);
    }
    CPrintSetting wide;
    type.GetDefaultPrintSetting(102, "5", wide);
    // In the wide layout head and tail stay at -12, larger than the body's -10.
    EXPECT_EQ(wide.Fonts[CPrintSetting::kHeadFont].lfHeight, -12);
    EXPECT_EQ(wide.Fonts[CPrintSetting::kTailFont].lfHeight, -12);
    EXPECT_EQ(wide.PageBottom, 150);
    EXPECT_EQ(wide.PageRow, 22);
    CPrintSetting voucher;
    type.GetDefaultPrintSetting(100, "0", voucher);
    EXPECT_EQ((std::vector<int>{voucher.PageLeft, voucher.PageTop, voucher.PageRight, voucher.PageBottom}),
              (std::vector<int>{600, 500, 200, 450}));
    EXPECT_EQ(voucher.Widths, (std::vector<std::int32_t>{30, 40, 12, 12}));
}

TEST_F(ZwTypeTest, CalendarChangesAcrossRecordedVouchersAreRefused) {
    // The vouchers lie on 15 March and 20 December; the month column is cut from the date, so
    // "20060315" gives "03".
    for (const char* date : {"20060315", "20061220"})
        Sql(std::string("Insert Into CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values('") + date +
            "','A001','101','',0,'0','0','" + std::string(date).substr(4, 2) + "','')");
    struct Case {
        const char* name;
        int row;
        const char* newDate;
        const char* oldDate;
        bool accepted;
    };
    // Row 13 is refused only when the end moves back over a voucher: from 31 to 15 December the
    // voucher of the 20th would fall outside. Moving it on to 10 January passes, though that
    // voucher lies between the dates. For row 3 the voucher of 15 March blocks both directions.
    const Case cases[] = {
        {"year end moved later", 13, "20070110", "20061215", true},
        {"year end moved earlier", 13, "20061215", "20061231", false},
        {"start moved earlier", 3, "20060310", "20060320", false},
        {"start moved later", 3, "20060320", "20060310", false},
        {"no voucher in between", 4, "20060401", "20060405", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Texts are compared as a whole list, so prompts of the case before must be gone; an
        // accepted change prompts nothing.
        prompt.clear();
        EXPECT_EQ(app.CanChangePeriod(c.row, c.newDate, c.oldDate), c.accepted);
        EXPECT_EQ(prompt.texts(), c.accepted ? Strings{} : Strings{"在修改的范围内已有会计记录，修改失败!"});
    }
}

TEST_F(ZwTypeTest, ANewFirstDayMovesOnlyTheOpeningRows) {
    // Each table gets an opening row, which has no voucher number, and an ordinary line dated
    // later.
    for (const char* table : {"P0", "PM"}) {
        Sql(std::string("Insert Into ") + table +
            "(T,CER,RN,KNO,F,MY,NU,MK,TT) Values('20060101','',0,'1001',1,5,0,'4','01')");
        Sql(std::string("Insert Into ") + table +
            "(T,CER,RN,KNO,F,MY,NU,MK,TT) Values('20060105','A001',1,'1001',1,5,0,'4','01')");
    }
    // Union All keeps equal rows from both tables; a plain Union would merge them and hide a table
    // that was missed.
    const std::string rows = "Select T||CER From P0 Union All Select T||CER From PM";
    // A change of row 2 leaves the opening rows alone; only row 1, the first day, moves them, and
    // the line of A001 keeps its date.
    app.OnPeriodChanged(2, "20060201", "20060126");
    EXPECT_EQ(Rows(rows), (Strings{"20060101", "20060105A001", "20060101", "20060105A001"}));
    app.OnPeriodChanged(1, "20051226", "20060101");
    EXPECT_EQ(Rows(rows), (Strings{"20051226", "20060105A001", "20051226", "20060105A001"}));
}

// The 2006 file is the source, a 2007 file beside it the target.
struct ZwCopyTest : ZwTypeTest {
    // A pointer, because the 2007 file can be made only after the base SetUp has logged on.
    std::unique_ptr<CDaoDatabase> next;
    void SetUp() override {
        ZwTypeTest::SetUp();
        next = std::make_unique<CDaoDatabase>(set.addYear(2007));
    }
};

TEST_F(ZwCopyTest, EntryTemplatesTheTargetHoldsAlreadyKeepTheirOwnLines) {
    Sql("Insert Into AUTDIR(N,NA,bz) Values(1,'工资','0')");
    Sql("Insert Into AUTDIR(N,NA,bz) Values(2,'折旧','0')");
    for (const char* line :
         {"1,1,'计提工资','5501',1", "1,2,'应付工资','2151',-1", "2,1,'计提折旧','5502',1"})
        Sql(std::string("Insert Into AUTCER(N,RN,MRY,KNO,F,FML,FMLNU) Values(") + line + ",'1','')");
    Sql(*next, "Insert Into AUTDIR(N,NA,bz) Values(1,'目标模板','0')");
    Sql(*next, "Insert Into AUTCER(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,1,'目标分录','1001',1,'2','')");

    type.CopyFromYear(0, 3, &db, next.get(), nullptr);
    EXPECT_EQ(Rows(*next, "Select N,NA From AUTDIR Order By N"), (Strings{"1|目标模板", "2|折旧"}));
    EXPECT_EQ(Rows(*next, "Select N,RN,MRY,KNO,F,FML From AUTCER Order By N,RN"),
              (Strings{"1|1|目标分录|1001|1|2", "2|1|计提折旧|5502|1|1"}));
}

TEST_F(ZwCopyTest, GroupCodesComeAsHundredsAndUnits) {
    // Collects the progress texts so the test can tell that some were shown.
    struct Status : CStatusText {
        Strings texts;
        void SetStatusText(std::string_view text) override { texts.emplace_back(text); }
    } status;
    Sql("Insert Into WBT(WNO,NA,HO) Values('USD','美元','')");
    Sql("Insert Into WBT(WNO,NA,HO) Values('HKD','港币','')");
    Sql(*next, "Insert Into WBT(WNO,NA,HO) Values('USD','美金','')");
    Sql("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
        "Values('1001','现金',1,'0','0','','0',0,0,'','','')");

    // The two numbers are the hundreds and units of a group code: 1 and 0 mean group 100, the
    // currencies. USD keeps the target's own name, HKD is added, and accounts wait for group 0.
    type.CopyFromYear(1, 0, &db, next.get(), &status);
    EXPECT_EQ(Rows(*next, "Select WNO||NA From WBT Order By WNO"), (Strings{"HKD港币", "USD美金"}));
    EXPECT_TRUE(Rows(*next, "Select KNO From SUBT").empty());
    type.CopyFromYear(0, 0, &db, next.get(), &status);
    EXPECT_EQ(Rows(*next, "Select KNO||NA From SUBT"), Strings{"1001现金"});
    EXPECT_FALSE(status.texts.empty());

    std::vector<int> codes;
    Strings names, tables;
    type.GetCopyGroups(codes, names, tables);
    EXPECT_EQ(codes, (std::vector<int>{100, 101, 0, 1, 2, 3, 4, 5, 6}));
    // Index 5 holds code 3, the group copied with 0 and 3 in the template test above.
    EXPECT_EQ(names[5] + " " + tables[5], "会计分录模板 AutDir AutCer");
}

}  // namespace

namespace {

TEST(ZwTypeRegistration, OnlyDocumentsThatExistJoinTheLedgersTab) {
    test::TestApp app;
    auto ledger = std::make_unique<CZwDataType>();
    // Builds a bare template from a table row, keeping the row's module and copy flag so that both
    // can be checked in the items.
    const auto plain = [](const LedgerTemplateRow& row) {
        return std::make_unique<CKwDocTemplate>(309, nullptr, CKwDocTemplate::FrameKind::Form, nullptr,
                                                row.module, row.copyFlag);
    };
    // Set in reverse order on purpose: the items below still come with 102 first, so the order is
    // that of the template rows.
    for (int module : {109, 102})
        ledger->SetTemplateMaker(module, plain);
    auto& type = static_cast<CZwDataType&>(app.RegisterDataType(std::move(ledger)));
    // Nine rows are known, but only the two with a maker produce a template.
    EXPECT_EQ(CZwDataType::TemplateRows().size(), 9u);

    Strings items;
    for (CKwDocTemplate* docTemplate : type.GetTemplates())
        for (const CFormItem& item : docTemplate->Items())
            items.push_back(std::to_string(docTemplate->GetModule()) + " " + item.strName + " " +
                            item.strTitle + " " + item.strRight + " " +
                            std::to_string(docTemplate->GetCopyFlag()));
    EXPECT_EQ(items, (Strings{"102 会计账簿 会计账簿 0101 0", "109 账户表 浏览或打印账户表 0109 1"}));
    EXPECT_EQ(type.GetTemplates().front()->GetTabIndex(), 1);
}

}  // namespace
