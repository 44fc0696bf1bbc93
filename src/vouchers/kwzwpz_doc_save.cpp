// The voucher document's checks and save: lines, date, the save's order with its messages, and
// whether closing must ask to save.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/data_file.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "core/op_log.h"
#include "core/root_app.h"
#include "ledger/entry_type.h"
#include "ledger/ledger_dates.h"
#include "ledger/voucher_class.h"
#include "platform/database.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/unit_of_work.h"
#include "vouchers/exchange_carry.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/stored_voucher.h"
#include "vouchers/voucher_generator_hooks.h"
#include "vouchers/voucher_review.h"
#include "vouchers/voucher_store.h"

namespace {

using namespace pz_column;

constexpr const char* kSaveFailed = "存盘失败！";
constexpr const char* kCannotSave = "\n\n不能存盘！";
constexpr const char* kNumberInUse = "该凭证号已存在，不能存盘！";
constexpr const char* kMonthClosed = "本月已作月结，不能再作凭证！";

std::string RowPrefix(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "第%d行：", n);
    return text;
}

// A number the store refused: taken, or of a class that is gone (renamed while the window was open).
std::string NumberRefusedText(const std::string& number, CDaoDatabase* db) {
    std::vector<CStr2Rec> classes;
    if (LoadVoucherClasses(classes, db) > 0 && FindVoucherClassOfNumber(number, db).empty())
        return "凭证号“" + number + "”的凭证类别已不存在（可能已被改名），不能存盘！";
    return kNumberInUse;
}

// Texts of ZwCheckDate's codes -1 to -4.
constexpr const char* kDateErrors[] = {"时间位数不足", "年份太小", "月份超界", "日期超界"};

constexpr const char* kEditsKept = "\n\n您的修改没有存盘，仍留在窗口中：可以复制，或另存为新凭证。";

// Whether the row's account cell was marked as wrong when it was typed: such a row is left out as it
// always was; one accepted then and refused now was changed under the window.
bool MarkedWhenTyped(const std::vector<std::string>& marks, int row, int position) {
    return row < static_cast<int>(marks.size()) && position >= 0 &&
           position < static_cast<int>(marks[row].size()) && marks[row][position] == '1';
}

// The step a row's account was typed at; nothing for a row that never took one (an empty row).
std::optional<code_moves::Step> StepOf(const std::string& text) {
    code_moves::Step step = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, step);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return step;
}

}  // namespace

void CKwzwpzDoc::KeepLoadedVoucher() {
    // Read whole before it replaces the copy: a failed read leaves the copy the save compares with.
    StoredVoucher loaded;
    loaded.head = m_StoredHead;
    LoadedCopy breakdown;
    code_moves::Step loadedAt = 0;
    if (CDaoDatabase* db = GetDatabase()) {
        loadedAt = code_moves::Latest(db);
        LoadVoucherLines(m_StoredHead.TT, m_StoredHead.CER, loaded.lines, db);
        breakdown = ReadStoredBreakdown(m_StoredHead, db);
    }
    m_LoadedVoucher = std::move(loaded);
    m_LoadedBreakdown = std::move(breakdown);
    m_LoadedAt = loadedAt;
}

std::optional<ShownVoucher> CKwzwpzDoc::Shown() const {
    if (!m_LoadedVoucher) return std::nullopt;
    ShownVoucher shown = ShownVoucher::Of(*m_LoadedVoucher);
    shown.breakdown = m_LoadedBreakdown;
    return shown;
}

void CKwzwpzDoc::TakeStoredAgain() {
    CDaoDatabase* db = GetDatabase();
    if (!db) return;
    platform::RequireUnitOfWork(*db, "TakeStoredAgain");
    if (CVoucherHead now; LoadVoucherHead(m_StoredHead.TT, m_StoredHead.CER, now, db)) m_StoredHead = now;
    KeepLoadedVoucher();
}

