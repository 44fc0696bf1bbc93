#pragma once
// A seeded run of what users do to report files kept as files: changes of account codes (renames,
// rotations, swaps), report windows (F5, rows inserted and deleted, formulas retyped), another
// program's writes, backups and restores in any order. Each formula's label (the cell beside it) is
// the account it means. After every restore each formula names, in the restored year, the account of
// its label, or is named in what the user was told (and the test then retypes it as the user would);
// every file opens; the record grows with the changes of code, never with restores.
// With two years, the year end makes a second year file of the folder at the start, and the run also
// logs on to the other year (each formula then names its label's account in that year, or is named,
// and nothing is asked) and moves a file out of the folder and back (it is placed when it comes back).
// Another program then also holds the other year file past the wait (a file that year wrote is left
// and told, or fetches its label's account; a change that would take it as this year's stops and says
// so; once free the log-on places it), and 2007 is removed and made again (a file it wrote is named with
// what each formula fetches and retyped as the user would).
// With codes taken, the run also renames an account to a free code and gives its old code to a new
// account by 新增, typing a formula for it: a year (or a restored copy) without the new account leaves a
// file naming it as written and names its formulas once; the user then leaves that file to the year that
// has the account (no window edits it, no other program writes it) until the file is placed again, or,
// once no year file places it (the year that wrote it removed), takes it in this year's codes by 是 to a
// change that lists it: each formula then means the account it was named fetching. A file no record
// knows (another program wrote it) nothing would place again: its formula is retyped for an account the
// year has.
// Header only: the tests and the runner under bench/ link the application.
#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "admin/backup_restore.h"
#include "admin/new_year_file.h"
#include "admin/year_end.h"
#include "app/zw_app.h"
#include "common/second_process_lock.h"
#include "common/temp_folder.h"
#include "core/code_places.h"
#include "core/data_access.h"
#include "core/kw_mdb_bak.h"
#include "fixtures/account_set.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "platform/connection_wait.h"
#include "platform/scripted_prompt.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/report_file_code_refs.h"
#include "reports/sized_sheet.h"

namespace test {

class RandomReportFiles {
  public:
    explicit RandomReportFiles(unsigned seed, bool twoYears = false, bool codesTaken = false)
        : random_(seed), twoYears_(twoYears), codesTaken_(codesTaken) {
        app_.SetProgramNames();
        app_.RegisterModuleTypes();
        set_ = std::make_unique<AccountSet>(app_, 2006);
    }

    // Runs `operations` operations; answers what went wrong, each with the operations before it.
    std::vector<std::string> Run(int operations) {
        if (!set_->logOn("101")) return {"log-on refused"};
        db_ = &set_->db();
        for (const auto& [name, code] : kAccounts)
            Sql("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values('" + code + "','" + name +
                "',1,'0','0','','0',1,0,'','','')");
        MakeFile("a.KVZ", {"管理费用", "财务费用", "销售费用"});
        MakeFile("b/b.KVZ", {"财务费用", "固定资产", "管理费用"});
        if (twoYears_ && !YearEnd()) return problems_;
        for (int i = 0; i < operations && problems_.empty(); ++i) {
            const int kind = twoYears_ ? Pick(10) : Pick(copies_.empty() ? 4 : 5);
            const std::size_t before = log_.size();
            if (codesTaken_ && Pick(6) == 0) {
                GiveUpAndTake();
                if (log_.size() == before) log_.push_back("(nothing)");
                continue;
            }
            switch (kind) {
                case 8:
                    HoldOtherYear();
                    break;
                case 9:
                    RemakeNextYear();
                    break;
                case 5:
                    SwitchYear();
                    break;
                case 6:
                case 7:
                    MoveAwayOrBack();
                    break;
                case 0:
                case 1:
                    ChangeCodes();
                    break;
                case 2:
                    EditInWindow();
                    break;
                case 3:
                    if (Pick(2) == 0)
                        AnotherProgramWrites();
                    else
                        Backup();
                    break;
                default:
                    if (CopiesOfTheYear().empty())
                        Backup();
                    else
                        Restore();
            }
            if (log_.size() == before) log_.push_back("(nothing)");
        }
        for (std::string& problem : problems_)
            problem += "\n  after: " + Log();
        return problems_;
    }

