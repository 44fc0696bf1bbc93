#pragma once
// Generated vouchers booking the documents of an inventory file, and the commands and readings the
// booking tests go through: the voucher window and list, the data-relationship check, the year file
// and the inventory file changed by other programs, and the year before with its own files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "admin/backup_restore.h"
#include "common/second_process_lock.h"
#include "common/unit_of_work.h"
#include "core/kw_mdb_bak.h"
#include "core/year_file_identity.h"
#include "generator/booked_record_journal.h"
#include "generator/pz_maker_cost_dlg.h"
#include "generator/pz_maker_source_dlg.h"
#include "generator/pz_maker_source_link.h"
#include "generator/source_mark_audit.h"
#include "ledger/voucher_class.h"
#include "platform/held_messages.h"
#include "platform/sql_error_kind.h"
#include "projects/ck_type.h"
#include "ui/kw_edit.h"
#include "voucher_generation_fixture.h"
#include "vouchers/pz_list.h"

namespace generatortest {

using platform::Answer;

struct VoucherNumberMarks : VoucherGeneration {
    std::string file;
    std::vector<std::string> settings = std::vector<std::string>(14);

    void SetUp() override {
        VoucherGeneration::SetUp();
        // The project and unit module registers PM for the vouchers' numbers; the generator's journal is
        // made with its tables, as the program makes it.
        app.add<CCkType>().AddTableMaker(booked::MakeLedgerJournal);
        SetVoucherClassMarksHook(GeneratorClassMarks);
        file = set.folder() + "/2006.CHD";
    }
    void TearDown() override {
        SetVoucherClassMarksHook({});
        VoucherGeneration::TearDown();
    }

    // A voucher of March the generator made of `documents`, saved in the voucher window: the save
    // claims them and stores the head with its source mark, in one unit of work.
    void Generated(const std::string& number, int kind, const std::string& documents) {
        OpenMarchVoucher(number);
        Row(0, {{pz_column::kSummary, "摘要"}, {pz_column::kAccount, "1001"}, {pz_column::kDebit, "100"}});
        Row(1, {{pz_column::kSummary, "摘要"}, {pz_column::kAccount, "2001"}, {pz_column::kCredit, "100"}});
        doc->m_nGenerator = kind;
        doc->m_strGeneratorSource = documents;
        ASSERT_TRUE(doc->SaveData(false)) << prompt.lastText();
        view.reset();
        doc.reset();
    }
    void ProjectRow(const std::string& number) {
        Sql("Insert Into PM(T,TT,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,JC) Values('20060310','03','" + number +
            "',1,'1243-1','01','','001',1,10,0,'0','0')");
    }
    // Everything that names a voucher, read from each file on its own connection.
    std::string YearFile() {
        return GetSqlText(&db,
                          "Select Group_Concat(x,' ') From (Select 'D:'||CER x From CerDir Union All "
                          "Select 'P0:'||CER From P0 Where RN=1 Union All Select 'PM:'||TT||CER From PM "
                          "Order By 1)");
    }
    std::string InventoryFile() { return InventoryOf(file); }
    static std::string InventoryOf(const std::string& path) {
        CDaoDatabase own(path);
        return GetSqlText(
            &own,
            "Select Group_Concat(x,' ') From (Select GNO||':'||TT||CER||'/'||STT||SCER x From GdDir "
            "Union All Select 'P3:'||GNO||TT||CER From P3 Union All Select JNO||':'||TT||CER "
            "From MoneySheetDir Union All Select 'L:'||JNO||TT||CER From MoneySheet Union All "
            "Select 'S'||CsN||':'||CsNa From SysCsTab Where Cs=6 Order By 1)");
    }
    int DeleteInList(const std::string& key) {
        CZwPzList list(&db, settings, 0);
        list.Init();
        list.BuildFilter();
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemSelected(i, list.GetItemText(i, 0) == key);
        prompt.queueAnswer(Answer::Yes);
        list.DeleteSelected();
        return list.GetItemCount();
    }
};

// The program's own commands on generated vouchers while the inventory file is there, away, or of
// another account set, each sequence ending with the next attachment of the file (or the check's own
// putting right) and a reading of both files.
struct Sequences : VoucherNumberMarks {
    std::string away;

