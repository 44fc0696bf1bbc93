/*
 * Sets up a small account tree in a temporary year file and the dialog to browse it. CCodeListDlg
 * calls the protected hooks of AccountDirectory; these build short-lived Account records, which
 * turn codes into statements on Subt and on the voucher lines in P0. Tests steer the hooks through
 * edits, refused and engineError, and read editedFrom to see which edits were asked for.
 * CodeDirectoryTest creates the tables and six accounts before each test, and its helpers take a
 * database argument where a test may need a second year file.
 */
#pragma once
// A small code directory over a real year file: accounts of the table Subt, voucher lines P0 that use
// account codes, and a directory dialog derived from CCodeListDlg the way a module derives one. Its
// edit dialog answers from a queue; its paste copies or moves records with the code-keyed record
// operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/temp_folder.h"
#include "core/code_key.h"
#include "core/code_record.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_quote.h"
#include "ui/code_list_dlg.h"

#include "dialog_fixture.h"

namespace test {

// The field order is shared by three overrides: SizeFields reserves 1 + 0 + 2 fields, and
// GetTableInfo and GetFieldRules describe those three in the same order. Adding a column means
// changing all three together.
class Account : public CKwDataOf<Account> {
  public:
    // A virtual call from the base constructor would not reach this class's InitFields, so the
    // sizing is done here, and before Clear, which needs the fields to exist.
    Account() {
        InitFields();
        Clear();
    }
    // Delegates first, so that the fields are sized before a code and a name are stored in them.
    Account(const std::string& code, const std::string& name) : Account() {
        SetCode(code);
        SetName(name);
    }
    void InitFields() override { SizeFields(1, 0, 2); }
    void GetTableInfo(std::string& table, std::vector<std::string>& names) const override {
        table = "Subt";
        names = {"|CLAS", "#-#KNO", "?NA"};
    }
    void GetFieldRules(std::vector<CKwFieldRule>& rules) const override {
        rules[0].Set("级次", "NUMBER 1 13", 2, 0);
        rules[1].Set("账户代码", "CLASSNOSTRING", 13, 25, 0);
        rules[2].Set("账户名称", "MDBSTRING", 30, 0, 0);
    }
    // Names the voucher lines that hold on to this account; IsCodeUsed relies on it through
    // IsReferenced, and so does the refusal to delete.
    void GetReferenceSql(std::vector<std::string>& places) const override {
        places.push_back("P0 Where " + code_key::subtreeCondition("KNO", GetCode()));
    }
    // Carries the voucher lines along when an account's code changes from old to the present one,
    // so they do not keep pointing at a code that is gone.
    void CascadeRename(CDaoDatabase* db, const CKwData& old) const override {
        db->execute(code_key::renameStatement("P0", "KNO", old.GetCode(), GetCode()),
                    platform::dbFailOnError);
    }
};

class AccountDirectory : public CCodeListDlg {
  public:
    // One answer of the edit dialog: the code and name stored, or a cancel.
    using Edit = std::optional<std::pair<std::string, std::string>>;

    AccountDirectory(CDaoDatabase* db, int mode) : CCodeListDlg(860, 100, db, mode) {
        setWindowTitle(QStringLiteral("会计科目"));
    }

    std::vector<std::string> Codes() const {
        std::vector<std::string> out;
        for (int i = 0; i < CodeList().GetItemCount(); ++i)
            out.push_back(CodeList().GetItemText(i, 0));
        return out;
    }
    std::vector<std::string> SelectedCodes() const {
        std::vector<std::string> out;
        CodeList().GetSelectedItems(out);
        return out;
    }
    // Clears once and then adds the codes one by one. An empty list just clears the selection.
    void Select(std::initializer_list<const char*> codes) {
        CodeList().ClearSelection();
        for (const char* code : codes)
            CodeList().SelectItems({code});
    }

    // Consumed from the front, one entry for each edit that gets as far as an answer.
    std::deque<Edit> edits;
    std::vector<std::string> editedFrom;  // the code each edit started from, "+" marking a new one