bool CKwzwpzDoc::ReloadStored() {
    CVoucherHead now;
    if (!GetDatabase() || !LoadVoucherHead(m_StoredHead.TT, m_StoredHead.CER, now, GetDatabase()))
        return false;
    m_Head = now;
    LoadData();
    return true;
}

std::string CKwzwpzDoc::StoredVoucherChange(const StoredVoucher* now) {
    const std::string key = m_StoredHead.Key();
    const auto who = [this](const std::string& code) {
        const std::string text = OperatorText(code);
        return text.empty() ? code : text;
    };
    if (!now) return "凭证" + key + "已被其他操作员删除（或改了凭证号），不能存盘！";
    if (!now->head.OPN.empty()) return "原凭证已被复核，不能存盘！\n\n复核：" + who(now->head.OPN);
    if (!m_LoadedVoucher || now->head.OPP != m_LoadedVoucher->head.OPP)
        return "凭证号" + key + "现在是其他操作员新存的凭证（制证：" + who(now->head.OPP) +
               "），原凭证已不在，不能存盘！";
    return "凭证" + key + "已被其他操作员修改（制证：" + who(now->head.OPP) + "），不能存盘！";
}

std::string CKwzwpzDoc::ChangedSinceLoaded() {
    // Read before a restore or an import put other data in the file's place: whatever stands under its
    // number now, no other operator changed the voucher the window loaded.
    if (m_LoadedVoucher && code_moves::Since(GetDatabase(), m_LoadedAt).Replaced(m_LoadedAt))
        return "凭证" + m_StoredHead.Key() + "是在数据恢复、导入或数据维护之前打开的，不能存盘！" + kEditsKept;
    StoredVoucher now;
    const bool stored = ReadStoredVoucher(m_StoredHead.TT, m_StoredHead.CER, now, GetDatabase());
    if (!stored && !m_LoadedVoucher) return {};  // deleted by this window's last save, and still free
    if (stored && m_LoadedVoucher && SameStoredVoucher(LoadedAsChangedSince(GetDatabase()), now)) {
        if (m_LoadedBreakdown.Recheck(GetDatabase()) == LoadedCopy::State::Same) return {};
        const std::string maker = OperatorText(now.head.OPP);
        return "凭证" + m_StoredHead.Key() + "的项目、单位明细已被其他操作员修改（制证：" +
               (maker.empty() ? now.head.OPP : maker) + "），不能存盘！" + kEditsKept;
    }
    return StoredVoucherChange(stored ? &now : nullptr) + kEditsKept;
}

StoredVoucher CKwzwpzDoc::LoadedAsChangedSince(CDaoDatabase* db) const {
    StoredVoucher loaded = *m_LoadedVoucher;
    const code_moves::Since since(db, m_LoadedAt);
    for (CPzLine& line : loaded.lines)
        if (const auto now = since.Follow(code_refs::CodeKind::account, line.m_strAccount, m_LoadedAt))
            line.m_strAccount = *now;
    return loaded;
}

