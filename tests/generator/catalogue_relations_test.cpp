// A code renamed in the inventory file's catalogue dialogs moves the year file's relations that name
// it, in the same unit of work as the file's own tables: the same document booked again balances, and
// a fault in the relations' write leaves both files as they were.
#include <gtest/gtest.h>

#include <functional>

#include "generator/inventory_code_dlg.h"
#include "generator/inventory_list_dlg.h"
#include "generator/inventory_records.h"
#include "generator_run_fixture.h"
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

}  // namespace
}  // namespace generatortest