  protected:
    bool IsDialogCommandAllowed(int id) override {
        return std::find(refused.begin(), refused.end(), id) == refused.end();
    }
    void SetupColumns() override { CodeList().SetColumns({120, 160}, {"代码", "名称"}); }
    // Rebuilds the list from the direct children of the current code; an empty current code gives
    // the top level.
    void FillLevel() override {
        CodeList().DeleteAllItems();
        CKwDataArray level;
        Account(CurrentCode(), "").LoadAll(Database(), level, scopeChildren);
        for (int i = 0; i < level.GetSize(); ++i)
            CodeList().AddRow({level[i].GetCode(), level[i].GetName()});
    }
    // Tests that write the clipboard themselves use this same number, so both must change
    // together.
    unsigned GetClipboardFormat() const override { return 0x204; }
    bool CodeExists(const std::string& code) override {
        return Account(code, "").Load(Database(), scopeSelf) > 0;
    }
    bool IsCodeUsed(const std::string& code) override { return Account(code, "").IsReferenced(Database()); }
    bool HasSubCodes(const std::string& code) override {
        return Account(code, "").Load(Database(), scopeChildren) > 0;
    }
    // The empty code stands for the root, which is not a lowest-level code even when the table has
    // no rows.
    bool IsLowestLevel(const std::string& code) override { return !code.empty() && !HasSubCodes(code); }
    bool EditCode(std::string& code, bool isNew) override {
        // Recorded before the error and the cancel below, so a failed or cancelled attempt is
        // listed too.
        editedFrom.push_back(isNew ? "+" + code : code);
        // Thrown before the queue is touched: the waiting answer is still there afterwards.
        if (engineError) throw platform::SqlError("disk I/O error", "Insert Into Subt ...");
        // An empty queue and a queued nullopt both mean cancel, but the nullopt has to be removed
        // or it would also cancel the next edit.
        if (edits.empty() || !edits.front()) {
            if (!edits.empty()) edits.pop_front();
            return false;
        }
        // Copies the answer, since pop_front destroys the element it came from.
        const auto [newCode, name] = *edits.front();
        edits.pop_front();
        Account record(newCode, name);
        bool stored = false;
        if (isNew) {
            stored = record.Insert(Database(), true);
        } else {
            // Loads the row as stored, because Modify compares with it and needs the old code to
            // rename from.
            Account old(code, "");
            old.Load(Database(), scopeSelf);
            stored = record.Modify(Database(), old, true);
        }
        // The caller's code changes only when the record was stored, so after a failure it still
        // names the code it started with.
        if (stored) code = newCode;
        return stored;
    }
    bool CanDeleteCode(const std::string& code) override { return !IsCodeUsed(code); }
    void DeleteCode(const std::string& code) override { Account(code, "").DeleteWithCheck(Database(), true); }
    bool PasteCode(CDaoDatabase* source, const std::string& oldCode, std::string& newCode,
                   bool move) override {
        // A move works inside the dialog's own database and ignores source, so it fits only when
        // the codes come from that same file.
        if (move) {
            Account old(oldCode, "");
            if (old.Load(Database(), scopeSelf) != 1) return false;
            // Starting from the loaded record keeps the name and the level fields; just the code
            // is replaced.
            Account moved = old;
            moved.SetCode(newCode);
            return moved.Modify(Database(), old, true);
        }
        Account target(newCode, "");
        if (!target.Paste(Database(), source, Account(oldCode, ""), true)) return false;
        // Paste may settle on another code than the one asked for, as when 101-1 is copied onto
        // its own level and becomes 101-3. The caller needs the final one to select the new row.
        newCode = target.GetCode();
        return true;
    }

  public:
    std::vector<int> refused;
    bool engineError = false;
};

struct CodeDirectoryTest : ::testing::Test {
    static void CreateTables(CDaoDatabase& d) {
        d.execute("Create Table Subt (CLAS Long, KNO Char(25), NA Char(30))", platform::dbFailOnError);
        d.execute("Create Table P0 (KNO Char(25), MY Double)", platform::dbFailOnError);
    }
    static void Seed(CDaoDatabase& d, std::initializer_list<std::pair<const char*, const char*>> accounts) {
        // The level column is derived from the code, so the two cannot disagree in seeded rows.
        for (const auto& [code, name] : accounts)
            d.execute("Insert Into Subt Values(" + std::to_string(code_key::levelOf(code)) + "," +
                          platform::sqlQuote(code) + "," + platform::sqlQuote(name) + ")",
                      platform::dbFailOnError);
    }
    void SetUp() override {
        CreateTables(db);
        Seed(db, {{"101", "现金"},
                  {"101-1", "人民币"},
                  {"101-2", "美元"},
                  {"101-2-1", "现钞"},
                  {"102", "银行存款"},
                  {"103", "其他货币资金"}});
    }
    void Use(const std::string& code) {
        db.execute("Insert Into P0 Values(" + platform::sqlQuote(code) + ",1)", platform::dbFailOnError);
    }
    // Gives one "code:name" string per row, ordered by code, so a test can compare the whole table
    // at once.
    static std::vector<std::string> Stored(CDaoDatabase& d) {
        std::vector<std::string> out;
        platform::Statement st(d, "Select KNO, NA From Subt Order By KNO");
        while (st.step())
            out.push_back(st.text(0) + ":" + st.text(1));
        return out;
    }

    // The order of the members matters: db opens a file inside dir, so dir must be built before
    // it, and is destroyed after it, when the file is closed.
    TestDialogHost host;
    TempFolder dir;
    CDaoDatabase db{dir.file("2006.yqd"), CDaoDatabase::OpenMode::Create};
    platform::ScopedScriptedPrompt prompt;
};

}  // namespace test
