// The commands of the voucher entry view.
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <cmath>

#include "core/data_file.h"
#include "core/number_text.h"
#include "core/op_log.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "core/typed_value.h"
#include "forms/form_data_type.h"
#include "forms/kw_child_frm.h"
#include "forms/view_context_items.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/entry_template_dlg.h"
#include "ledger/voucher_class.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/menu_ids.h"
#include "res/print_ids.h"
#include "res/voucher_ids.h"
#include "vouchers/exchange_carry.h"
#include "vouchers/kwzwpz_view.h"
#include "vouchers/template_use_dlg.h"
#include "vouchers/voucher_generator_hooks.h"
#include "vouchers/voucher_review.h"
#include "vouchers/voucher_store.h"

namespace {

using namespace pz_column;

CKwDataFile* DataFile() {
    CRootApp* app = CRootApp::Instance();
    return app ? &app->GetDataFile() : nullptr;
}

bool HasRight(std::string_view code) {
    CKwDataFile* file = DataFile();
    return file && file->HasPermission(code);
}

std::string OperatorCode() {
    CKwDataFile* file = DataFile();
    return file ? file->GetOperatorCode() : std::string();
}

// The text a line puts into the cell of the column (by code); "" leaves the cell alone. A line without
// direction keeps its amount on the debit side instead of losing it.
std::string EntryCellText(const CPzLine& line, int code) {
    switch (code) {
        case kSummary:
            return line.m_strSummary;
        case kAccount:
            return line.m_strAccount;
        case kDebit:
            return line.m_nDirection >= 0 ? PlainNumber(line.m_dAmount, 0, 2) : std::string();
        case kCredit:
            return line.m_nDirection < 0 ? PlainNumber(line.m_dAmount, 0, 2) : std::string();
        case kQuantity:
            return PlainNumber(line.m_dQuantity, 0, 4);
        default:
            return {};
    }
}

struct EntryColumn {
    int code;
    const char* name;
};
constexpr EntryColumn kEntryColumns[] = {{kSummary, "摘要"},
                                         {kAccount, "会计科目"},
                                         {kDebit, "借方金额"},
                                         {kCredit, "贷方金额"},
                                         {kQuantity, "外币或数量"}};

// Why the cell of the type does not take the text, for the user.
std::string CellRefusal(const KwCellType& type) {
    if (type.spec.starts_with("NUMBER"))
        return "超出此栏的范围（整数最多" + std::to_string(type.first) + "位，小数最多" +
               std::to_string(type.second) + "位）";
    if (type.spec.starts_with("CLASSNOSTRING")) return "不是有效的科目代码";
    return "含有此栏不能接受的字符";
}

}  // namespace

void CKwzwpzView::RegisterVoucherCommands() {
    auto update = [this](CommandState& state) { state.Enable(IsCommandEnabled(state.Id())); };
    Commands().On(
        res::kCmdFirstFreeNumber, [this] { MakeVoucherNumber(false); }, update);
    Commands().On(
        res::kCmdNextNumber, [this] { MakeVoucherNumber(true); }, update);
    Commands().On(
        res::kCmdNumberKey, [this] { OnF2(); }, update);
    Commands().On(
        res::kCmdAccounts, [this] { OnAccountChooser(); }, update);
    Commands().On(
        res::kCmdLookUp, [this] { OnLedgerLookUp(); }, update);
    Commands().On(
        res::kCmdBack, [this] { ReloadVoucher(0); }, update);
    Commands().On(
        res::kCmdForward, [this] { ReloadVoucher(1); }, update);
    Commands().On(
        res::kCmdReviewVouchers, [this] { OnReview(); }, update);
    Commands().On(
        res::kCmdCancelReview, [this] { OnReview(); }, update);
    Commands().On(
        res::kCmdReviewKey, [this] { OnReview(); }, update);
    Commands().On(
        res::kCmdExchangeCarry, [this] { OnExchangeCarry(); }, update);
    Commands().On(
        res::kCmdEntryTemplates, [this] { OnEntryTemplate(); }, update);
    Commands().On(
        res::kCmdPrintBrowsed, [this] { PrintBrowsed(false); }, update);
    Commands().On(
        res::kCmdOverlayPrintBrowsed, [this] { PrintBrowsed(true); }, update);
    Commands().On(
        res::kCmdVoucherGenerator, [this] { OnVoucherGenerator(); }, update);
    // Save As makes a new voucher of the operator; a voucher made by the generator keeps its source.
    Commands().OnUpdate(res::kCmdFileSaveAs,
                        [this](CommandState& state) { state.Enable(m_pVoucher->IsSaveAsEnabled()); });
    // A new voucher needs the right to make one, not a voucher on screen that may be changed: a
    // reviewed one shown must not keep the operator from starting the next.
    Commands().OnUpdate(res::kCmdFileNew, [](CommandState& state) { state.Enable(HasRight("0116")); });
}

