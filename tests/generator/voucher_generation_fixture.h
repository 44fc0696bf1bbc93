/*
 * Seeds a ledger and its inventory file with a few purchases and runs the voucher generator
 * command over them. SetUp fills both databases, logs on and installs the generator hooks;
 * Generate then opens a voucher, issues the command and answers the chooser it brings up. Saving
 * is left to the test: Lines shows what the open window holds, while Ly reads the saved voucher
 * from the ledger and Marks and P3Marked read the documents' side from the inventory file.
 */
#pragma once
// A logged-on voucher window over the year file 2006 beside its inventory file 2006.CHD, with the
// purchase generator in use: purchases 000001 and 000002 of March and 000003 of April, related to
// the accounts 1243-1 (stock) and 2121 (payables).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "../vouchers/voucher_window_fixture.h"
#include "generator/inventory_file.h"
#include "generator/pz_maker.h"
#include "generator/pz_maker_choosers.h"
#include "generator/voucher_generator_services.h"
#include "res/voucher_ids.h"
#include "ui/dialog_fixture.h"
#include "vouchers/voucher_generator_hooks.h"

namespace generatortest {

using vouchertest::Strings;

struct VoucherGeneration : vouchertest::VoucherWindowTest {
    // Src, Marks and P3Marked go through this connection, so a test that resets it to move or hold
    // the file must open it again before calling them.
    std::unique_ptr<CDaoDatabase> source;

    void SetUp() override {
        VoucherWindowTest::SetUp();
        Accounts({{"1243", "0", ""}, {"1243-1", "0", ""}, {"2121", "0", ""}});
        source = CreateInventoryFile(set.folder() + "/2006.CHD");
        // Purchases 000001 and 000002 of March, 000003 of April, each with one line of warehouse A.
        const struct {
            const char *gno, *ptt;
            double my;
        } documents[] = {{"000001", "03", 100}, {"000002", "03", 50}, {"000003", "04", 30}};
        for (const auto& d : documents) {
            // The same three key values start both inserts, so each GdDir head has its P3 line;
            // for the first document they are '000001','0','03'.
            const std::string keys = std::string("'") + d.gno + "','0','" + d.ptt + "'";
            Src("Insert Into GdDir(GNO,Yw,PTT,PT,FNO,Op0,TT,CER,STT,SCER) Values(" + keys + ",'2006" + d.ptt +
                "10','K1','102','','','','')");
            Src("Insert Into P3(Rn,GNO,Yw,PTT,CNO,KNO,FNO,F,MY,MYS,Tax,TT,CER) Values(1," + keys +
                ",'A','01-001','K1',1," + std::to_string(static_cast<int>(d.my)) + ",0,0,'','')");
        }
        CPzMaker maker;
        maker.Init(&db);
        // The relations match the rows above on warehouse A with goods 01 and on K1, so March
        // gives 100 + 50 = 150 on 1243-1 against 150 on 2121.
        for (auto [rn, relation] :
             {std::pair{0, PzRelation{"1243-1", "A", "01"}}, {6, PzRelation{"2121", "K1"}}}) {
            // Pads the short relation with empty fields up to six; the loop takes copies because
            // elements of an initializer list are const.
            relation.resize(6);
            ASSERT_TRUE(CPzMakerKno(maker).Insert(0, rn, relation));
        }
        Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引','0')");
        Sql("Insert Into PWR(OPNO,PWR) Values('102','0125')");
        LogOn("102");
        SetVoucherGeneratorHooks(GeneratorVoucherHooks());
    }
    // Tests install hooks that capture their own locals by reference; left in place, they would
    // outlive those locals.
    void TearDown() override { SetVoucherGeneratorHooks({}); }

    void Src(const std::string& sql) { source->execute(sql, platform::dbFailOnError); }
    // A document without a voucher reads as its number and a bare underscore, such as 000003:_.
    Strings Marks() {
        Strings marks;
        platform::Statement st(*source, "Select GNO||':'||TT||'_'||CER From GdDir Order By GNO");
        while (st.step())
            marks.push_back(st.text(0));
        return marks;
    }
    long P3Marked(const std::string& month, const std::string& number) {
        return GetSqlLong(source.get(),
                          "Select Count(*) From P3 Where TT='" + month + "' And CER='" + number + "'");
    }
    std::string Ly(const std::string& month, const std::string& number) {
        return GetSqlText(&db, "Select LY From CerDir Where TT='" + month + "' And CER='" + number + "'");
    }

    // That voucher generated from the documents the chooser selects (all rows of March); the
    // chooser's rows come back.
    Strings Generate(const std::string& number) {
        OpenMarchVoucher(number);
        EXPECT_TRUE(view->IsCommandEnabled(res::kCmdVoucherGenerator));
        Strings rows;
        // Queued before the command is issued, because the modal chooser holds OnCommand until it
        // is closed.
        test::answerModalWhenIdle<CPzMakerGdListDlg>([&rows](CPzMakerGdListDlg& d) {
            d.SetMonthIndex(3);
            for (int i = 0; i < d.List().GetItemCount(); ++i) {
                rows.push_back(d.List().GetItemText(i, 0) + " " + d.List().GetItemText(i, 5));
                d.List().SetItemSelected(i, true);
            }
            d.accept();
            // Nothing free among the chosen: the list stays open.
            if (d.isVisible()) d.reject();
        });
        view->OnCommand(res::kCmdVoucherGenerator);
        return rows;
    }
    Strings Lines() {
        Strings out;
        // Rows without an account are skipped; an empty side stays blank, so a debit of 150 ends
        // in 150/.
        for (std::size_t r = 0; r < doc->m_Rows.size(); ++r)
            if (!doc->Cell(static_cast<int>(r), pz_column::kAccount).empty())
                out.push_back(doc->Cell(static_cast<int>(r), pz_column::kSummary) + " " +
                              doc->Cell(static_cast<int>(r), pz_column::kAccount) + " " +
                              doc->Cell(static_cast<int>(r), pz_column::kDebit) + "/" +
                              doc->Cell(static_cast<int>(r), pz_column::kCredit));
        return out;
    }
};

}  // namespace generatortest