  private:
    struct Copy {
        std::string path;
        int year = 2006;
    };
    inline static const std::vector<std::pair<std::string, std::string>> kAccounts = {
        {"管理费用", "6602"}, {"财务费用", "6603"}, {"销售费用", "6601"}, {"固定资产", "1601"}};
    inline static const std::vector<std::string> kCodes = {"6601", "6602", "6603", "1601",
                                                           "6610", "6620", "6630", "1610"};
    static constexpr int kFiles = 2;
    inline static const std::vector<std::string> kFileNames = {"a.KVZ", "b/b.KVZ"};

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    void Sql(const std::string& sql) { db_->execute(sql, platform::dbFailOnError); }
    std::string Path(const std::string& name) const { return set_->folder() + "/" + name; }
    std::string Log() const {
        std::string text;
        for (const std::string& each : log_)
            text += each + "; ";
        return text;
    }
    std::string CodeOf(const std::string& name) {
        return GetSqlText(db_, "Select RTrim(KNO) From Subt Where NA='" + name + "'");
    }
    std::string NameOf(const std::string& code) {
        return GetSqlText(db_, "Select RTrim(NA) From Subt Where KNO='" + code + "'");
    }
    // The codes of the accounts in play the year has.
    std::vector<std::string> Codes() {
        std::vector<std::string> codes;
        for (const auto& [name, code] : kAccounts)
            codes.push_back(CodeOf(name));
        for (const std::string& name : added_)
            if (const std::string code = CodeOf(name); !code.empty()) codes.push_back(code);
        return codes;
    }
    static std::string& Cell(CKwbbData& sheet, int column, int row) {
        return sheet.aCells.at(static_cast<std::size_t>(row * sheet.nColNum + column));
    }
    // Column A the formulas, column B each formula's account; a title above and a total below.
    void MakeFile(const std::string& name, const std::vector<std::string>& accounts) {
        CKwbbData sheet = SizedSheet(static_cast<int>(accounts.size()) + 2, 2);
        Cell(sheet, 0, 0) = "费用表";
        for (std::size_t i = 0; i < accounts.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            Cell(sheet, 1, row) = accounts[i];
            Cell(sheet, 0, row) = "\x01yjm(" + CodeOf(accounts[i]) + ",12)";
        }
        Cell(sheet, 1, static_cast<int>(accounts.size()) + 1) = "合计";
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        sheet.SaveFile(Path(name));
    }

    // A rename to a free code, a rotation (one to a free code, another to its code) or a swap, as one
    // change of code.
    void ChangeCodes() {
        std::vector<std::string> used = Codes();
        std::vector<std::string> free;
        for (const std::string& code : kCodes)
            if (std::ranges::find(used, code) == used.end()) free.push_back(code);
        const std::string x = used[static_cast<std::size_t>(Pick(static_cast<int>(used.size())))];
        std::string y = used[static_cast<std::size_t>(Pick(static_cast<int>(used.size())))];
        const std::string f = free[static_cast<std::size_t>(Pick(static_cast<int>(free.size())))];
        code_refs::CodeChanges changes;
        const auto change = [&](const std::string& from, const std::string& to) {
            changes.push_back({code_refs::CodeKind::account, from, to, code_refs::Match::subtree});
        };
        const int kind = x == y ? 0 : Pick(3);
        std::string what;
        if (kind == 0) {
            change(x, f);
            what = "rename " + x + ">" + f;
        } else if (kind == 1) {
            change(x, f);
            change(y, x);
            what = "rotate " + x + ">" + f + "," + y + ">" + x;
        } else {
            change(x, y);
            change(y, x);
            what = "swap " + x + "<>" + y;
        }
        RunChange(changes, what);
    }