bool CKwzwpzView::TypeText(std::string_view text) {
    if (!IsEditable()) ShowReadOnlyReason();
    const bool typed = CForthView::TypeText(text);
    m_bCellTouched = true;
    return typed;
}

void CKwzwpzView::DeleteChar(bool backspace) {
    if (!IsEditable()) ShowReadOnlyReason();
    CForthView::DeleteChar(backspace);
    m_bCellTouched = true;
}

void CKwzwpzView::ShowReadOnlyReason() {
    const std::string reason = m_pVoucher->ReadOnlyReason();
    if (reason.empty()) return;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<CFormChildFrm*>(w); frame && frame->StatusBar()) {
            frame->StatusBar()->showMessage(QString::fromStdString(reason));
            return;
        }
}

namespace {

// The voucher's items of the context menu, in their order; 0 is a separator.
constexpr ContextCommand kContextItems[] = {
    {res::kCmdFirstFreeNumber, "查找连续可用凭证号(&Y)\tF2"},
    {res::kCmdNextNumber, "查找最大凭证号(&M)\tCtrl+F2"},
    {res::kCmdAccounts, "会计科目...(&S)\tF2"},
    {res::kCmdEntryTemplates, "分录模板..."},
    {res::kCmdVoucherGenerator, "凭证生成器..."},
    {res::kCmdLookUp, "查分类账"},
    {0, nullptr},
    {res::kCmdBack, "上一张凭证\tCtrl+PaUp"},
    {res::kCmdForward, "下一张凭证\tCtrl+PaDn"},
    {0, nullptr},
    {res::kCmdReviewVouchers, "复核登账\tF11"},
    {res::kCmdCancelReview, "取消复核\tF11"},
    {0, nullptr},
    {res::kCmdExchangeCarry, "结转汇兑损益"},
    {0, nullptr},
    {res::kCmdPrintBrowsed, "打印多张凭证"},
    {res::kCmdOverlayPrintBrowsed, "套打多张凭证"},
    {0, nullptr},
};

}  // namespace

void CKwzwpzView::BuildContextMenu(QMenu& popup) {
    InsertContextCommands(popup, kContextItems, this, [this](int id) { OnCommand(id); });
}

void CKwzwpzView::PrintBrowsed(bool overlay) {
    const int count = static_cast<int>(m_pVoucher->m_strBrowseKeys.size() / 7);
    SetPrintMode(true);
    for (int i = 0; i < count; ++i) {
        if (overlay)
            OverlayPrint();
        else
            Print(res::kCmdPrintDirect);
        ReloadVoucher(1);
    }
    SetPrintMode(false);
}

bool CKwzwpzView::OnNumberField() const {
    if (InBody() || !m_pVoucher) return false;
    const auto& lines = CurrentCell().area == "HEAD" ? m_pVoucher->m_HeadNotes : m_pVoucher->m_TailNotes;
    const KwCellPos& cur = CurrentCell();
    if (cur.row < 0 || cur.row >= static_cast<int>(lines.size())) return false;
    const auto& notes = lines[cur.row].notes;
    if (cur.column < 0 || cur.column >= static_cast<int>(notes.size())) return false;
    return m_pVoucher->Definition().notes.at(notes[cur.column]).sNote == "凭证号";
}