std::string CKwzwpzDoc::FollowTypedAccounts() {
    CDaoDatabase* db = GetDatabase();
    const int position = FindDisplayColumn(kAccount);
    if (!db || position < 0) return {};
    const auto typedAt = [this](int row) { return StepOf(Hidden(row, kHiddenTypedAt)); };
    std::optional<code_moves::Step> earliest;
    for (int r = 0; r < static_cast<int>(m_Rows.size()); ++r)
        if (const auto at = typedAt(r)) earliest = std::min(earliest.value_or(*at), *at);
    if (!earliest) return {};
    const code_moves::Since since(db, *earliest);
    std::string gone;
    for (int r = 0; r < static_cast<int>(m_Rows.size()); ++r) {
        const std::string code = Cell(r, kAccount);
        const auto at = typedAt(r);
        if (code.empty() || !at || MarkedWhenTyped(m_RowMarks, r, position)) continue;
        const auto now = since.Follow(code_refs::CodeKind::account, code, *at);
        if (now && now->empty()) {
            // Typed before a restore, an import or a maintenance statement put other data in place: what it
            // named is not known.
            if (HasAmount(r))
                gone += RowPrefix(r + 1) + "会计科目“" + code + "”" +
                        (since.Replaced(*at) ? "是在数据恢复、导入或数据维护之前输入的"
                                             : "已不存在（已被改名或删除）") +
                        "\n";
            continue;
        }
        Hidden(r, kHiddenTypedAt) = std::to_string(since.Last());
        if (!now) continue;
        // The account the user saw has another code now: the line stays on it, under its new code.
        SetCell(r, kAccount, *now);
        OnAccountFollowed(code, *now);
        const AccountInfo info = LookUpAccount(*now, db);
        Hidden(r, kHiddenFz) = info.fz;
        if (FindDisplayColumn(kAccountName) >= 0)
            SetCell(r, kAccountName, info.fullName);
        else
            Hidden(r, kHiddenName) = info.fullName;
        InfoAdd(RowPrefix(r + 1) + "会计科目“" + code + "”已改为“" + *now + "”，按新的代码存盘");
    }
    return gone;
}

bool CKwzwpzDoc::HasAmount(int row) const {
    return std::fabs(CellValue(row, kDebit)) > 0.001 || std::fabs(CellValue(row, kCredit)) > 0.001 ||
           (FindDisplayColumn(kQuantity) >= 0 && std::fabs(CellValue(row, kQuantity)) > 1e-6);
}

int CKwzwpzDoc::CollectVoucherLines(std::vector<CPzLine>& lines) {
    InfoAdd("文档存盘信息：");
    m_strLostAccountRows.clear();
    const int rows = static_cast<int>(m_Rows.size());
    int problems = 0;
    for (int r = 0; r < rows; ++r) {
        const std::string prefix = RowPrefix(r + 1);
        CPzLine line;
        if (FindDisplayColumn(kSummary) < 0) return rows;
        line.m_strSummary = Cell(r, kSummary);
        line.m_dQuantity = FindDisplayColumn(kQuantity) >= 0 ? RoundTo(CellValue(r, kQuantity), 4) : 0;
        line.m_dAmount = CellValue(r, kDebit);
        if (std::fabs(line.m_dAmount) > 0.001) {
            line.m_nDirection = 1;
        } else {
            line.m_dAmount = CellValue(r, kCredit);
            if (std::fabs(line.m_dAmount) > 0.001)
                line.m_nDirection = -1;
            else if (std::fabs(line.m_dQuantity) > 1e-6)
                line.m_nDirection = 1;
            else
                continue;
        }
        if (FindDisplayColumn(kAccount) < 0) return rows;
        line.m_strAccount = Cell(r, kAccount);
        const AccountInfo account = LookUpAccount(line.m_strAccount, GetDatabase());
        if (account.count != 1) {
            InfoAdd(prefix + (account.count == 0 ? "会计科目不存在" : "会计科目非最低级"));
            if (!line.m_strAccount.empty() && !MarkedWhenTyped(m_RowMarks, r, FindDisplayColumn(kAccount)))
                m_strLostAccountRows +=
                    prefix + "会计科目“" + line.m_strAccount + "”" +
                    (account.count == 0 ? "已不存在（已被改名或删除）" : "已有下级科目，不再是最低级科目") +
                    "\n";
            // A row with an amount and no account is as faulty as one with a wrong account: it would
            // otherwise vanish from the voucher while the save reports every row correct.
            ++problems;
            continue;
        }
        if (line.m_dAmount * line.m_dQuantity < 0 && account.fz != "0") {
            InfoAdd(prefix +
                    (account.fz == "1" ? "数量、金额的符号不匹配！" : "外币与本位币金额的符号不匹配！"));
            ++problems;
            continue;
        }
        lines.push_back(std::move(line));
    }
    return problems;
}