    void SetUp() override {
        VoucherNumberMarks::SetUp();
        Classes({"转", "付", "收"});
        away = set.folder() + "/存货.bak";
        Src("Insert Into GdDir(GNO,Yw,PTT,TT,CER,STT,SCER) Values('000011','1','03','','','','')");
        Src("Insert Into P3(Rn,GNO,Yw,PTT,TT,CER) Values(1,'000011','1','03','','')");
        Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(6,3,'','102')");
        source.reset();
    }
    void MoveAway() { ASSERT_EQ(std::rename(file.c_str(), away.c_str()), 0); }
    // A change the inventory program makes.
    void Inventory(const std::string& sql) { CDaoDatabase(file).execute(sql, platform::dbFailOnError); }
    void BringBack() { ASSERT_EQ(std::rename(away.c_str(), file.c_str()), 0); }
    // Through the voucher window, answering Yes to going on without the file.
    void Renumber(const std::string& key, const std::string& number) {
        Open(key);
        doc->m_Head.CER = number;
        doc->ShowHead();
        prompt.queueAnswer(Answer::Yes);
        ASSERT_TRUE(doc->SaveData(false)) << prompt.lastText();
        view.reset();
        doc.reset();
        prompt.clear();
    }
    // Through the voucher list, answering Yes to the deletion and to going on without the file.
    void Delete(const std::string& key) {
        prompt.queueAnswer(Answer::Yes);
        DeleteInList(key);
        prompt.clear();
    }
    void Rename(const std::string& from, const std::string& to) {
        std::string refusal;
        ASSERT_TRUE(RenameVoucherClass(from, {to, "类"}, &db, &refusal)) << refusal;
    }
    // 设置→凭证生成器的数据源文件 of `year` confirmed with `pattern`; what the user is told.
    Strings ConfirmSource(CDaoDatabase& year, const std::string& pattern) {
        CPzMakerSourceDlg dialog(&year);
        test::answerModal<CPzMakerSourceDlg>([&pattern](CPzMakerSourceDlg& d) {
            d.Edit(0)->setText(QString::fromStdString(pattern));
            d.accept();
        });
        prompt.clear();
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        return prompt.texts();
    }
    // The next attachment of the inventory file, as any save, delete or run makes it.
    void Attach() { ASSERT_NE(GeneratorAttachSource(&db, 0, {}).attachment, nullptr) << prompt.lastText(); }
    std::string Record() {
        return GetSqlText(&db,
                          "Select Group_Concat(x,' ') From (Select TT||CER||':'||LY||Yw||GNo||PTT||St x "
                          "From PzMakerBooked Order By 1)");
    }
    // A year file that never had the record: a new year's (its vouchers its own), or another set's.
    void WithoutRecord() {
        for (const char* sql : {"Delete From P0", "Delete From CerDir", "Delete From PzMakerBooked",
                                "Delete From SysCsTab Where Cs=9132"})
            Sql(sql);
    }
    // A voucher of this year file's own in March, of the source mark, booking `amount` on each side.
    void OwnVoucher(const std::string& number, char mark, double amount) {
        ASSERT_EQ(Voucher("03", number, "102", Balanced(amount)), 1);
        Sql("Update CerDir Set LY='" + std::string(1, mark) + "' Where TT='03' And CER='" + number + "'");
    }
    // A document the inventory program enters (again) under a number: another date and partner.
    void Reentered(const std::string& number) {
        Inventory("Delete From P3 Where GNO='" + number + "'");
        Inventory("Delete From GdDir Where GNO='" + number + "'");
        Inventory("Insert Into GdDir(GNO,Yw,PTT,PT,FNO,TT,CER,STT,SCER) Values('" + number +
                  "','0','03','20060320','K2','','','','')");
        Inventory("Insert Into P3(Rn,GNO,Yw,PTT,CNO,KNO,FNO,F,MY,MYS,Tax,TT,CER) Values(1,'" + number +
                  "','0','03','A','01-001','K2',1,777.77,0,101.11,'','')");
    }
    // What the data-relationship check lists: number:mark/booker, K for kept, and the generated
    // vouchers nothing is recorded for.
    std::string Listed() {
        const std::optional<SourceMarkAudit> audit = AuditSourceMarks(db);
        if (!audit) return "not read: " + prompt.lastText();
        std::string text;
        for (const StaleSourceMark& row : audit->stale)
            text += (text.empty() ? "" : " ") + row.number + ":" + (row.gone ? "gone" : row.voucher) + "/" +
                    row.booker + (row.kept ? "K" : "");
        for (const UnnamedGeneratedVoucher& row : audit->unnamed)
            text += (text.empty() ? "" : " ") + std::string("unnamed:") + row.voucher;
        return text;
    }
    // A copy of the year file as a backup holds it, and that copy put back in its place (the
    // connection stays open, as the program's own restore leaves it).
    void BackUpYearFile(const std::string& to) { Sql("Vacuum Into '" + to + "'"); }
    void RestoreYearFile(const std::string& from) {
        Sql("Attach Database '" + from + "' As old");
        // The journal last: what the other tables' triggers add while they are put back goes with it.
        for (const char* table : {"CerDir", "P0", "PzMakerBooked", "SysCsTab", "PzMakerJournal"}) {
            Sql(std::string("Delete From main.") + table);
            Sql(std::string("Insert Into main.") + table + " Select * From old." + table);
        }
        Sql("Update main.sqlite_sequence Set seq=(Select seq From old.sqlite_sequence Where "
            "name='PzMakerJournal') Where name='PzMakerJournal'");
        Sql("Detach Database old");
    }
    void CopyInventoryFile(const std::string& from, const std::string& to) {
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    }
    // The inventory program, or another copy of this one, clearing a document's mark.
    void Cleared(const std::string& number) {
        for (const char* table : {"GdDir", "P3"})
            Inventory(std::string("Update ") + table + " Set TT='',CER='' Where GNO='" + number + "'");
    }
    // The inventory file's journal as the program made it before it kept what happened to a row.
    void FirstLayoutJournal() {
        Inventory("Drop Table PzMakerMarkJournal");
        Inventory("Create Table PzMakerMarkJournal(Yw Text, GNo Text, PTT Text)");
        for (const char* table : {"GdDir", "P3", "MoneySheetDir", "MoneySheet"})
            for (const char* act : {"Added", "Removed", "Changed"})
                Inventory(std::string("Drop Trigger PzMakerMarkJournal_") + table + "_" + act);
        Inventory(
            "Create Trigger PzMakerMarkJournal_GdDir_Changed After Update Of TT,Cer On GdDir Begin Insert "
            "Into PzMakerMarkJournal(Yw,GNo,PTT) Values(old.Yw,old.GNo,old.PTT); End");
    }
    // A voucher of March generated in another year file (another year's, or a copy), booking
    // `documents` of the kind (a purchase unless named) for `amount`, stored as the generator stores it.
    void GeneratedIn(CDaoDatabase& year, const std::string& number, const std::string& documents,
                     double amount, int kind = 0) {
        CVoucherHead head;
        head.T = std::to_string(GetSqlLong(&year, "Select PY From SYSTAB")) + "0310";
        head.TT = "03";
        head.CER = number;
        head.OPP = "102";
        // As the voucher window saves it: the file attached first, then the claim and the head with its
        // source mark in one unit of work, its refusals told once the unit has ended.
        const VoucherSourceAccess access = GeneratorAttachSource(&year, kind, {});
        ASSERT_NE(access.attachment, nullptr) << prompt.lastText();
        platform::HeldMessages held;
        platform::Transaction work(year);
        CPzMaker maker;
        maker.Init(&year);
        ASSERT_TRUE(maker.WriteBackSource(kind, documents, "03", number)) << prompt.lastText();
        head.LY = maker.SourceMark(kind);
        ASSERT_EQ(InsertVoucherHead(head, &year), 1);
        InsertVoucherLines(head, Balanced(amount), &year);
        work.commit();
    }
    // Each document's mark and its lines' as a file holds them: number:month number/the lines'.
    static std::string DocumentMarks(const std::string& path) {
        CDaoDatabase own(path);
        return GetSqlText(
            &own,
            "Select Group_Concat(x,' ') From (Select GNO||':'||Coalesce(TT,'')||Coalesce(CER,'')||"
            "'/'||(Select Group_Concat(Coalesce(l.TT,'')||Coalesce(l.CER,'')) From P3 l Where "
            "l.GNO=d.GNO) x From GdDir d Order By GNO)");
    }
    bool Offered(int kind, const std::string& documents) { return OfferedIn(db, kind, documents); }
    bool OfferedIn(CDaoDatabase& year, int kind, const std::string& documents) {
        CPzMaker maker;
        maker.Init(&year);
        std::string mark;
        const bool free = maker.CheckSourceFree(kind, documents, mark);
        prompt.clear();
        return free;
    }
};

// The year before, 2005: a copy of this year file with its inventory file, their documents dated 2005.
struct YearEnd : Sequences {
    std::string oldYear, oldFile;
    std::unique_ptr<CDaoDatabase> old;