bool CKwzwpzView::IsCommandEnabled(int id) {
    CKwzwpzDoc& doc = *m_pVoucher;
    const bool readOnly = doc.UpdateReadOnly();
    const CVoucherHead& head = doc.m_Head;
    switch (id) {
        case res::kCmdFirstFreeNumber:
        case res::kCmdNextNumber:
            return !readOnly && OnNumberField();
        case res::kCmdEntryTemplates:
            return HasRight("0121") || HasRight("0122");
        case res::kCmdVoucherGenerator: {
            CKwDataFile* file = DataFile();
            return InBody() && doc.m_strGeneratorSource.empty() && file &&
                   file->HasModulePermission(1, "25") && !readOnly && head.LY == "0";
        }
        case res::kCmdLookUp:
            return InBody() && HasRight("0101");
        case res::kCmdBack:
        case res::kCmdForward:
        case res::kCmdPrintBrowsed:
        case res::kCmdOverlayPrintBrowsed:
            return doc.m_nBrowseIndex >= 0;
        case res::kCmdReviewVouchers:
            return OperatorCode() != head.OPP && head.OPN.empty() && HasRight("0117");
        case res::kCmdCancelReview: {
            CKwDataFile* file = DataFile();
            return OperatorCode() == head.OPN && file && head.TT > file->GetMonthText() && HasRight("0118");
        }
        case res::kCmdExchangeCarry:
            return InBody() && HasRight("0124") && !readOnly;
        default:
            return true;
    }
}

void CKwzwpzView::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int command = 0;
    if (event->key() == Qt::Key_F2) command = ctrl ? res::kCmdNextNumber : res::kCmdNumberKey;
    if (event->key() == Qt::Key_F11) command = res::kCmdReviewKey;
    if (ctrl && event->key() == Qt::Key_PageUp) command = res::kCmdBack;
    if (ctrl && event->key() == Qt::Key_PageDown) command = res::kCmdForward;
    if (command && IsCommandEnabled(command)) {
        OnCommand(command);
        event->accept();
        return;
    }
    const KwCellPos from = CurrentCell();
    CForthView::keyPressEvent(event);
    // A line's cell reached by Tab, Shift+Tab or Enter is typed over, as a head field is.
    const int key = event->key();
    const bool moving =
        key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
    const KwCellPos& to = CurrentCell();
    const bool sameCell = to.row == from.row && to.column == from.column && from.area == to.area;
    if (moving && to.area == "TEXT" && !sameCell) SelectCellText();
    // Home, End or an arrow that kept the caret in the cell: the user is editing inside it.
    const bool caretKey =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
    if (sameCell && caretKey) m_bCellTouched = true;
}

void CKwzwpzView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = PagePoint(event->position().toPoint());
    const KwHit hit = HitTest(at.x(), at.y());
    const KwCellPos& cur = CurrentCell();
    const bool firstClickOnCurrent = !m_bCellTouched && event->button() == Qt::LeftButton &&
                                     !(event->modifiers() & Qt::ShiftModifier) && hit.row == cur.row &&
                                     hit.column == cur.column && hit.name == cur.area;
    CForthView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (firstClickOnCurrent) SelectCellText();
    const KwCellPos& now = CurrentCell();
    if (hit.row == now.row && hit.column == now.column && hit.name == now.area) m_bCellTouched = true;
}

bool CKwzwpzView::OnEnterKey() {
    const KwCellPos& cur = CurrentCell();
    if (!InBody() || !IsAccountPosition(cur.column)) return false;
    const std::string code = m_pVoucher->Cell(cur.row, kAccount);
    if (!code.empty() && LookUpAccount(code, m_pVoucher->GetDatabase()).count == 1) return false;
    OnCommand(res::kCmdAccounts);
    return true;
}

void CKwzwpzView::OnF2() {
    if (OnNumberField())
        MakeVoucherNumber(false);
    else
        OnAccountChooser();
}

void CKwzwpzView::MakeVoucherNumber(bool next) {
    CKwzwpzDoc& doc = *m_pVoucher;
    if (doc.UpdateReadOnly()) return;
    doc.TakeHead();
    CDaoDatabase* db = doc.GetDatabase();
    std::string error = SplitVoucherNumber(doc.m_Head.CER, db);
    if (error.empty()) error = doc.CheckVoucherDate();
    if (!error.empty()) {
        doc.InfoAdd(error);
        doc.InfoAdd("无法产生凭证号！");
        platform::prompt().message(error + "\n无法产生凭证号！");
        doc.ShowHead();
        return;
    }
    const std::string voucherClass = FindVoucherClassOfNumber(doc.m_Head.CER, db);
    doc.m_Head.CER = next ? NextVoucherNumber(voucherClass, doc.m_Head.TT, db)
                          : FirstFreeVoucherNumber(voucherClass, doc.m_Head.TT, db);
    doc.ShowHead();
    LoadCurrentCell();
    Changed();
}

