#include "vouchers/pz_list.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <algorithm>
#include <memory>

#include "core/month_calendar.h"
#include "core/op_log.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "ledger/ledger_dates.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/voucher_ids.h"
#include "ui/kw_progress_dlg.h"
#include "vouchers/stored_voucher.h"
#include "vouchers/voucher_breakdown_copy.h"
#include "vouchers/voucher_generator_hooks.h"
#include "vouchers/voucher_paste_accounts.h"
#include "vouchers/voucher_review.h"
#include "vouchers/voucher_store.h"

namespace {

bool permitted(std::string_view item) {
    const CRootApp* app = CRootApp::Instance();
    return app && app->GetDataFile().HasModulePermission(res::kVoucherLogModule, item);
}

void say(const std::string& text) {
    platform::prompt().message(text, platform::Icon::None);
}

std::string Listed(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys)
        text += (text.empty() ? "" : "、") + key;
    return text;
}

// Why a paste stopped, and of several vouchers those stored before it and those not stored.
std::string PasteStoppedText(const std::string& reason, const std::vector<std::string>& stored,
                             const std::vector<std::string>& left) {
    std::string text = reason;
    if (stored.size() + left.size() < 2) return text;
    if (!stored.empty()) text += "\n已粘贴的凭证：" + Listed(stored);
    return text + "\n未粘贴的凭证：" + Listed(left);
}

QAction* actionOf(QMenu& popup, int id) {
    for (QAction* action : popup.actions())
        if (ui::MenuCommandId(*action) == id) return action;
    return nullptr;
}

void insertBefore(QMenu& popup, int beforeId, int id, const char* text) {
    auto* action = new QAction(QString::fromUtf8(text), &popup);
    action->setData(id);
    popup.insertAction(actionOf(popup, beforeId), action);
}

// The wait cursor while the work runs, gone again however the work ends.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { End(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void End() {
        if (shown_) QApplication::restoreOverrideCursor();
        shown_ = false;
    }

  private:
    bool shown_ = true;
};

// A progress window over many steps, hidden again when the work is done.
class Progress {
  public:
    explicit Progress(int steps, bool wanted) {
        if (!wanted) return;
        dialog_ = std::make_unique<CKwProgressDlg>();
        dialog_->Create(steps, nullptr);
        dialog_->Show();
    }
    ~Progress() {
        if (dialog_) dialog_->Hide();
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void Step() {
        if (dialog_) dialog_->Step();
    }

  private:
    std::unique_ptr<CKwProgressDlg> dialog_;
};

}  // namespace

CZwPzList::CZwPzList(CDaoDatabase* db, std::vector<std::string>& settings, int mode, QWidget* parent)
    : CKwListCtrl(parent), db_(db), settings_(settings), filter_(FilterFromSettings(settings)), mode_(mode) {}

void CZwPzList::InitColumns() {
    SetColumns({90, 100, 65, 65, 50, 70}, {"凭证号", "制作日期", "制作员", "复核员", "附件", "取数标志"});
}

std::string CZwPzList::ClosedMonth() const {
    const long mm = GetSqlLong(db_, "Select MM From SysTab");
    return (mm < 10 ? "0" : "") + std::to_string(mm);
}

void CZwPzList::BuildFilter() {
    DeleteAllItems();
    std::vector<CVoucherHead> heads;
    {
        // The rows and the vouchers the commands compare with are one state of the file.
        OneReadState reading(*db_);
        const VoucherListWhere where = VoucherListCondition(filter_, CurrentOperatorCode(), ClosedMonth());
        QueryVoucherHeads(where.condition, heads, db_, where.values);
        listed_ = ReadVoucherMarks(where.condition, where.values, db_);
        listedBreakdowns_ = ReadBreakdownMarks(where.condition, where.values, db_);
    }
    for (const CVoucherHead& h : heads) {
        const std::string date =
            h.T.size() >= 8 ? h.T.substr(0, 4) + "." + h.T.substr(4, 2) + "." + h.T.substr(6, 2) : h.T;
        AddRow({h.Key(), date, h.OPP, h.OPN, std::to_string(h.PN), h.bz});
    }
}