std::string CKwzwpzDoc::FindProjectKeptAccount(const std::vector<CPzLine>& lines) const {
    CDaoDatabase* db = GetDatabase();
    if (!db || lines.empty()) return {};
    platform::Statement kept(*db, "Select Count(*) From Subt Where KNO=? And (OP='a' Or OP='A')");
    for (const CPzLine& line : lines) {
        kept.reset();
        kept.bind(1, std::string_view(line.m_strAccount));
        if (kept.step() && kept.int64(0) > 0) return line.m_strAccount;
    }
    return {};
}

std::string CKwzwpzDoc::CheckVoucherDate() {
    const int code = ZwCheckDate(m_Head.T);
    if (code < 0 && code >= -4) return kDateErrors[-code - 1];
    const int month = CKwMonthArray().CountMonthsUpTo(m_Head.T, GetDatabase());
    if (month < 1 || month > 12) return "时间不在本年度内";
    char tt[8];
    std::snprintf(tt, sizeof tt, "%02d", month);
    m_Head.TT = tt;
    CRootApp* app = CRootApp::Instance();
    if (app && app->GetDataFile().GetMonth(true) >= month) return kMonthClosed;
    return {};
}

std::string CKwzwpzDoc::GetDateError() {
    TakeHead();
    return CheckVoucherDate();
}

void CKwzwpzDoc::FailSave(const std::string& text) {
    InfoAdd(text);
    InfoAdd(kSaveFailed);
    platform::prompt().message(text, platform::Icon::None);
}

bool CKwzwpzDoc::SaveData(bool asNew) {
    CRootApp* app = CRootApp::Instance();
    CDaoDatabase* db = GetDatabase();
    if (UpdateReadOnly() || !db) {
        InfoAdd("该文档是只读的，不能存盘！");
        InfoAdd(kSaveFailed);
        platform::prompt().message("该文档是只读的，不能存盘！", platform::Icon::None);
        // Nothing was written, so the save failed; answering success would let the window close
        // over the unsaved lines.
        return false;
    }
    if (asNew) {
        m_nOpened = 0;
        m_Head.OPP = app ? app->GetDataFile().GetOperatorCode() : std::string();
        m_strMaker = (app ? app->GetDataFile().GetOperatorName() : std::string()) + "(" + m_Head.OPP + ")";
        m_Head.OPN.clear();
        m_strReviewer.clear();
    }
    InfoClear();
    std::string logText = "新增凭证：";
    std::vector<CPzLine> lines;
    const CVoucherHead storedBefore = m_StoredHead;
    const int openedBefore = m_nOpened;
    const std::string markBefore = m_Head.LY;
    bool written = false;
    // Attached before the unit of work begins: the voucher and its documents' marks then commit
    // together. Still attached when a failure is told, so that it can name the file.
    std::unique_ptr<VoucherSourceAttachment> source;
    {
        // A refusal met inside the unit of work is told once the unit has ended: shown there, its box
        // would hold the year file's write lock while the user reads it, and every other operator's
        // save would fail meanwhile. Questions (go on without the source marks?) are asked at once.
        platform::HeldMessages held;
        try {
            written = AttachGeneratorSource(source) && CheckAndWriteVoucher(logText, lines);
        } catch (const platform::SqlError& error) {
            // Disk full (the file named), the lock still held by another program, a refused value: the
            // window keeps what was typed, for another try.
            FailSave(VoucherWriteFailureText(*db, error, source.get()));
        }
        source.reset();
    }
    if (!written) {
        // The unit of work was rolled back: the year file holds the voucher as before the save.
        m_StoredHead = storedBefore;
        m_nOpened = openedBefore;
        m_Head.LY = markBefore;
        return false;
    }
    if (!lines.empty()) m_strGeneratorSource.clear();
    InfoAdd("存盘成功！");
    if (!lines.empty()) {
        CEntryType broken;
        if (!broken.CheckVouchers(lines, db)) {
            char text[512];
            std::snprintf(text, sizeof text, "该凭证不符合：\n(%s)%s\n对分录的限制！",
                          broken.m_strCode.c_str(), broken.m_strName.c_str());
            platform::prompt().message(text, platform::Icon::Stop);
        }
    }
    CKwOpLog::Write(105, logText + m_Head.TT + "_" + m_Head.CER);
    return true;
}