    // The change made as 会计科目's 修改 makes it, 是 to its question.
    bool RunChange(const code_refs::CodeChanges& changes, const std::string& what) {
        // A file left to the year that has its account that no year file places (the year file that
        // wrote it is gone): 是 to a question listing it takes it in this year's codes. (While the other
        // year file is held, such a change stops.)
        std::vector<std::string> unplaced;
        for (const std::string& name : left_)
            if (twoYears_ && !holding_ && !away_.contains(name) && !Known(name)) unplaced.push_back(name);
        prompt_.clear();
        prompt_.queueAnswer(platform::Answer::Yes);
        const bool done = code_refs::ChangeWithTexts(db_, changes, "科目代码", [&] {
            Sql("Update Subt Set KNO='#" + changes.front().oldCode + "' Where KNO='" +
                changes.front().oldCode + "'");
            for (std::size_t i = 1; i < changes.size(); ++i)
                Sql("Update Subt Set KNO='" + changes[i].newCode + "' Where KNO='" + changes[i].oldCode +
                    "'");
            Sql("Update Subt Set KNO='" + changes.front().newCode + "' Where KNO='#" +
                changes.front().oldCode + "'");
            return true;
        });
        // While the other year is held, a change that would take a file it may have written stops.
        const bool stopped = Told().find("现在不能确定其中的公式取哪个科目") != std::string::npos;
        std::string asked;
        for (const auto& message : prompt_.messages())
            if (message.buttons != platform::Buttons::Ok) asked += message.text;
        prompt_.clear();
        log_.push_back(what + (done ? "" : " (refused)"));
        if (done) ++changes_;
        if (!done && !(holding_ && stopped)) problems_.push_back("the change " + what + " was refused");
        if (done)
            for (const std::string& name : unplaced)
                if (asked.find("报表文件“" + name + "”") != std::string::npos) Taken(name);
        return done;
    }

    // A file the user took in this year's codes as he was told it fetches: each formula means from now on
    // the account its code names, as its label then says (typed in a window); one on a code the year
    // lacks is retyped for its label's account, or cleared when the year lacks that account too.
    void Taken(const std::string& name) {
        left_.erase(name);
        Window window = Open(name);
        if (!window.doc) {
            problems_.push_back("the report window did not open " + name);
            return;
        }
        static const std::regex kCode(R"(yjm\(([^,]*),)");
        for (int row = 0; row < window.doc->m_dataMain.nRowNum; ++row) {
            const std::string formula = window.doc->GetLayerText(0, row, 1);
            std::smatch match;
            if (!std::regex_search(formula, match, kCode)) continue;
            const std::string label = window.doc->GetLayerText(1, row, 0);
            if (const std::string account = NameOf(match[1].str()); !account.empty())
                window.doc->SetLayerText(1, row, account, 0);
            else if (const std::string code = CodeOf(label); !code.empty())
                // Told it fetches nothing: retyped for its account, as the user would.
                window.doc->SetLayerText(0, row, "yjm(" + code + ",12)*" + std::to_string(++typed_), 1);
            else
                // Nor has the year its account: the user clears it.
                window.doc->SetLayerText(0, row, "", 1);
        }
        window.doc->CountChange(true, 1, 0);
        window.doc->CountChange(true, 0, 0);
        prompt_.clear();
        if (!window.SaveAndClose()) problems_.push_back("the relabelling save failed: " + prompt_.lastText());
        log_.push_back("taken " + name);
    }

    // An account renamed to a free code, 新增 of a new account on the code it gave up, and a formula
    // typed for the new account in a report window.
    void GiveUpAndTake() {
        const std::vector<std::string> used = Codes();
        std::vector<std::string> free;
        for (const std::string& code : kCodes)
            if (std::ranges::find(used, code) == used.end()) free.push_back(code);
        if (added_.size() >= kMostAdded || free.empty()) return;
        const std::string x = used[static_cast<std::size_t>(Pick(static_cast<int>(used.size())))];
        const std::string f = free[static_cast<std::size_t>(Pick(static_cast<int>(free.size())))];
        if (!RunChange({{code_refs::CodeKind::account, x, f, code_refs::Match::subtree}},
                       "rename " + x + ">" + f))
            return;
        const std::string name = "新科目" + std::to_string(added_.size() + 1);
        CZwSubtEditInput input;
        input.sLevel = x;
        input.sName = name;
        std::string full;
        bool focus = false;
        prompt_.clear();
        if (!CZwSubtEdit(CZwSubt::ledgerMode, db_).SaveNew(input, full, focus)) {
            problems_.push_back("新增 " + x + " was refused: " + prompt_.lastText());
            return;
        }
        ++changes_;  // the record tells the new account from the one the code named before
        added_.push_back(name);
        log_.push_back("新增 " + x + " " + name);
        const std::string file = kFileNames[static_cast<std::size_t>(Pick(kFiles))];
        if (away_.contains(file) || left_.contains(file)) return;
        Window window = Open(file);
        if (!window.doc) {
            problems_.push_back("the report window did not open " + file);
            return;
        }
        std::vector<int> formulas;
        for (int row = 0; row < window.doc->m_dataMain.nRowNum; ++row)
            if (IsFormulaRow(*window.doc, row)) formulas.push_back(row);
        const int row = formulas.at(static_cast<std::size_t>(Pick(static_cast<int>(formulas.size()))));
        window.doc->SetLayerText(1, row, name, 0);
        window.doc->SetLayerText(0, row, "yjm(" + x + ",12)*" + std::to_string(++typed_), 1);
        window.doc->CountChange(true, 1, 0);
        window.doc->CountChange(true, 0, 0);
        prompt_.clear();
        if (!window.SaveAndClose()) problems_.push_back("the window's save failed: " + prompt_.lastText());
        log_.push_back("window " + file + ": type A" + std::to_string(row + 1) + "=" + name);
    }