ShownVoucher CZwPzList::Listed(const std::string& key) const {
    const auto at = listed_.find(key);
    const auto breakdown = listedBreakdowns_.find(key);
    return {at == listed_.end() ? 0 : at->second,
            {},
            breakdown == listedBreakdowns_.end() ? 0 : breakdown->second,
            false};
}

std::vector<std::string> CZwPzList::SelectedKeys() const {
    std::vector<std::string> keys;
    for (int item : GetSelectedIndexes())
        keys.push_back(GetItemText(item, 0));
    return keys;
}

int CZwPzList::StoreSelection() {
    if (settings_.size() <= settingSelection) settings_.resize(kPzListSettingCount);
    std::string& selection = settings_[settingSelection];
    selection.clear();
    const std::vector<std::string> keys = SelectedKeys();
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        selection += *key;
    return static_cast<int>(keys.size());
}

// The voucher and the marks of the documents the generator made it from go in one unit of work over
// the year file and the attached data file: 1 deleted, 0 refused, -1 refused with the user told why
// (or not deleted as the user chose). A data file that cannot be opened at all would keep the voucher
// for good: the user may delete it alone, its documents keeping their marks.
int CZwPzList::DeleteGenerated(const CVoucherHead& head, const std::string& month, const std::string& number,
                               ShownVoucher& shown) {
    const VoucherGeneratorHooks& hooks = GetVoucherGeneratorHooks();
    bool marked = !head.LY.empty() && head.LY != "0";
    bool alone = false;
    VoucherSourceAccess source;
    if (marked && hooks.attachSource) {
        source = hooks.attachSource(db_, -1, head.LY);
        if (!source.attachment) {
            if (source.unavailableFile.empty() ||
                !AskToGoOnWithoutSourceMarks(source.unavailableFile,
                                             "删除" + month + "月份 " + number + "号凭证", source.reason))
                return -1;
            marked = false;
            alone = true;
        }
    }
    try {
        platform::HeldMessages held;  // a refusal is told once the unit has ended
        platform::Transaction work(*db_);
        // Only the voucher as the list showed it goes: another window or operator may have changed it.
        if (const std::string refusal =
                shown.NotAsShown(month, number, db_, month + "月份 " + number + "号凭证", "删除");
            !refusal.empty()) {
            say(refusal);
            return -1;
        }
        if (!DeleteVoucher(month, number, db_, true)) return 0;
        if (marked && hooks.clearSource && !hooks.clearSource(db_, head.LY, month, number)) return -1;
        // Without its file the voucher still lets go of what it booked; the marks follow later.
        if (alone && hooks.moveRecord) hooks.moveRecord(db_, head.LY, month, number, {}, {});
        work.commit();
    } catch (const platform::SqlError& error) {
        // A full disk or failing device is told with the file it met, the data file still attached.
        say(VoucherWriteFailureText(*db_, error, source.attachment.get()));
        return -1;
    }
    return 1;
}

void CZwPzList::DeleteSelected() {
    if (!IsCommandEnabled(res::kCmdDelete)) return;
    const std::vector<std::string> keys = SelectedKeys();
    if (keys.empty()) return;
    if (!platform::prompt().ask("真的要删除这 " + std::to_string(keys.size()) + " 张凭证吗？")) return;
    const CRootApp* app = CRootApp::Instance();
    if (!app) return;
    const CKwDataFile& file = app->GetDataFile();
    const std::string closed = ClosedMonth();
    std::string log = "删除凭证：";
    int deleted = 0;
    bool changed = false;
    for (const std::string& key : keys) {
        std::string month, number;
        if (!SplitVoucherKey(key, month, number)) continue;
        const std::string name = month + "月份 " + number + "号凭证";
        ShownVoucher shown = Listed(key);
        CVoucherHead head;
        if (!LoadVoucherHead(month, number, head, db_)) {
            say(name + "不存在！");
        } else if (head.TT <= closed) {
            say(name + "已被月结，不能删除！");
        } else if (!head.OPN.empty()) {
            say(name + "已被复核登账，不能删除！\n\t若真的要删除，请先取消复核。");
        } else if (head.OPP != file.GetOperatorCode()) {
            say(name + "不能被" + file.GetOperatorCode() + "(" + file.GetOperatorName() + ")操作员删除！");
        } else if (const int done = DeleteGenerated(head, month, number, shown); done < 0) {
            changed = changed || shown.changed;
            continue;
        } else if (done == 0) {
            say(name + "无法被删除！");
        } else {
            log += month + "_" + number + " ";
            ++deleted;
        }
    }
    // A voucher changed meanwhile is shown as it is now.
    if (deleted > 0 || changed) BuildFilter();
    if (deleted == 0) return;
    CKwOpLog(res::kVoucherLogModule, res::kVoucherLogOperation, log);
}

