// A code renamed in the inventory file's catalogue dialogs moves the year file's relations that name
// it, in the same unit of work as the file's own tables: the same document booked again balances, and
// a fault in the relations' write leaves both files as they were. A code deleted outright while
// relations name it, or changed onto codes an old relation already has, is refused with those
// relations named, and neither file changes.
#include <gtest/gtest.h>

#include <functional>

#include "generator/inventory_code_dlg.h"
#include "generator/inventory_list_dlg.h"
#include "generator/inventory_records.h"
#include "generator_run_fixture.h"
#include "res/command_ids.h"
#include "res/generator_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_edit.h"

namespace generatortest {
namespace {

struct CatalogueRelations : GeneratorRun {
    test::TestDialogHost host;

    void SetUp() override {
        GeneratorRun::SetUp();
        ASSERT_TRUE(set.logOn("101"));
        Src("Insert Into Frd(KNO,NA,Yw) Values('C01','丙','1')");
    }

    // The relations of every category; the warehouse text "01" beside a stock group "01", and a
    // supplier and a customer of one code, tell the columns apart.
    void RelateAll() {
        Sql("Delete From PzMakerKno");
        const struct {
            int rn;
            PzRelation relation;
        } relations[] = {
            {0, {"1243-01", "A", "01"}}, {0, {"1243-02", "01", "012"}}, {1, {"5101", ""}},
            {3, {"5001", "U1"}},         {6, {"2121", "K1"}},           {7, {"1131", "C01"}},
            {7, {"1132", "K1"}},         {8, {"1001", "X1"}},           {9, {"1002-01", "R1"}},
            {10, {"1002-02", "R1"}},
        };
        for (const auto& [rn, relation] : relations)
            Relate(rn, relation);
    }
    Strings Relations() {
        return Column("Select Rn||' '||ZWNO||' '||FNO1||' '||FNO2 From PzMakerKno Order By Rn,ZWNO");
    }
    // A purchase, a sale and a receipt over the catalogue's codes.
    void Documents() {
        Src("Delete From P3");
        Src("Delete From MoneySheet");
        Line("000001", "0", "A", "01-001", "K1", 1, 2042, 0, 0);
        Line("000002", "1", "A", "01-002", "C01", -1, 0, 8873.86, 0);
        Src("Insert Into MoneySheet(JNO,Yw,GNo,FNO,KNO,My) Values('000008','1','1','C01','X1',60)");
    }

    // The edit dialog of a catalogue entry, its code changed and confirmed as the user does.
    static bool Confirm(CKwPlaceDlg& edit, CKwEdit& code, const char* newCode) {
        edit.show();
        code.setText(QString::fromUtf8(newCode));
        edit.accept();
        return edit.result() == QDialog::Accepted;
    }
    bool RenamePartner(int kind, const std::string& code, const char* newCode) {
        CFrd record(kind, code);
        EXPECT_EQ(record.Load(source.get(), scopeSelf), 1);
        CInventoryEntryDlg edit(res::kDlgPartnerEdit, source.get(), "", record, false, true, {});
        return Confirm(edit, edit.CodeEdit(), newCode);
    }
    bool RenameStock(const std::string& code, const char* newCode) {
        CChSubt record(code);
        EXPECT_EQ(record.Load(source.get(), scopeSelf), 1);
        CInventoryEntryDlg edit(res::kDlgStockEdit, source.get(), "", record, false, false, {});
        return Confirm(edit, edit.CodeEdit(), newCode);
    }
    bool RenameWarehouse(const std::string& code, const char* newCode) {
        CStr2ArrRec record{code, {}, {}};
        EXPECT_TRUE(ReadGdLib(code, record, source.get()));
        CChEditDlg edit(source.get(), record, false, {});
        return Confirm(edit, edit.CodeEdit(), newCode);
    }
    bool RenameMoneyAccount(const std::string& code, const char* newCode) {
        CAcctEditDlg edit(source.get(), {code, "现金", ""}, false);
        return Confirm(edit, edit.CodeEdit(), newCode);
    }

