// The worked example of docs/inventory-file.md, as an outside inventory program would write it: the
// document's own SQL run by a plain SQLite client (no collation or function of this program), then
// the generator run from the voucher window over it, giving the vouchers and marks the page promises.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "../vouchers/voucher_window_fixture.h"
#include "generator/inventory_file.h"
#include "generator/pz_maker.h"
#include "generator/pz_maker_choosers.h"
#include "generator/voucher_generator_services.h"
#include "res/voucher_ids.h"
#include "ui/dialog_fixture.h"
#include "vouchers/pz_list.h"
#include "vouchers/voucher_generator_hooks.h"

namespace generatortest {
namespace {

using namespace pz_column;
using vouchertest::Strings;

// The page's ```sql blocks, in order.
Strings SqlBlocks(const std::string& path) {
    // An unreadable page makes the first getline fail, so the result is empty and the block count
    // check in SetUp reports it.
    std::ifstream page(path);
    Strings blocks;
    std::string line;
    bool inside = false;
    while (std::getline(page, line)) {
        // Fences must match the whole line. A block in another language never sets inside, so its
        // closing fence is ignored too.
        if (!inside && line == "```sql") {
            inside = true;
            blocks.emplace_back();
        } else if (inside && line == "```") {
            inside = false;
        } else if (inside) {
            // getline strips the newline. Putting it back keeps a "--" comment in the SQL from
            // swallowing the statement after it.
            blocks.back() += line + "\n";
        }
    }
    return blocks;
}

// Writes the blocks through the bare C API, as any SQLite client would.
void WriteWithPlainClient(const std::string& file, const Strings& blocks) {
    sqlite3* db = nullptr;
    // ASSERT returns from this helper only, so the caller carries on after a failed open.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    for (const std::string& sql : blocks) {
        char* error = nullptr;
        // One call runs all the statements of a block and stops at the first that fails; EXPECT
        // still lets the next block run.
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

// SetUp builds the inventory file and a matching account set, Generate makes one voucher per call
// through the window's own command, and Src reads the inventory file back.
struct InventoryFileExample : vouchertest::VoucherWindowTest {
    // Opened by the first Src call and then kept, so later queries share one connection.
    std::unique_ptr<CDaoDatabase> source;

    void SetUp() override {
        VoucherWindowTest::SetUp();
        const Strings blocks = SqlBlocks(std::string(YQ_DOCS_DIR) + "/inventory-file.md");
        // A fatal failure in SetUp makes gtest skip the test body, so nothing runs on a half-built
        // file.
        ASSERT_EQ(blocks.size(), 2u);
        WriteWithPlainClient(set.folder() + "/2006.CHD", blocks);
        Accounts({{"1131", "0", ""},
                  {"1243", "0", ""},
                  {"2121", "0", ""},
                  {"2171", "0", ""},
                  {"2171-1", "0", ""},
                  {"2171-2", "0", ""},
                  {"5401", "0", ""}});
        // The relations the page lists, as 凭证生成器的数据关联 stores them.
        CPzMaker maker;
        maker.Init(&db);
        const std::pair<int, PzRelation> relations[] = {
            {0, {"1243", "01", "01"}}, {4, {"2171-1", ""}}, {6, {"2121", "01"}}, {7, {"1131", "01"}},
            {1, {"5101", ""}},         {5, {"2171-2", ""}}, {2, {"5401", ""}},
        };
        for (auto [rn, relation] : relations) {
            // The table gives one to three columns per relation; the rest are filled with empty
            // strings up to six. The loop variable is a copy, so the const table stays as it is.
            relation.resize(6);
            ASSERT_TRUE(CPzMakerKno(maker).Insert(0, rn, relation)) << rn;
        }
        // Generate only updates this row, so without the insert its choice of kind would be lost.
        Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引','0')");
        Sql("Insert Into PWR(OPNO,PWR) Values('102','0125')");
        LogOn("102");
        SetVoucherGeneratorHooks(GeneratorVoucherHooks());
    }
    // The hooks outlive the fixture, so they are emptied for the tests that follow.
    void TearDown() override { SetVoucherGeneratorHooks({}); }

    std::string Src(const std::string& sql) {
        if (!source) source = std::make_unique<CDaoDatabase>(set.folder() + "/2006.CHD");
        return GetSqlText(source.get(), sql);
    }

    // A March voucher numbered `number` from the documents the generator `kind` offers in March.
    Strings Generate(int kind, const std::string& number) {
        Sql("Update SysCsTab Set CsVal='" + std::to_string(kind) + "' Where Cs=9131");
        OpenMarchVoucher(number);
        if (kind == 1) {
            // The answer is arranged before OnCommand, which opens the dialog. Kind 1 chooses a
            // month, the other kinds a document.
            test::answerModalWhenIdle<CPzMakerCostDlg>([](CPzMakerCostDlg& d) {
                EXPECT_EQ(d.List().GetItemText(0, 0), "3  月");
                d.accept();
            });
        } else {
            test::answerModalWhenIdle<CPzMakerGdListDlg>([](CPzMakerGdListDlg& d) {
                d.SetMonthIndex(3);
                EXPECT_EQ(d.List().GetItemCount(), 1);
                d.List().SetItemSelected(0, true);
                d.accept();
            });
        }
        view->OnCommand(res::kCmdVoucherGenerator);
        Strings lines;
        // Rows without an account are skipped. A line reads "summary account debit/credit", so a
        // debit of 1000 ends in "1000/" and a credit of 1170 in "/1170".
        for (std::size_t r = 0; r < doc->m_Rows.size(); ++r)
            if (const int row = static_cast<int>(r); !doc->Cell(row, kAccount).empty())
                lines.push_back(doc->Cell(row, kSummary) + " " + doc->Cell(row, kAccount) + " " +
                                doc->Cell(row, kDebit) + "/" + doc->Cell(row, kCredit));
        EXPECT_TRUE(doc->SaveData(false));
        return lines;
    }
};

TEST_F(InventoryFileExample, ThePagesExampleGivesThePromisedVouchersAndMarks) {
    {
        // The inner scope closes this connection before the generator starts.
        CDaoDatabase file(set.folder() + "/2006.CHD");
        EXPECT_TRUE(MissingInventoryParts(&file).empty());
    }
    // The debits 1000 + 170 balance the credit 1170.
    EXPECT_EQ(Generate(0, "0001"),
              (Strings{"购进 1243 1000/", "进项税 2171-1 170/", "应付购货款 2121 /1170"}));
    EXPECT_EQ(Src("Select TT||'_'||Cer From GdDir Where Yw='0' And GNo='000001'"), "03_0001");
    EXPECT_EQ(Src("Select TT||'_'||CER From P3 Where YW='0' And GNO='000001'"), "03_0001");

    EXPECT_EQ(Generate(6, "0002"),
              (Strings{"应收销货款 1131 702/", "销售收入 5101 /600", "销项税 2171-2 /102"}));
    // The sale is marked in STT and SCer (600 + 102 = 702 booked). TT and Cer stay empty, which
    // reads as a bare "_", until the cost voucher of the same document fills them.
    EXPECT_EQ(Src("Select STT||'_'||SCer||'|'||TT||'_'||Cer From GdDir Where Yw='1'"), "03_0002|_");
    EXPECT_EQ(Src("Select TT||'_'||CER From P3 Where YW='1'"), "_");

    EXPECT_EQ(Generate(1, "0003"), (Strings{"销售成本 5401 400/", "销售成本 1243 /400"}));
    EXPECT_EQ(Src("Select TT||'_'||Cer From GdDir Where Yw='1'"), "03_0003");
    EXPECT_EQ(Src("Select TT||'_'||CER From P3 Where YW='1'"), "03_0003");
    EXPECT_EQ(Src("Select CsNa From SysCsTab Where Cs=6 And CsN=3"), "03_0003");
    // WAL mode would persist in the file, so "delete" shows the generator has not switched it.
    EXPECT_EQ(Src("PRAGMA journal_mode"), "delete");

    // The inventory program clears the cost marks: the next save of the cost voucher writes them back.
    WriteWithPlainClient(
        set.folder() + "/2006.CHD",
        {"Update GdDir Set TT='',Cer='' Where Yw='1'; Update P3 Set TT='',CER='' Where YW='1';"});
    // Without this check, marks that were never cleared would pass for rewritten ones. The
    // document still open is 0003, from the last Generate call.
    ASSERT_EQ(Src("Select TT||'_'||Cer From GdDir Where Yw='1'"), "_");
    EXPECT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Src("Select TT||'_'||Cer||'|'||STT||'_'||SCer From GdDir Where Yw='1'"), "03_0003|03_0002");
    EXPECT_EQ(Src("Select TT||'_'||CER From P3 Where YW='1'"), "03_0003");

    // Deleting voucher 0003 clears both again.
    std::vector<std::string> settings(14);
    CZwPzList list(&db, settings, 0);
    list.Init();
    list.BuildFilter();
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetItemSelected(i, list.GetItemText(i, 0).find("0003") != std::string::npos);
    // Stops before deleting unless exactly one voucher is selected.
    ASSERT_EQ(list.GetSelectedCount(), 1);
    prompt.queueAnswer(platform::Answer::Yes);
    list.DeleteSelected();
    // Only the cost mark goes; the sales mark of voucher 0002 remains.
    EXPECT_EQ(Src("Select TT||'_'||Cer||'|'||STT||'_'||SCer From GdDir Where Yw='1'"), "_|03_0002");
    EXPECT_EQ(Src("Select Trim(CsNa) From SysCsTab Where Cs=6 And CsN=3"), "");
}

}  // namespace
}  // namespace generatortest