    struct Window {
        CKwbbDoc* doc = nullptr;
        CKwbbChildFrm* Frame() const {
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* each = qobject_cast<CKwbbChildFrm*>(widget); each && &each->Document() == doc)
                    return each;
            return nullptr;
        }
        bool SaveAndClose() {
            CKwbbChildFrm* frame = Frame();
            if (!frame) return false;
            const bool saved = frame->DocCommands().DoFileSave();
            frame->close();
            delete frame;
            return saved;
        }
    };
    Window Open(const std::string& name) {
        auto* reports = dynamic_cast<CBbDataType*>(app_.FindDataTypeByIndex(CBbDataType::kModule));
        return {reports ? reports->OpenReportDocument(Path(name), 0, -1, "", false) : nullptr};
    }
    static bool IsFormulaRow(const CKwbbDoc& doc, int row) { return !doc.GetLayerText(0, row, 1).empty(); }

    // F5, rows inserted or deleted, a formula retyped for another account; then 保存.
    void EditInWindow() {
        const std::string name = kFileNames[static_cast<std::size_t>(Pick(kFiles))];
        if (away_.contains(name) || left_.contains(name)) return;
        Window window = Open(name);
        if (!window.doc) {
            problems_.push_back("the report window did not open " + name);
            return;
        }
        CKwbbDoc& doc = *window.doc;
        std::string what = "window " + name + ":";
        for (int edits = 1 + Pick(3); edits > 0; --edits) {
            const int rows = doc.m_dataMain.nRowNum;
            switch (Pick(4)) {
                case 0: {  // F5
                    for (int row = 0; row < rows; ++row)
                        if (IsFormulaRow(doc, row))
                            doc.SetLayerText(0, row, std::to_string(Pick(900)) + ".00", 0);
                    doc.CountChange(true, 0, 0);
                    what += " F5";
                    break;
                }
                case 1: {
                    const int at = 1 + Pick(rows - 1);
                    const int count = 1 + Pick(2);
                    const CKwbbData before = doc.m_dataMain;
                    doc.InsertRows(at, count);
                    doc.PushStructureUndo(before, {0, at, 0, count});
                    what += " insert " + std::to_string(count) + "@" + std::to_string(at);
                    break;
                }
                case 2: {
                    std::vector<int> empty;
                    for (int row = 1; row < rows; ++row)
                        if (doc.GetLayerText(0, row, 0).empty() && !IsFormulaRow(doc, row) &&
                            doc.GetLayerText(1, row, 0).empty())
                            empty.push_back(row);
                    if (empty.empty()) break;
                    const int at = empty[static_cast<std::size_t>(Pick(static_cast<int>(empty.size())))];
                    const CKwbbData before = doc.m_dataMain;
                    doc.DeleteRowsCols(0, at, 0, 1);
                    doc.PushStructureUndo(before, {0, at, 0, -1});
                    what += " delete @" + std::to_string(at);
                    break;
                }
                default: {
                    std::vector<int> formulas;
                    for (int row = 0; row < rows; ++row)
                        if (IsFormulaRow(doc, row)) formulas.push_back(row);
                    if (formulas.empty()) break;
                    const int row =
                        formulas[static_cast<std::size_t>(Pick(static_cast<int>(formulas.size())))];
                    const std::string account = kAccounts[static_cast<std::size_t>(Pick(4))].first;
                    doc.SetLayerText(1, row, account, 0);
                    // Each typed formula tells itself apart: a restore knows nothing of one typed after
                    // its copy was made.
                    doc.SetLayerText(0, row, "yjm(" + CodeOf(account) + ",12)*" + std::to_string(++typed_),
                                     1);
                    doc.CountChange(true, 1, 0);
                    doc.CountChange(true, 0, 0);
                    what += " retype A" + std::to_string(row + 1) + "=" + account;
                }
            }
        }
        prompt_.clear();
        if (!window.SaveAndClose()) problems_.push_back("the window's save failed: " + prompt_.lastText());
        log_.push_back(what);
    }