void CZwPzList::ReviewSelected(int command) {
    if (!IsCommandEnabled(command)) return;
    const std::vector<std::string> keys = SelectedKeys();
    if (keys.empty()) return;
    const bool review = command == res::kCmdReviewVouchers;
    WaitCursor waiting;
    std::string log = review ? "复核：" : "取消复核：";
    int done = 0;
    bool changed = false;
    {
        Progress progress(static_cast<int>(keys.size()), keys.size() > 3);
        for (const std::string& key : keys) {
            progress.Step();
            std::string month, number, message;
            if (!SplitVoucherKey(key, month, number)) continue;
            // Only the voucher as the list showed it: one changed meanwhile is refused.
            ShownVoucher shown = Listed(key);
            const int ok = review ? ReviewVoucher(message, month, number, db_, &shown)
                                  : CancelVoucherReview(message, month, number, db_, &shown);
            if (!ok) {
                changed = changed || shown.changed;
                say(message);
                continue;
            }
            log += month + "_" + number + " ";
            ++done;
        }
    }
    waiting.End();
    if (done == 0 && !changed) return;
    BuildFilter();
    SelectItems(keys);
    if (done == 0) return;
    CKwOpLog(res::kVoucherLogModule, res::kVoucherLogOperation, log);
}

void CZwPzList::PasteVouchers() {
    if (!IsCommandAllowed(res::kCmdPaste)) return;
    Strings keys;
    bool cut = false;
    if (ReadClipboardItems(keys, cut) == 0) return;
    const std::string source = SourceName();
    if (source == GetDatabaseName()) {
        say("不能在本账中粘贴凭证！");
        return;
    }
    std::unique_ptr<CDaoDatabase> sourceDb;
    try {
        sourceDb = std::make_unique<CDaoDatabase>(source);
    } catch (const platform::SqlError&) {
        say("打开源数据库：" + source + " 失败！");
        return;
    }
    Strings copied;
    auto key = keys.rbegin();
    try {
        Progress progress(static_cast<int>(keys.size()), true);
        for (; key != keys.rend(); ++key) {
            progress.Step();
            if (CopyVoucherFrom(sourceDb.get(), *key)) copied.push_back(*key);
        }
    } catch (const platform::SqlError& error) {
        // Each voucher is a unit of work of its own: the one that failed went back whole, those before
        // it are stored. The user learns which, as a second paste would pass the stored ones over.
        platform::prompt().message(
            PasteStoppedText(platform::sqlErrorText(error), copied, Strings(key, keys.rend())),
            platform::Icon::Stop);
    }
    BuildFilter();
    SelectItems(copied);
}