bool CKwzwpzDoc::CheckAndWriteVoucher(std::string& logText, std::vector<CPzLine>& lines) {
    if (const std::string error = GetDateError(); !error.empty()) {
        FailSave(error + kCannotSave);
        return false;
    }
    if (m_Head.CER.empty()) {
        // The number of a class renamed while the window was open reads back as no number: say that the
        // class is gone rather than that no number was typed.
        const bool classGone = m_nOpened && !m_StoredHead.CER.empty() &&
                               NumberRefusedText(m_StoredHead.CER, GetDatabase()) != kNumberInUse;
        FailSave(classGone ? NumberRefusedText(m_StoredHead.CER, GetDatabase())
                           : std::string("未录入有效凭证号") + kCannotSave);
        return false;
    }
    return WriteVoucher(logText, lines);
}

// Deleting the stored voucher, the marks of its generated documents, inserting the new header and
// lines and remembering the settings form one unit of work: a failure after the delete leaves the
// stored voucher and the documents whole.
bool CKwzwpzDoc::WriteVoucher(std::string& logText, std::vector<CPzLine>& lines) {
    CDaoDatabase* db = GetDatabase();
    // Begun first: a year file an import replaced is told as replaced, before any look at its content
    // (the number would read as taken by the imported vouchers).
    platform::Transaction work(*db);
    const CVoucherHead stored = m_StoredHead;
    const bool wasStored = m_nOpened != 0;
    CVoucherHead existing;
    if (LoadVoucherHead(m_Head.TT, m_Head.CER, existing, db) &&
        !(wasStored && m_Head.TT == stored.TT && m_Head.CER == stored.CER)) {
        FailSave(kNumberInUse);
        return false;
    }
    // The month may have been closed by another program since the date was checked.
    if (IsMonthClosed(m_Head.TT, db)) {
        FailSave(std::string(kMonthClosed) + kCannotSave);
        return false;
    }
    if (m_nOpened) {
        logText = "修改凭证：";
        // Another operator may have changed, reviewed, deleted or replaced the voucher since this
        // window loaded it: replacing it then would undo their work without a word.
        if (const std::string changed = ChangedSinceLoaded(); !changed.empty()) {
            FailSave(changed);
            return false;
        }
        if (!DeleteVoucher(m_StoredHead.TT, m_StoredHead.CER, db, false)) {
            StoredVoucher now;
            const bool stored = ReadStoredVoucher(m_StoredHead.TT, m_StoredHead.CER, now, db);
            FailSave(StoredVoucherChange(stored ? &now : nullptr) + kEditsKept);
            return false;
        }
    }
    m_StoredHead = m_Head;
    m_nOpened = 1;
    if (const std::string gone = FollowTypedAccounts(); !gone.empty()) {
        FailSave(gone + "\n请重新选择这些行的会计科目。" + kCannotSave);
        return false;
    }
    const int problems = CollectVoucherLines(lines);
    if (problems == 0 && std::fabs(LinesBalance(lines)) > kBalanceTolerance) {
        // Stored all the same, but the review will refuse it: say so now.
        InfoAdd("借贷不平（借-贷=" + FormatNumber(LinesBalance(lines), 0, 2, 2) + "），存盘后不能复核！");
    } else if (problems == 0) {
        InfoAdd("全部记录行正确！");
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "一共有 %d 行记录有问题", problems);
        InfoAdd(text);
    }
    if (!m_strLostAccountRows.empty()) {
        // Leaving such a line out would store the voucher without it, out of balance, as a success.
        FailSave(m_strLostAccountRows + "\n请重新选择这些行的会计科目。" + kCannotSave);
        return false;
    }
    if (const std::string kept = KeepsProjectLines() ? std::string() : FindProjectKeptAccount(lines);
        !kept.empty()) {
        FailSave("科目" + kept + "分项目、单位核算，只能在“复式账”的记账凭证中存盘" + kCannotSave);
        return false;
    }
    if (!lines.empty() && !CheckLineBreakdown(lines)) {
        FailSave(BreakdownRefusal() + kCannotSave);
        return false;
    }
    // A month's exchange carry-over stored by another window or program since the lines were made, or
    // one still unreviewed that these lines would carry twice.
    if (const std::string carried = CarriedExchangeLinesText(lines, db, m_ExchangeCarryBasis);
        !carried.empty()) {
        FailSave(carried);
        return false;
    }
    if (!FollowGeneratorSource(stored, wasStored, lines)) return false;
    m_StoredHead.LY = m_Head.LY;
    std::vector<std::string>& settings = FormSettings();
    if (settings.size() < kSettingsSize) settings.resize(kSettingsSize);
    std::optional<StoredVoucher> written;
    if (lines.empty()) {
        InfoAdd("无有效记录！");
    } else {
        const CVoucherHead head = m_Head;
        if (!InsertVoucherHead(head, db)) {
            FailSave(NumberRefusedText(head.CER, db));
            return false;
        }
        if (!SaveLineBreakdown(head, lines, db)) return false;
        InsertVoucherLines(m_Head, lines, db);
        written = AsWritten(head, lines);
        char text[64];
        std::snprintf(text, sizeof text, "有效记录：%d行", static_cast<int>(lines.size()));
        InfoAdd(text);
        settings[8] = m_Head.Key();
        settings[0] = m_Head.TT;
        settings[4].assign(1, '0');
        settings[5] = settings[6] = settings[7] = "";
    }
    settings[11] = m_Head.T;
    LoadedCopy breakdown = written ? ReadStoredBreakdown(m_Head, db) : LoadedCopy();
    const code_moves::Step writtenAt = code_moves::Latest(db);
    work.commit();
    m_LoadedVoucher = std::move(written);
    m_LoadedBreakdown = std::move(breakdown);
    m_LoadedAt = writtenAt;
    return true;
}