void CKwzwpzView::OnAccountChooser() {
    CKwzwpzDoc& doc = *m_pVoucher;
    const KwCellPos cur = CurrentCell();
    const bool choosing = InBody() && IsAccountPosition(cur.column) && !doc.UpdateReadOnly();
    if (!choosing) {
        RunAccountSubjects(doc.GetDatabase(), false);
        return;
    }
    const std::optional<ChosenCode> chosen =
        ChooseAccount(doc.GetDatabase(), 1, doc.Cell(cur.row, kAccount), this);
    if (!chosen) return;
    doc.SetCell(cur.row, kAccount, chosen->code);
    OnCellChanged(chosen->code, cur.row, cur.column, "TEXT");
    // The code names the account the chooser's list showed: typed at the step that list was read at.
    if (doc.Cell(cur.row, kAccount) == chosen->code)
        doc.Hidden(cur.row, CKwzwpzDoc::kHiddenTypedAt) = std::to_string(chosen->listedAt);
    OnEnterCell(cur.row, cur.column, "TEXT");
    LoadCurrentCell();
    Changed();
}

void CKwzwpzView::OnLedgerLookUp() {
    const std::string account = m_pVoucher->Cell(CurrentCell().row, kAccount);
    if (account.empty()) return;
    CRootApp* app = CRootApp::Instance();
    auto* type =
        app ? dynamic_cast<CFormDataType*>(app->FindDataTypeByIndex(m_pVoucher->GetTabIndex())) : nullptr;
    if (type) type->OpenForm(102, 0, {"01", "12", account});
}

bool CKwzwpzView::ReloadVoucher(int direction) {
    if (!m_pVoucher->StepVoucher(direction)) return false;
    ResetView();
    KwCellPos first;
    SetCurrentCell(first);
    SetAnchor(first);
    UpdateScrollSizes(true);
    m_pVoucher->InfoClear();
    return true;
}

void CKwzwpzView::OnReview() {
    CKwzwpzDoc& doc = *m_pVoucher;
    if (!doc.UpdateReadOnly()) return;
    CVoucherHead& head = doc.m_Head;
    const std::string me = OperatorCode();
    CKwDataFile* file = DataFile();
    const bool review = head.OPN.empty() && me != head.OPP;
    if (!review && !(file && head.TT > file->GetMonthText(true) && me == head.OPN)) return;
    // Only the voucher as the window shows it is reviewed or taken back: its header and lines are
    // compared in the same unit of work that writes the state.
    std::optional<ShownVoucher> shown = doc.Shown();
    if (!shown) return;
    std::string message;
    bool done = false;
    try {
        platform::Transaction work(*doc.GetDatabase());
        done = review ? ReviewVoucher(message, head.TT, head.CER, doc.GetDatabase(), &*shown)
                      : CancelVoucherReview(message, head.TT, head.CER, doc.GetDatabase(), &*shown);
        if (done) {
            doc.TakeStoredAgain();
            work.commit();
        }
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        return;
    }
    if (!done) {
        if (!shown->changed) {
            platform::prompt().message(message);
        } else if (platform::prompt().ask(message + "\n\n是否重新读入该凭证？")) {
            ReloadShownVoucher();
        }
        return;
    }
    if (review) {
        head.OPN = me;
        doc.m_strReviewer = (file ? file->GetOperatorName() : std::string()) + "(" + me + ")";
    } else {
        head.OPN.clear();
        doc.m_strReviewer.clear();
    }
    viewport()->update();
}

void CKwzwpzView::ReloadShownVoucher() {
    if (!m_pVoucher->ReloadStored()) return;
    ResetView();
    KwCellPos first;
    SetCurrentCell(first);
    SetAnchor(first);
    UpdateScrollSizes(true);
    viewport()->update();
}