    // Another program writes the report anew, a row inserted under its title.
    void AnotherProgramWrites() {
        const std::string name = kFileNames[static_cast<std::size_t>(Pick(kFiles))];
        if (away_.contains(name) || left_.contains(name)) return;
        CKwbbData sheet;
        if (!sheet.LoadFile(Path(name))) {
            problems_.push_back("another program could not read " + name);
            return;
        }
        CKwbbData written = SizedSheet(sheet.nRowNum + 1, sheet.nColNum);
        for (int row = 0; row < sheet.nRowNum; ++row)
            for (int column = 0; column < sheet.nColNum; ++column)
                Cell(written, column, row + (row > 0 ? 1 : 0)) = Cell(sheet, column, row);
        written.SaveFile(Path(name));
        log_.push_back("other program " + name);
    }

    std::int64_t Nodes() { return GetSqlLong(db_, "Select Count(*) From bbCodeNode"); }
    std::int64_t Marks() { return GetSqlLong(db_, "Select Count(*) From bbCodeMark"); }

    void Backup() {
        // Beside this run's account set only: a copy another run (or process) wrote under the same name
        // would be restored in place of this one's.
        Copy copy{copies_folder_.file("copy" + std::to_string(copies_.size()) + ".bak"), year_};
        if (!CKwMDBBak(db_).WriteFile(copy.path)) {
            problems_.push_back("backup not written");
            return;
        }
        log_.push_back("backup C" + std::to_string(copies_.size()));
        copies_.push_back(copy);
    }

    // The copies of the year logged on to.
    std::vector<std::size_t> CopiesOfTheYear() const {
        std::vector<std::size_t> indexes;
        for (std::size_t i = 0; i < copies_.size(); ++i)
            if (copies_[i].year == year_) indexes.push_back(i);
        return indexes;
    }

    void Restore() {
        const std::vector<std::size_t> ours = CopiesOfTheYear();
        const std::size_t index = ours[static_cast<std::size_t>(Pick(static_cast<int>(ours.size())))];
        const Copy& copy = copies_[index];
        log_.push_back("restore C" + std::to_string(index));
        const std::int64_t stamps = Marks();
        prompt_.clear();
        if (!RestoreYearFile(app_, copy.path)) {
            problems_.push_back("restore refused: " + prompt_.lastText());
            return;
        }
        code_refs::CompletePendingChanges(db_);
        std::string told;
        for (const auto& message : prompt_.messages())
            told += message.text + "\n";
        told += prompt_.lastList();
        if (std::getenv("YQ_DEBUG")) std::fprintf(stderr, "TOLD:\n%s\n", told.c_str());
        // Nodes come only with changes of code; stamps with the contents the restore wrote, one a file
        // at most.
        if (Nodes() > changes_ || Marks() > stamps + kFiles)
            problems_.push_back("the record grew: " + std::to_string(Nodes()) + " nodes for " +
                                std::to_string(changes_) + " changes, " + std::to_string(Marks()) +
                                " stamps after " + std::to_string(stamps));
        CheckAll(told);
    }

    void CheckAll(const std::string& told) {
        left_.clear();
        for (const std::string& name : kFileNames)
            if (!away_.contains(name)) Check(name, told);
    }
    std::string Told() const {
        std::string told;
        for (const auto& message : prompt_.messages())
            told += message.text + "\n";
        return told + prompt_.lastList();
    }

    // 建立新年度数据文件 2007 from 2006 and 年末转账 of 会计科目, once the log-on has taken up the files.
    bool YearEnd() {
        code_refs::CompletePendingChanges(db_);
        if (const NewYearFileOutcome made = BuildYearFile(app_, set_->folder(), "2007", {"2006"});
            made.error != NewYearFileError::None) {
            problems_.push_back("the new year file was not made: " + made.file + " " + made.reason);
            return false;
        }
        next_ = std::make_unique<CDaoDatabase>(set_->yearFile(2007));
        std::vector<TransferItem> accounts;
        for (const TransferItem& item : CollectTransferItems(app_))
            if (item.name == "会计科目") accounts.push_back(item);
        if (TransferItems(app_, accounts, db_, next_.get(), nullptr).done.size() != 1) {
            problems_.push_back("the accounts were not carried into 2007");
            return false;
        }
        log_.push_back("year end");
        return true;
    }

