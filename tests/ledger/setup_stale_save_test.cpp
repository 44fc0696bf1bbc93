// Two operators on one year file: A opens a set-up record, B changes or deletes it through his own
// connection, then A saves. A is told that another operator changed or deleted the record, and the
// file keeps what B left; with B idle A's save goes through.
#include <functional>

#include "core/loaded_copy.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/currency_store.h"
#include "ledger/entry_template.h"
#include "ledger/entry_type.h"
#include "ledger/voucher_class.h"
#include "ledger_fixture.h"

namespace {

using ledgertest::LedgerTest;

// Brings the different ways the stores report a refusal down to one text, so that a single loop
// can check all windows.
struct SetupStaleSave : LedgerTest {
    // A's save of what A opened: answers what A is told, "" when it was stored.
    using Save = std::function<std::string()>;
    // For stores that answer true or false and show the reason through the prompt; the other
    // overload takes a reason handed back to the caller.
    std::string Told(bool stored) { return stored ? std::string() : prompt.lastText(); }
    std::string Told(const std::string& refusal, bool stored) { return stored ? std::string() : refusal; }
    // Each row ends in a semicolon, so an extra row would be noticed and an empty table gives an
    // empty text.
    std::string Joined(const std::string& sql) {
        std::string all;
        for (const std::string& row : Column(sql))
            all += row + ";";
        return all;
    }
};

TEST_F(SetupStaleSave, AnotherOperatorsChangeOrDeletionMeanwhileRefusesTheSave) {
    struct Window {
        const char* name;
        // Returns the save as a closure that holds the loaded record by value, because the locals
        // of open are gone by the time B has written and A saves.
        std::function<Save()> open;  // puts the record in the file, loads it as the window does
        const char* change;          // B's own statement
        const char* erase;
        const char* read;  // the record in the file
        const char* savedByA;
        const char* what;  // how A's message names the record
    };
    const Window windows[] = {
        {"外币",
         [&]() -> Save {
             Sql("Insert Into Wbt(WNO,NA,HO) Values('0001','美元','')");
             CurrencyList shown;
             GetCurrencies(shown, &db);
             return [this, loaded = shown.at(0)] {
                 std::string refusal;
                 // The new values and the copy as loaded go in together; the copy is what the
                 // file's record has to match for the save to pass.
                 const bool stored = UpdateCurrency("0001", {"0001", "A改", ""}, &db, &loaded, &refusal);
                 return Told(refusal, stored);
             };
         },
         "Update Wbt Set NA='B改'", "Delete From Wbt", "Select WNO||NA From Wbt", "0001A改;",
         "代码为0001的外币"},
        {"凭证类别",
         [&]() -> Save {
             Sql("Delete From CERCLS");
             Sql("Insert Into CERCLS(CNO,NA) Values('收','收款')");
             CStr2Rec loaded;
             FindVoucherClass("收", loaded, &db);
             return [this, loaded] {
                 std::string refusal;
                 const bool stored = RenameVoucherClass("收", {"收", "A改"}, &db, &refusal, &loaded);
                 return Told(refusal, stored);
             };
         },
         "Update CERCLS Set NA='B改'", "Delete From CERCLS", "Select CNO||NA From CERCLS", "收A改;",
         "凭证类别“收”"},
        {"分录类型",
         [&]() -> Save {
             Sql("Insert Into Flxz(KNO,NA,KNOJ,KNOD,Use0,Use1) Values('0001','销售','1001','6001','1','1')");
             CEntryType loaded;
             loaded.Load("0001", &db);
             return [this, loaded] {
                 // Starting from the loaded copy leaves the name as A's only change, while loaded
                 // itself stays as it was for the comparison.
                 CEntryType edited = loaded;
                 edited.m_strName = "A改";
                 return Told(edited.Update("0001", &db, &loaded));
             };
         },
         "Update Flxz Set NA='B改'", "Delete From Flxz", "Select KNO||NA From Flxz", "0001A改;",
         "分录类型“0001”"},
        {"分录模板",
         [&]() -> Save {
             EXPECT_TRUE(InsertAutDir({"1", "工资", 0}, &db));
             CZwTemplateHeadArray shown;
             ListAutDir(shown, &db);
             return [this, loaded = shown.at(0)] {
                 // UpdateAutDir reports through stale what happened to the record, and
                 // StaleTemplateText turns that into the message.
                 LoadedCopy::State stale = LoadedCopy::State::Same;
                 const bool stored = UpdateAutDir("1", {"1", "A改", 0}, &db, &loaded, &stale);
                 return Told(StaleTemplateText(stale, "1", false), stored);
             };
         },
         "Update AutDir Set NA='B改'", "Delete From AutDir", "Select N||NA From AutDir", "1A改;",
         "分录模板1"},
        {"模板分录",
         [&]() -> Save {
             // The template head is stored first, as the line belongs to template 1.
             EXPECT_TRUE(InsertAutDir({"1", "工资", 0}, &db));
             CZwTemplateLine line;
             line.m_strNo = "1";
             line.m_strSummary = "计提";
             line.m_strAccount = "6602";
             line.m_strFormula = "100";
             EXPECT_TRUE(InsertAutCer("1", line, &db));
             CZwTemplateLineArray shown;
             ListAutCer("1", shown, &db);
             return [this, loaded = shown.at(0)] {
                 CZwTemplateLine edited = loaded;
                 // A changes the summary while B changes the formula. The save is still refused,
                 // so the comparison covers more than the field A edited; with B idle the formula
                 // stays 100, giving 1A改100.
                 edited.m_strSummary = "A改";
                 LoadedCopy::State stale = LoadedCopy::State::Same;
                 const bool stored = UpdateAutCer("1", "1", edited, &db, &loaded, &stale);
                 return Told(StaleTemplateLineText(stale, "1", "1", false), stored);
             };
         },
         "Update AutCer Set FML='200'", "Delete From AutCer", "Select RN||MRY||FML From AutCer", "1A改100;",
         "模板1的分录1"},
        {"会计科目",
         [&]() -> Save {
             Seed({{"6602", "管理费用"}});
             CZwSubt loaded(CZwSubt::ledgerMode);
             loaded.SetCode("6602");
             loaded.Load(&db, scopeSelf);
             return [this, loaded] {
                 std::string code;
                 bool focus = false;
                 const CZwSubtEdit edit(CZwSubt::ledgerMode, &db);
                 // The outcome is a plain true or false here, so the text A is told is taken from
                 // the prompt.
                 return Told(edit.SaveChanged("6602", {.sPrefix = "", .sLevel = "6602", .sName = "A改"}, code,
                                              focus, &loaded));
             };
         },
         "Update SUBT Set NA='B改'", "Delete From SUBT", "Select KNO||NA From SUBT", "6602A改;", "“6602”"},
    };
    for (const Window& window : windows) {
        // Three runs for each window: B idle, B changing the record, B deleting it.
        for (const char* b : {"", window.change, window.erase}) {
            SCOPED_TRACE(std::string(window.name) + " / B: " + b);
            // The runs share one file and insert the same codes, so leftovers of the run before
            // are removed first.
            for (const char* table : {"Wbt", "CERCLS", "Flxz", "AutDir", "AutCer", "SUBT"})
                Sql(std::string("Delete From ") + table);
            // A must have loaded the record before B writes; the other way round A would hold B's
            // version and the save would pass.
            const Save save = window.open();
            platform::Database other(db.name());
            if (*b) other.execute(b, platform::dbFailOnError);
            // Taken after B's statement and before A's save: the changed record, or an empty text
            // once it is deleted.
            const std::string held = Joined(window.read);

            const std::string told = save();
            if (!*b) {
                // Shows that the check does not refuse a save when nothing has changed.
                EXPECT_EQ(told, "");
                EXPECT_EQ(Joined(window.read), window.savedByA);
                continue;
            }
            // A record gone from under its code may as well have been given another one.
            const bool erased = b == window.erase;
            // For the currency changed by B the text begins 代码为0001的外币已被其他操作员修改. A deletion gets a
            // different ending, without the advice to reopen the record.
            EXPECT_EQ(told,
                      std::string(window.what) +
                          (erased ? "已被其他操作员删除或改了编码，不能存盘！"
                                  : "已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。"));
            // A refused save must write nothing: neither overwrite B's change nor bring a deleted
            // record back.
            EXPECT_EQ(Joined(window.read), held);
        }
    }
}

}  // namespace