void CKwzwpzView::OnExchangeCarry() {
    if (const std::string error = m_pVoucher->GetDateError(); !error.empty()) {
        platform::prompt().message(error, platform::Icon::None);
        return;
    }
    CDaoDatabase* db = m_pVoucher->GetDatabase();
    const int month = TextToInt(m_pVoucher->m_Head.TT);
    // Not carried twice over: the save looks again in its own unit of work, for a carry-over stored
    // since these lines were made too.
    if (const std::string carried = CarriedExchangeMonthText(month, db); !carried.empty()) {
        platform::prompt().message(carried, platform::Icon::Stop);
        return;
    }
    m_pVoucher->m_ExchangeCarryBasis[month] = ExchangeCarryVouchers(month, db);
    std::vector<CPzLine> lines;
    code_moves::Step readAt = 0;
    {
        // The accounts and the step are one state of the file: the save follows the changes made after.
        std::optional<OneReadState> reading;
        if (db) reading.emplace(*db);
        readAt = code_moves::Latest(db);
        BuildExchangeLines(m_pVoucher->m_Head.TT, lines, db);
    }
    AppendEntryLines(lines, readAt);
    CKwOpLog::Write(106, "结转汇兑损益");
}

void CKwzwpzView::OnEntryTemplate() {
    CKwzwpzDoc& doc = *m_pVoucher;
    CDaoDatabase* db = doc.GetDatabase();
    const bool choosing = InBody() && !doc.UpdateReadOnly();
    std::string number;
    {
        CZwTemplateDlg templates(db, choosing, this);
        templates.SetVoucherSide(choosing);
        if (templates.exec() != QDialog::Accepted || !choosing) return;
        number = templates.ChosenNumber();
    }
    CZwTemplateHead head;
    if (head.Load(number, db).empty()) return;
    if (const std::string error = doc.GetDateError(); !error.empty()) {
        platform::prompt().message(error);
        return;
    }
    const std::string& date = doc.m_Head.T;
    const int year = TextToInt(date.substr(0, 4));
    const int month = TextToInt(date.substr(4, 2));
    const int day = TextToInt(date.size() > 6 ? date.substr(6) : std::string());
    std::vector<CPzLine> lines;
    m_TemplateReadAt.reset();
    if (!RunTemplateUse(number, year, month, day, lines)) return;
    doc.m_Head.bz = std::to_string(head.m_nFlag);
    AppendEntryLines(lines, m_TemplateReadAt);
}

bool CKwzwpzView::RunTemplateUse(const std::string& number, int year, int month, int day,
                                 std::vector<CPzLine>& lines) {
    CZwTemplateUseDlg use(number, year, month, day, m_pVoucher->GetDatabase(), this);
    if (use.exec() != QDialog::Accepted) return false;
    lines = use.Lines();
    m_TemplateReadAt = use.ReadAt();
    return true;
}

void CKwzwpzView::OnVoucherGenerator() {
    const VoucherGeneratorHooks& hooks = GetVoucherGeneratorHooks();
    if (!hooks.run) return;
    VoucherGeneratorResult result;
    if (!hooks.run(m_pVoucher->GetDatabase(), this, result)) return;
    // Generated lines go in whole, also where the user could not type. Only a voucher that holds them
    // all names their documents: saved, it marks them booked.
    m_bGeneratorFill = true;
    const bool appended = AppendEntryLines(result.lines, result.readAt);
    m_bGeneratorFill = false;
    if (!appended) return;
    m_pVoucher->m_nGenerator = result.kind;
    m_pVoucher->m_strGeneratorSource = result.key;
    CKwOpLog(1, 8, "");
}