    void SetUp() override {
        Sequences::SetUp();
        oldYear = set.folder() + "/2005.yqd";
        oldFile = set.folder() + "/2005.CHD";
        Sql("Vacuum Into '" + oldYear + "'");
        CopyInventoryFile(file, oldFile);
        for (const char* table : {"GdDir", "P3"})
            CDaoDatabase(oldFile).execute(
                std::string("Update ") + table + " Set PT=Coalesce('2005'||Substr(PT,5),'20050320')",
                platform::dbFailOnError);
        old = std::make_unique<CDaoDatabase>(oldYear);
        old->execute("Update SYSTAB Set PY=2005", platform::dbFailOnError);
    }
    // The new year's March sale 000012 (cost 25.00) in the carried file.
    void NewYearsMarchSale() {
        Inventory(
            "Insert Into GdDir(GNO,Yw,PTT,PT,FNO,TT,CER,STT,SCER) Values('000012','1','03','20060315','K1',"
            "'','','','')");
        Inventory(
            "Insert Into P3(Rn,GNO,Yw,PTT,PT,CNO,KNO,FNO,F,MY,MYS,Tax,TT,CER) Values(1,'000012','1','03',"
            "'20060315','A','01-001','K1',-1,25,0,0,'','')");
    }
    // The inventory program carries the old year's rows of `tables` over again: they replace their
    // earlier copies in the new year's file.
    void CarryAgain(const std::vector<std::string>& tables) {
        CDaoDatabase carried(file);
        carried.execute("Attach Database ? As old", {std::string_view(oldFile)});
        for (const std::string& table : tables) {
            const std::string of = table == "SysCsTab"
                                       ? "Cs=6 And CsN In (Select CsN From old.SysCsTab Where Cs=6)"
                                       : "GNO In (Select GNO From old.GdDir)";
            for (const std::string& sql : {"Delete From main." + table + " Where " + of,
                                           "Insert Into main." + table + " Select * From old." + table +
                                               (table == "SysCsTab" ? " Where Cs=6" : "")})
                carried.execute(sql, platform::dbFailOnError);
        }
    }
    // The new year books the old year's document 000003 as 03/转01, the old year then as 03/转05 (or
    // `oldNumber`) in its own file, and its documents come over again.
    void BookInBothYears(const std::string& oldNumber = "转05") {
        CopyInventoryFile(oldFile, file);
        Attach();
        Generated("转01", 0, "000003");
        GeneratedIn(*old, oldNumber, "000003", 30);
        CarryAgain({"GdDir", "P3"});
        Attach();
    }
};

}  // namespace generatortest