    // Whether a year file of the folder stamped the file's content (not so once another program wrote it).
    bool Known(const std::string& name) {
        const std::optional<std::string> bytes = report_files::ReportBytes(Path(name));
        if (!bytes) return false;
        const std::string sql = "Select Count(*) From bbCodeMark Where sMark='" +
                                report_files::ContentMark(*bytes) + "' And sNode Not Like '?%'";
        std::int64_t stamps = 0;
        // The year file another program holds cannot be read.
        for (CDaoDatabase* year : {&set_->db(), next_.get()})
            if (year && (!holding_ || year == db_)) stamps += GetSqlLong(year, sql);
        return stamps > 0;
    }

    // The log-on to the other year. A file another program wrote is first saved in a window of the year
    // whose codes it holds, as no year could tell them; one left to the year that has its account is not.
    void SwitchYear() {
        for (const std::string& name : kFileNames)
            if (!away_.contains(name) && !left_.contains(name) && !Known(name)) {
                Window window = Open(name);
                if (window.doc) window.doc->CountChange(true, 0, 0);
                if (!window.SaveAndClose()) problems_.push_back("the save before the switch failed " + name);
            }
        year_ = year_ == 2006 ? 2007 : 2006;
        log_.push_back("log on " + std::to_string(year_));
        if (!app_.GetDataFile().Open(set_->yearFile(year_), "101", false, app_.GetDataExtension())) {
            problems_.push_back("the log-on was refused");
            return;
        }
        app_.GetDataFile().LoadPermissionCodes();
        db_ = year_ == 2006 ? &set_->db() : next_.get();
        prompt_.clear();
        code_refs::CompletePendingChanges(db_);
        for (const auto& message : prompt_.messages())
            if (message.buttons != platform::Buttons::Ok)
                problems_.push_back("the log-on asked: " + message.text);
        CheckAll(Told());
    }

    // A file the program wrote moved out of the folder (other operations go on without it), or one moved
    // back and taken up by the next log-on.
    void MoveAwayOrBack() {
        if (!away_.empty() && Pick(2) == 0) {
            const auto [name, outside] = *away_.begin();
            std::filesystem::rename(outside, Path(name));
            away_.erase(name);
            log_.push_back("back " + name);
            prompt_.clear();
            code_refs::CompletePendingChanges(db_);
            CheckAll(Told());
            return;
        }
        const std::string name = kFileNames[static_cast<std::size_t>(Pick(kFiles))];
        // A content another program wrote is placed by no record, wherever it lies.
        if (away_.contains(name) || !Known(name)) return;
        const std::string outside = copies_folder_.file("away" + std::to_string(++moved_) + ".KVZ");
        std::filesystem::rename(Path(name), outside);
        away_[name] = outside;
        log_.push_back("away " + name);
    }

    // Another program holds the other year file past the wait while this year logs on and may change
    // codes: each file names its labels' accounts or is told (a file the other year wrote, as
    // unplaced); once free, the log-on places what it left.
    void HoldOtherYear() {
        const int other = year_ == 2006 ? 2007 : 2006;
        log_.push_back("hold " + std::to_string(other));
        {
            const platform::ScopedConnectionWait shortWait(100);
            SecondProcessLock lock(set_->yearFile(other), LockKind::Exclusive);
            if (!lock.held()) {
                problems_.push_back("the other year file could not be held");
                return;
            }
            holding_ = true;
            prompt_.clear();
            code_refs::CompletePendingChanges(db_);
            const std::string told = Told();
            for (const std::string& name : kFileNames)
                if (!away_.contains(name) && told.find("报表文件“" + name + "”：") == std::string::npos)
                    Check(name, told);
            if (Pick(2) == 0) ChangeCodes();
            holding_ = false;
        }
        log_.push_back("free " + std::to_string(other));
        prompt_.clear();
        code_refs::CompletePendingChanges(db_);
        CheckAll(Told());
    }

    // 2007 removed while 2006 is logged on (to make the year end again), 2006's log-on, and the year end
    // made again.
    void RemakeNextYear() {
        if (year_ != 2006) return;
        next_.reset();
        std::filesystem::remove(set_->yearFile(2007));
        // Its backups are of a year file no longer there.
        for (Copy& copy : copies_)
            if (copy.year == 2007) copy.year = 0;
        log_.push_back("2007 removed");
        prompt_.clear();
        code_refs::CompletePendingChanges(db_);
        CheckAll(Told());
        YearEnd();
    }