bool CKwzwpzDoc::IsSaveAsEnabled() {
    return !UpdateReadOnly() && m_Head.LY == "0";
}

bool CKwzwpzDoc::GetSavePrompt(std::string& text) {
    text.clear();
    UpdateReadOnly();
    if (!HasUnsavedEdits()) return false;
    std::vector<CPzLine> lines;
    if (CollectVoucherLines(lines) > 0) return true;
    if (!m_nOpened && lines.empty()) return false;
    if (!GetDateError().empty()) return true;
    if (!m_nOpened) return true;
    CVoucherHead stored;
    if (LoadVoucherHead(m_Head.TT, m_Head.CER, stored, GetDatabase()) && !(m_Head == m_StoredHead))
        return true;
    std::vector<CPzLine> storedLines;
    LoadVoucherLines(m_Head.TT, m_Head.CER, storedLines, GetDatabase());
    if (storedLines.size() != lines.size()) return true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CPzLine& a = lines[i];
        const CPzLine& b = storedLines[i];
        // The operator text of stored lines is the maker's; the collected lines carry none.
        if (a.m_strSummary != b.m_strSummary || a.m_strAccount != b.m_strAccount ||
            a.m_nDirection != b.m_nDirection || std::fabs(a.m_dAmount - b.m_dAmount) > 1e-6 ||
            std::fabs(a.m_dQuantity - b.m_dQuantity) > 1e-6)
            return true;
    }
    return false;
}