// The first line a cell of the voucher would refuse, said for the user; "" when every cell takes its
// text. The cells' types are those of the first new row: a column has one type in every row.
std::string CKwzwpzView::RefusedEntryLine(const std::vector<CPzLine>& lines, int row) {
    const CKwzwpzDoc& doc = *m_pVoucher;
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (const EntryColumn& column : kEntryColumns) {
            const std::string text = EntryCellText(lines[i], column.code);
            const int position = doc.FindDisplayColumn(column.code);
            // A quantity without its column is kept hidden with the line.
            if (text.empty() || (position < 0 && column.code == kQuantity)) continue;
            std::string why = "没有此栏";
            if (position >= 0) {
                KwCellText cell;
                GetCellText(row, position, "TEXT", cell, 0);
                const KwCellType type = CellTypeOf(cell, "TEXT");
                if (CheckTypedValue(text, "", 0, type.spec, type.first, type.second)) continue;
                why = CellRefusal(type);
            }
            return "第" + std::to_string(i + 1) + "行分录（摘要“" + lines[i].m_strSummary + "”）的" +
                   column.name + "“" + text + "”" + why + "，所有分录都未填入凭证！";
        }
    return {};
}

bool CKwzwpzView::AppendEntryLines(const std::vector<CPzLine>& lines,
                                   std::optional<code_moves::Step> readAt) {
    if (lines.empty()) {
        platform::prompt().message("没有有效的凭证分录行！");
        return false;
    }
    CKwzwpzDoc& doc = *m_pVoucher;
    const int at = InBody() ? std::clamp(CurrentCell().row, 0, static_cast<int>(doc.m_Rows.size())) : 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        CKwDoc::Row row;
        std::string mark;
        doc.MakeEmptyRow(row, mark);
        doc.m_Rows.insert(doc.m_Rows.begin() + at + static_cast<long>(i), row);
        doc.m_RowMarks.insert(doc.m_RowMarks.begin() + at + static_cast<long>(i), mark);
        doc.Hidden(at + static_cast<int>(i), CKwzwpzDoc::kHiddenFz).assign(1, '0');
    }
    // A generated line the cells refuse is not dropped, nor its amount or account: the voucher would
    // then name documents it does not book. The lines stay out, all of them, and the user is told.
    // Lines of a template or a carry keep what their cells take.
    if (const std::string refusal = m_bGeneratorFill ? RefusedEntryLine(lines, at) : std::string();
        !refusal.empty()) {
        const auto first = static_cast<long>(at), last = first + static_cast<long>(lines.size());
        doc.m_Rows.erase(doc.m_Rows.begin() + first, doc.m_Rows.begin() + last);
        doc.m_RowMarks.erase(doc.m_RowMarks.begin() + first, doc.m_RowMarks.begin() + last);
        platform::prompt().message(refusal, platform::Icon::Stop);
        return false;
    }
    m_Geo.bodyRows = static_cast<int>(doc.m_Rows.size());
    // The caret starts the new lines in their first column, as though the user had typed them.
    KwCellPos first;
    first.row = at;
    m_Cur = m_Anchor = m_Entered = first;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CPzLine& line = lines[i];
        const int row = at + static_cast<int>(i);
        for (int position = 0; position < doc.GetDisplayCount(); ++position) {
            if (!m_bExternalFill && !CanEditCell(row, position, "TEXT")) continue;
            const int code = doc.Definition().columns.at(doc.GetDisplayColumn(position)).Code();
            const std::string text = EntryCellText(line, code);
            if (text.empty()) continue;
            KwCellText cell;
            GetCellText(row, position, "TEXT", cell, 0);
            const KwCellType type = CellTypeOf(cell, "TEXT");
            // Generated lines were checked above; other lines, and a column the account brings in, keep
            // only what their cells take.
            if (!CheckTypedValue(text, "", 0, type.spec, type.first, type.second)) continue;
            doc.m_Rows.at(row).at(position) = text;
            OnCellChanged(text, row, position, "TEXT");
            if (code == kAccount) {
                // The account names what it named when the lines were read.
                if (readAt && doc.Cell(row, kAccount) == text)
                    doc.Hidden(row, CKwzwpzDoc::kHiddenTypedAt) = std::to_string(*readAt);
                // The account may switch the quantity columns: positions then change.
                SwitchForeignColumns();
            }
        }
        if (doc.FindDisplayColumn(kQuantity) < 0)
            doc.Hidden(row, CKwzwpzDoc::kHiddenQuantity) = PlainNumber(line.m_dQuantity, 0, 4);
    }
    m_strEnteredText = doc.m_Rows.at(at).at(0);
    UpdateScrollSizes(true);
    EnsureRowVisible();
    Changed();
    return true;
}