    // Each formula names its label's account or was named; those named are retyped as the user would.
    void Check(const std::string& name, const std::string& told) {
        CKwbbData sheet;
        if (!sheet.LoadFile(Path(name))) {
            problems_.push_back(name + " no longer opens");
            return;
        }
        static const std::regex kCode(R"(yjm\(([^,]*),)");
        if (std::getenv("YQ_DEBUG"))
            for (int row = 0; row < sheet.nRowNum; ++row)
                std::fprintf(stderr, "  %s A%d %s | %s\n", name.c_str(), row + 1,
                             CellLayer(Cell(sheet, 0, row), 1).c_str(), Cell(sheet, 1, row).c_str());
        std::vector<int> named;
        std::vector<std::pair<std::string, std::string>> untold;  // the formula, then the problem
        bool left = false;
        const bool known = Known(name);
        for (int row = 0; row < sheet.nRowNum; ++row) {
            const std::string formula = CellLayer(Cell(sheet, 0, row), 1);
            std::smatch match;
            if (!std::regex_search(formula, match, kCode)) continue;
            const std::string label = Cell(sheet, 1, row);
            if (NameOf(match[1].str()) == label) continue;
            // A formula for an account the year lacks: a file a record placed is left to the year (or
            // copy) that has it; one no record knows nothing would place later, so the user retypes it.
            left = left || (known && CodeOf(label).empty());
            // Told, it is retyped as the user would, whether or not the copy knew it.
            const std::string where = "报表文件“" + name + "” A" + std::to_string(row + 1) + "的取数公式";
            if (told.find(where) != std::string::npos) {
                named.push_back(row);
                toldIn_[year_].insert(name + "\n" + formula);
                continue;
            }
            untold.emplace_back(formula, name + " A" + std::to_string(row + 1) + " names " + match[1].str() +
                                             " (" + NameOf(match[1].str()) + ") for " + label +
                                             ", not told:\n" + told);
        }
        // A file left as written is named once in each year (or restore) that meets it.
        for (const auto& [formula, problem] : untold)
            if (!left || !toldIn_[year_].contains(name + "\n" + formula)) problems_.push_back(problem);
        if (left) {
            left_.insert(name);
            return;
        }
        if (named.empty()) return;
        Window window = Open(name);
        if (!window.doc) return;
        // Retyped in a window like any other formula: a restore of a copy made before knows nothing of it.
        // One for an account the year lacks is retyped for one it has.
        for (const int row : named) {
            if (CodeOf(Cell(sheet, 1, row)).empty())
                window.doc->SetLayerText(1, row, kAccounts.front().first, 0);
            window.doc->SetLayerText(
                0, row,
                "yjm(" + CodeOf(window.doc->GetLayerText(1, row, 0)) + ",12)*" + std::to_string(++typed_), 1);
        }
        window.doc->CountChange(true, 1, 0);
        window.doc->CountChange(true, 0, 0);
        prompt_.clear();
        if (!window.SaveAndClose()) problems_.push_back("the retyping save failed: " + prompt_.lastText());
        log_.push_back("retyped " + name);
    }

    platform::ScopedScriptedPrompt prompt_;
    CZwApp app_;
    std::unique_ptr<AccountSet> set_;
    TempFolder copies_folder_{"copies"};
    CDaoDatabase* db_ = nullptr;
    std::mt19937 random_;
    bool twoYears_ = false;
    bool codesTaken_ = false;
    static constexpr std::size_t kMostAdded = 2;   // the free codes left for renames
    std::vector<std::string> added_;               // the new accounts' names
    std::set<std::string> left_;                   // files left as written to the other year
    std::map<int, std::set<std::string>> toldIn_;  // by year: the files' formulas it named
    bool holding_ = false;                         // another program holds the other year file
    int year_ = 2006;
    std::unique_ptr<CDaoDatabase> next_;       // a connection of the run's own to 2007
    std::map<std::string, std::string> away_;  // files out of the folder, where they lie
    int moved_ = 0;
    std::vector<Copy> copies_;
    int typed_ = 0;
    std::int64_t changes_ = 0;
    std::vector<std::string> log_;
    std::vector<std::string> problems_;
};

}  // namespace test