bool CZwPzList::CopyVoucherFrom(CDaoDatabase* source, const std::string& key) {
    std::string month, number;
    if (!SplitVoucherKey(key, month, number)) return false;
    CVoucherHead head;
    std::vector<CPzLine> lines;
    if (!LoadVoucherHead(month, number, head, source)) return false;
    LoadVoucherLines(month, number, lines, source);
    if (ZwCheckDate(head.T) != 0) return false;
    const int target = CKwMonthArray().CountMonthsUpTo(head.T, db_);
    if (target < 1 || target > 12) return false;
    head.TT = (target < 10 ? "0" : "") + std::to_string(target);
    if (ClosedMonth() >= head.TT) return false;
    head.OPP = CurrentOperatorCode();
    head.OPN.clear();
    head.MK = "0";
    // The documents a generated voucher booked live in its own set's inventory file: here it is a
    // voucher like one entered by hand, and its delete or renumbering touches no document.
    head.LY = "0";
    // Header, lines and their project breakdown arrive together or not at all, never in a month
    // closed meanwhile nor on an account this file lacks. A refusal is told once the unit has ended.
    platform::HeldMessages held;
    platform::Transaction work(*db_);
    if (IsMonthClosed(head.TT, db_)) return false;
    if (!InsertVoucherHead(head, db_)) return false;
    if (const std::string refusal = PastedAccountRefusal(head, lines, db_); !refusal.empty()) {
        say(refusal);
        return false;
    }
    InsertVoucherLines(head, lines, db_);
    if (const std::string refusal = CopyVoucherBreakdown(source, month, head, lines, db_); !refusal.empty()) {
        say(refusal);
        return false;
    }
    work.commit();
    return true;
}

bool CZwPzList::IsCommandEnabled(int id) const {
    switch (id) {
        case res::kCmdBrowseVouchers:
            return GetSelectedCount() >= 2 && IsCommandAllowed(id);
        case res::kCmdReviewVouchers:
        case res::kCmdCancelReview:
        case res::kCmdRefreshView:
            return IsCommandAllowed(id);
        default:
            return CKwListCtrl::IsCommandEnabled(id);
    }
}

bool CZwPzList::OnCommand(int id) {
    // The list's commands come from its own menu and keys, not along the command route: a unit of
    // work that failed here has rolled back, so the user is told and the list shows the file as it is.
    try {
        return RunCommand(id);
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        try {
            BuildFilter();
        } catch (const platform::SqlError&) {
            // the file cannot be read either; the list keeps its rows until the next refresh
        }
        return true;
    }
}

bool CZwPzList::RunCommand(int id) {
    switch (id) {
        case res::kCmdBrowseVouchers:
            OpenItem();
            browse_ = true;
            return true;
        case res::kCmdReviewVouchers:
        case res::kCmdCancelReview:
            ReviewSelected(id);
            return true;
        case res::kCmdRefreshView:
            BuildFilter();
            return true;
        default:
            break;
    }
    return CKwListCtrl::OnCommand(id);
}

void CZwPzList::AdjustContextMenu(QMenu& popup) {
    insertBefore(popup, res::kCmdDelete, res::kCmdBrowseVouchers, "逐张浏览");
    QAction* cut = actionOf(popup, res::kCmdCut);
    insertBefore(popup, res::kCmdCut, res::kCmdReviewVouchers, "复核登账");
    insertBefore(popup, res::kCmdCut, res::kCmdCancelReview, "取消复核");
    popup.insertSeparator(cut);
    insertBefore(popup, res::kCmdSelectAll, res::kCmdRefreshView, "刷新");
    for (int id : {res::kCmdCut, res::kCmdNew, res::kCmdModify})
        if (QAction* action = actionOf(popup, id)) popup.removeAction(action);
}

bool CZwPzList::IsCommandAllowed(int id) const {
    switch (id) {
        case res::kCmdOpen:
            return mode_ == 1 ? permitted("15") : permitted("14") || permitted("16");
        case res::kCmdBrowseVouchers:
            return mode_ == 0 && permitted("14");
        case res::kCmdDelete:
            return mode_ == 0 && permitted("16");
        case res::kCmdReviewVouchers:
            return permitted("17");
        case res::kCmdCancelReview:
            return permitted("18");
        case res::kCmdPaste:
            return permitted("16");
        default:
            return true;
    }
}

unsigned CZwPzList::GetClipboardFormat() const {
    return res::kVoucherClipboardFormat;
}

std::string CZwPzList::GetDatabaseName() const {
    return db_->name();
}

void CZwPzList::GetIcons(std::vector<int>&) const {}

void CZwPzList::OpenItem() {
    if (open_) open_();
}