    // A directory opened on the code, the code selected and deleted as the user does (a code tree
    // asks first).
    template <class Dialog>
    void DeleteIn(Dialog& dialog, const std::string& code) {
        test::answerModalWhenIdle<Dialog>([&](Dialog& d) {
            auto& list = [&d]() -> CKwListCtrl& {
                if constexpr (requires { d.CodeList(); })
                    return d.CodeList();
                else
                    return d.List();
            }();
            list.ClearSelection();
            list.SelectItems({code});
            prompt.queueAnswer(platform::Answer::Yes);
            list.SendCommand(res::kCmdDelete);
            d.reject();
        });
        dialog.exec();
    }
    // 修改 in a list, one edit after another as the user makes them: each selects the row under the code
    // the previous one left and types a code and a name.
    template <class Edit, class Dialog>
    void EditIn(Dialog& dialog, std::string code,
                const std::vector<std::pair<std::string, std::string>>& edits) {
        test::answerModalWhenIdle<Dialog>([&](Dialog& d) {
            for (const auto& [newCode, name] : edits) {
                d.List().ClearSelection();
                EXPECT_EQ(d.List().SelectItems({code}), 1) << code;
                test::answerModal<Edit>([&](Edit& edit) {
                    edit.CodeEdit().setText(QString::fromStdString(newCode));
                    edit.NameEdit().setText(QString::fromStdString(name));
                    edit.accept();
                });
                d.List().SendCommand(res::kCmdModify);
                code = newCode;
            }
            d.reject();
        });
        dialog.exec();
    }
    // A code tree opens on an entry's group with the entry selected, on a group's parent otherwise.
    void DeletePartner(int kind, const std::string& code) {
        CFrdSelectDlg dialog(source.get(), kCodeBrowse, kind, code);
        DeleteIn(dialog, code);
    }
    void DeleteStock(const std::string& code, const std::string& opened) {
        CStoreQueryDlg dialog(source.get(), kCodeBrowse, opened);
        DeleteIn(dialog, code);
    }
    // A stock entry cut and pasted into another group, as the user does in the catalogue.
    void MoveStock(const std::string& code, const std::string& group) {
        CStoreQueryDlg dialog(source.get(), kCodeBrowse, code);
        test::answerModalWhenIdle<CStoreQueryDlg>([&](CStoreQueryDlg& d) {
            d.CodeList().ClearSelection();
            d.CodeList().SelectItems({code});
            d.CodeList().SendCommand(res::kCmdCut);
            d.OnCommand(res::kTreeBack);
            d.CodeList().ClearSelection();
            d.CodeList().SelectItems({group});
            d.CodeList().SendCommand(res::kCmdForward);
            d.CodeList().SendCommand(res::kCmdPaste);
            d.reject();
        });
        dialog.exec();
    }
    void DeleteWarehouse(const std::string& code) {
        CChDlg dialog(source.get(), code);
        DeleteIn(dialog, code);
    }
    void DeleteMoneyAccount(const std::string& code) {
        CAcctListDlg dialog(source.get(), code);
        DeleteIn(dialog, code);
    }
    // The inventory file's catalogue codes, read on its own connection.
    std::string Catalogue() {
        return SrcText(
            "Select Group_Concat(x,' ') From (Select 'CH:'||KNO x From CH Union All Select 'Lib:'||KNo From "
            "GdLib "
            "Union All Select 'Frd'||YW||':'||KNO From Frd Union All Select 'Money:'||KNo From MoneyDir "
            "Union All Select 'P3:'||KNO From P3 Order By 1)");
    }
};

TEST_F(CatalogueRelations, ARenamedCodeMovesItsRelationsAndTheDocumentBooksAsBefore) {
    RelateAll();
    const Strings before = Relations();
    using Rename = std::function<bool(CatalogueRelations&)>;
    const struct Case {
        const char* name;
        Rename rename;
        std::vector<std::pair<std::string, std::string>> moved;  // relation rows before and after
        std::string documentCode;  // the booked document's code, read after the rename
        std::string renamed;
        int kind;  // the generator that books the document again, -1 for none
        const char* key;
    } cases[] = {
        {"customer C01 to 9",
         [](auto& t) { return t.RenamePartner(1, "C01", "9"); },
         {{"7 1131 C01 ", "7 1131 9 "}},
         "Select FNO From P3 Where GNO='000002'",
         "9",
         6,
         "000002"},
        {"supplier K1 to 8, a customer's K1 kept",
         [](auto& t) { return t.RenamePartner(0, "K1", "8"); },
         {{"6 2121 K1 ", "6 2121 8 "}},
         "Select FNO From P3 Where GNO='000001'",
         "8",
         0,
         "000001"},
        {"stock group 01 to 3, the items below it, a warehouse 01 and an item 012 kept",
         [](auto& t) { return t.RenameStock("01", "3"); },
         {{"0 1243-01 A 01", "0 1243-01 A 3"}},
         "Select KNO From P3 Where GNO='000001'",
         "3-001",
         0,
         "000001"},
        {"warehouse A to 05",
         [](auto& t) { return t.RenameWarehouse("A", "5"); },
         {{"0 1243-01 A 01", "0 1243-01 05 01"}},
         "Select CNO From P3 Where GNO='000001'",
         "05",
         0,
         "000001"},
        {"money account X1 to 0007",
         [](auto& t) { return t.RenameMoneyAccount("X1", "7"); },
         {{"8 1001 X1 ", "8 1001 0007 "}},
         "Select KNO From MoneySheet Where JNO='000008'",
         "0007",
         8,
         "000008"},
        {"unit U1 to 4",
         [](auto& t) { return t.RenamePartner(3, "U1", "4"); },
         {{"3 5001 U1 ", "3 5001 4 "}},
         "",
         "",
         -1,
         ""},
        {"retail point R1 to 6, in both its categories",
         [](auto& t) { return t.RenamePartner(2, "R1", "6"); },
         {{"9 1002-01 R1 ", "9 1002-01 6 "}, {"10 1002-02 R1 ", "10 1002-02 6 "}},
         "",
         "",
         -1,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelateAll();
        Documents();
        prompt.clear();
        ASSERT_TRUE(c.rename(*this));
        EXPECT_EQ(prompt.texts(), Strings{});
        Strings expected = before;
        for (std::string& row : expected)
            for (const auto& [old, moved] : c.moved)
                if (row == old) row = moved;
        EXPECT_EQ(Relations(), expected);
        if (c.kind < 0) continue;
        EXPECT_EQ(SrcText(c.documentCode), c.renamed);
        // Booked again, the document finds its relations on both sides.
        EXPECT_EQ(Run(c.kind, c.key).size(), 2u);
        EXPECT_EQ(prompt.texts(), Strings{});
    }
}

// The relations are written after the inventory file's tables: a fault there undoes both.
TEST_F(CatalogueRelations, AFaultInTheRelationsWriteLeavesBothFilesAsTheyWere) {
    RelateAll();
    Documents();
    const Strings before = Relations();
    Sql("Create Trigger Fault Before Update On PzMakerKno Begin Select Raise(Abort,'disk I/O error'); End");
    EXPECT_FALSE(RenamePartner(1, "C01", "9"));
    EXPECT_EQ(prompt.texts().size(), 1u);
    EXPECT_EQ(Relations(), before);
    EXPECT_EQ(SrcText("Select Count(*) From Frd Where YW='1' And KNO='C01'"), "1");
    EXPECT_EQ(SrcText("Select Group_Concat(FNO) From P3 Where YW='1'"), "C01");
    EXPECT_EQ(SrcText("Select Group_Concat(FNO) From MoneySheet"), "C01");
    Sql("Drop Trigger Fault");
    prompt.clear();
    EXPECT_TRUE(RenamePartner(1, "C01", "9"));
    EXPECT_EQ(SrcText("Select Group_Concat(FNO) From MoneySheet"), "9");
}

// A delete that would leave relations naming the code (or a code below a deleted group) is refused
// naming them; a change of code onto the codes an old relation has, and a merge into the group whose
// relation has the same codes, are refused naming both relations. Either way both files stay as they
// were; a code no relation names below it goes as before.
TEST_F(CatalogueRelations, ADeleteOrAChangeThatWouldLeaveOrDoubleRelationsIsRefused) {
    using Command = std::function<void(CatalogueRelations&)>;
    const auto renamed = [](bool (CatalogueRelations::*rename)(const std::string&, const char*),
                            const char* code, const char* newCode) {
        return [=](CatalogueRelations& t) { EXPECT_FALSE((t.*rename)(code, newCode)); };
    };
    const auto partnerRenamed = [](int kind, const char* code, const char* newCode) {
        return [=](CatalogueRelations& t) { EXPECT_FALSE(t.RenamePartner(kind, code, newCode)); };
    };
    const struct Case {
        const char* name;
        std::vector<std::pair<int, PzRelation>> more;  // relations beside RelateAll's
        const char* setup;                             // of the inventory file
        Command command;
        std::string told;  // "" when the command goes through
    } cases[] = {
        {"customer C01 deleted",
         {},
         "",
         [](auto& t) { t.DeletePartner(1, "C01"); },
         "销货客户“C01”还在下列数据关联中被引用，不能删除！\n"
         "数据关联“应收账款(资产类)”（科目“1131”）的客户：C01\n"
         "请先在“设置→凭证生成器的数据关联”中删除或修改这些关联。"},
        {"supplier K1 deleted, a customer's K1 not counted",
         {},
         "",
         [](auto& t) { t.DeletePartner(0, "K1"); },
         "购货客户“K1”还在下列数据关联中被引用，不能删除！\n"
         "数据关联“应付账款(负债类)”（科目“2121”）的供应商：K1\n"
         "请先在“设置→凭证生成器的数据关联”中删除或修改这些关联。"},
        {"stock group 02 deleted while a relation names its item 02-1",
         {{2, {"5401", "02-1"}}},
         "Insert Into CH(CLAS,KNO,NA,ISGOODS) Values(2,'02-1','箱','1')",
         [](auto& t) { t.DeleteStock("02", ""); },
         "存货“02”还在下列数据关联中被引用，不能删除！\n"
         "数据关联“存货销售成本(损益类)”（科目“5401”）的存货：02-1\n"
         "请先在“设置→凭证生成器的数据关联”中删除或修改这些关联。"},
        {"warehouse A deleted",
         {},
         "",
         [](auto& t) { t.DeleteWarehouse("A"); },
         "仓库“A”还在下列数据关联中被引用，不能删除！\n"
         "数据关联“存货(资产类)”（科目“1243-01”）的仓库：A\n"
         "请先在“设置→凭证生成器的数据关联”中删除或修改这些关联。"},
        {"money account X1 deleted",
         {},
         "",
         [](auto& t) { t.DeleteMoneyAccount("X1"); },
         "货币资金帐户“X1”还在下列数据关联中被引用，不能删除！\n"
         "数据关联“货币资金(资产类)”（科目“1001”）的货币资金：X1\n"
         "请先在“设置→凭证生成器的数据关联”中删除或修改这些关联。"},
        {"customer C01 changed to 9, which an old relation names",
         {{7, {"1139", "9"}}},
         "",
         partnerRenamed(1, "C01", "9"),
         "销货客户“C01”改为“9”后，下列数据关联将重复，代码不能更改！\n"
         "数据关联“应收账款(资产类)”（科目“1139”）已是客户“9”，数据关联“应收账款(资产类)”（科目“1131”）"
         "的客户“C01”不能再改为“9”\n"
         "请先在“设置→凭证生成器的数据关联”中删除不再需要的关联。"},
        {"stock group 01 changed to 3, an old relation naming 3 in warehouse A",
         {{0, {"1243-09", "A", "3"}}},
         "",
         renamed(&CatalogueRelations::RenameStock, "01", "3"),
         "存货“01”改为“3”后，下列数据关联将重复，代码不能更改！\n"
         "数据关联“存货(资产类)”（科目“1243-09”）已是仓库“A”、存货“3”，数据关联“存货(资产类)”（科目"
         "“1243-01”）的存货“01”不能再改为“3”\n"
         "请先在“设置→凭证生成器的数据关联”中删除不再需要的关联。"},
        {"warehouse A changed to 05, an old relation naming 05 with the same stock",
         {{0, {"1243-05", "05", "01"}}},
         "",
         renamed(&CatalogueRelations::RenameWarehouse, "A", "5"),
         "仓库“A”改为“05”后，下列数据关联将重复，代码不能更改！\n"
         "数据关联“存货(资产类)”（科目“1243-05”）已是仓库“05”、存货“01”，数据关联“存货(资产类)”（科目"
         "“1243-01”）的仓库“A”不能再改为“05”\n"
         "请先在“设置→凭证生成器的数据关联”中删除不再需要的关联。"},
        {"money account X1 changed to 0007, which an old relation names",
         {{8, {"1009", "0007"}}},
         "",
         renamed(&CatalogueRelations::RenameMoneyAccount, "X1", "7"),
         "货币资金帐户“X1”改为“0007”后，下列数据关联将重复，代码不能更改！\n"
         "数据关联“货币资金(资产类)”（科目“1009”）已是货币资金“0007”，数据关联“货币资金(资产类)”（科目"
         "“1001”）的货币资金“X1”不能再改为“0007”\n"
         "请先在“设置→凭证生成器的数据关联”中删除不再需要的关联。"},
        {"stock item 01-7 cut and pasted into group 02, an old relation naming 02-7",
         {{2, {"5401-01", "01-7"}}, {2, {"5401-09", "02-7"}}},
         "Insert Into CH(CLAS,KNO,NA,ISGOODS) Values(2,'01-7','铜','1')",
         [](auto& t) { t.MoveStock("01-7", "02"); },
         "存货“01-7”改为“02-7”后，下列数据关联将重复，代码不能更改！\n"
         "数据关联“存货销售成本(损益类)”（科目“5401-09”）已是存货“02-7”，数据关联“存货销售成本(损益类)”（科目"
         "“5401-01”）的存货“01-7”不能再改为“02-7”\n"
         "请先在“设置→凭证生成器的数据关联”中删除不再需要的关联。"},
        {"stock item 02-1 merged into its group 02, both related in one category",
         {{2, {"5401-01", "02-1"}}, {2, {"5401-02", "02"}}},
         "Insert Into CH(CLAS,KNO,NA,ISGOODS) Values(2,'02-1','箱','1');"
         "Insert Into P3(Rn,GNO,Yw,CNO,KNO,F,MY) Values(1,'000009','3','A','02-1',-1,10)",
         [](auto& t) { t.DeleteStock("02-1", "02-1"); },
         "存货“02-1”改为“02”后，下列数据关联将重复，代码不能更改！\n"
         "数据关联“存货销售成本(损益类)”（科目“5401-02”）已是存货“02”，数据关联“存货销售成本(损益类)”（科目"
         "“5401-01”）的存货“02-1”不能再改为“02”\n"
         "请先在“设置→凭证生成器的数据关联”中删除不再需要的关联。"},
        {"stock item 01-002 deleted: the relation on its group 01 stays",
         {},
         "",
         [](auto& t) { t.DeleteStock("01-002", "01-002"); },
         ""},
    };
    // The directories list codes by level, groups and entries apart.
    Src("Update Frd Set CLAS=1,ISGOODS='1'");
    Src("Update CH Set CLAS=1,ISGOODS='0' Where KNO In ('01','02')");
    Src("Update CH Set CLAS=2,ISGOODS='1' Where KNO In ('01-001','01-002')");
    // The rights to change warehouses, the stock catalogue and partners.
    Sql("Insert Into PWR(OPNO,PWR) Values('101','0701'),('101','0702'),('101','0801')");
    ASSERT_TRUE(set.logOn("101"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelateAll();
        for (const auto& [rn, relation] : c.more)
            Relate(rn, relation);
        Src("Delete From P3");
        Src("Delete From CH Where KNO In ('02-1','01-7','02-7')");
        for (const QString& sql : QString::fromUtf8(c.setup).split(';', Qt::SkipEmptyParts))
            Src(sql.toStdString());
        const Strings relations = Relations();
        const std::string catalogue = Catalogue();
        prompt.clear();
        c.command(*this);
        EXPECT_EQ(Relations(), relations);
        if (c.told.empty()) {
            EXPECT_EQ(SrcText("Select Count(*) From CH Where KNO='01-002'"), "0");
            continue;
        }
        EXPECT_EQ(prompt.lastText(), c.told);
        EXPECT_EQ(Catalogue(), catalogue);
    }
}

// A warehouse and a money account as their lists show them, named by no relation, are deleted.
TEST_F(CatalogueRelations, AWarehouseOrAccountAsListedIsDeleted) {
    Sql("Insert Into PWR(OPNO,PWR) Values('101','0701'),('101','0702'),('101','0801')");
    ASSERT_TRUE(set.logOn("101"));
    Src("Insert Into GdLib(KNo,Na) Values('9','九库')");
    Src("Insert Into MoneyDir(KNo,Na,MNo) Values('0009','九号','')");
    prompt.clear();
    DeleteWarehouse("9");
    DeleteMoneyAccount("0009");
    EXPECT_EQ(SrcText("Select Count(*) From GdLib Where KNo='9'"), "0");
    EXPECT_EQ(SrcText("Select Count(*) From MoneyDir Where KNo='0009'"), "0");
}

// A warehouse cut and pasted goes from its place only as the paste copied it: one another operator
// renamed meanwhile (a trigger stands in for him, between the copy and the delete) stays beside the
// copy, and the user is told; without him the warehouse moves.
TEST_F(CatalogueRelations, ACutWarehouseGoesOnlyAsItWasCopied) {
    Sql("Insert Into PWR(OPNO,PWR) Values('101','0701'),('101','0702'),('101','0801')");
    ASSERT_TRUE(set.logOn("101"));
    for (const bool meanwhile : {true, false}) {
        SCOPED_TRACE(meanwhile);
        Src("Delete From GdLib Where KNo='08' Or Na Like '八号*'");
        Src("Insert Into GdLib(KNo,Na) Values('08','八号仓')");
        if (meanwhile)
            Src("Create Temp Trigger Meanwhile After Insert On GdLib When new.KNo<>'08' Begin "
                "Update GdLib Set Na='八号库' Where KNo='08'; End");
        prompt.clear();
        CChDlg dialog(source.get(), "08");
        test::answerModalWhenIdle<CChDlg>([](CChDlg& d) {
            d.List().ClearSelection();
            d.List().SelectItems({"08"});
            d.List().SendCommand(res::kCmdCut);
            d.List().SendCommand(res::kCmdPaste);
            d.reject();
        });
        dialog.exec();
        Src("Drop Trigger If Exists temp.Meanwhile");
        // The copy takes the list's next code; the original keeps 08 or is gone.
        EXPECT_EQ(SrcText("Select Group_Concat(Na,' ') From (Select Na From GdLib Where Na Like '八号*' "
                          "Order By KNo<>'08')"),
                  meanwhile ? "八号库 八号仓" : "八号仓");
        EXPECT_EQ(SrcText("Select Count(*) From GdLib Where KNo='08'"), meanwhile ? "1" : "0");
        EXPECT_EQ(prompt.lastText(), meanwhile ? "仓库“08”已被其他操作员修改，不能删除！" : "");
    }
}

// The refusal of a row changed meanwhile never meets the user's own edits: each 修改 opens on what the
// list shows after the one before, a recode included.
TEST_F(CatalogueRelations, TheSameUsersEditsOneAfterAnotherEachGoIn) {
    Sql("Insert Into PWR(OPNO,PWR) Values('101','0701'),('101','0702'),('101','0801')");
    ASSERT_TRUE(set.logOn("101"));
    Src("Insert Into GdLib(KNo,Na) Values('09','八号仓')");
    Src("Insert Into MoneyDir(KNo,Na,MNo) Values('0003','现金','')");
    prompt.clear();
    {
        CChDlg warehouses(source.get(), "09");
        EditIn<CChEditDlg>(warehouses, "09", {{"09", "九号仓"}, {"10", "九号仓"}, {"10", "十号仓"}});
    }
    {
        CAcctListDlg accounts(source.get(), "0003");
        EditIn<CAcctEditDlg>(accounts, "0003",
                             {{"0003", "库存现金"}, {"0004", "库存现金"}, {"0004", "银行存款"}});
    }
    for (const std::string& said : prompt.texts())
        EXPECT_EQ(said.find("其他操作员"), std::string::npos) << said;
    EXPECT_EQ(SrcText("Select Group_Concat(KNo||Na) From GdLib Where KNo In ('09','10')"), "10十号仓");
    EXPECT_EQ(SrcText("Select Group_Concat(KNo||Na) From MoneyDir Where KNo In ('0003','0004')"),
              "0004银行存款");
}

}  // namespace
}  // namespace generatortest
