/*
 * Runs the voucher window: it builds the form's definition, turns a stored voucher into grid rows
 * and header fields, and turns rows back into lines. A new, loaded or stepped-to voucher is set up
 * in m_Head first. For a stored one, LoadVoucher then fills the rows, and the hidden FZ cells
 * decide whether the quantity and rate columns are needed. Since hidden cells sit right after the
 * displayed ones, changing that variant moves them, so the rows must be loaded or put in again
 * after InitDocument. UpdateReadOnly comes last because the answer depends on the header.
 */
#include "vouchers/kwzwpz_doc.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/fixed_text.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "forms/form_data_type.h"
#include "ledger/account_subject.h"
#include "ledger/voucher_class.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "shell/info_box.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "ui/list_padded_number.h"
#include "vouchers/pz_list_dlg.h"
#include "vouchers/voucher_list_filter.h"
#include "vouchers/voucher_store.h"

namespace {

using namespace pz_column;

// `display` and `edit` are packed into one number as display * 100 + edit, so the summary column's
// 30 and 40 become 3040. `edit` must therefore stay below 100.
struct ColumnDef {
    int code, display, edit, less, more;
    const char* spec;
};
// OnDefinitionLoaded walks this table in order and relies on quantity standing before rate: the
// rate column is placed right after a quantity column that is already there.
constexpr ColumnDef kColumns[] = {
    {kSummary, 30, 40, 0, 0, "摘      要/MDBSTRING/LEFT"},
    {kAccount, 30, 25, 0, 0, "会计科目/CLASSNOSTRING/LEFT"},
    {kAccountName, 30, 50, 0, 0, "科目名称/MDBSTRING/LEFT"},
    {kQuantity, 10, 14, 0, 4, "外币或数量/NUMBER/RIGHT"},
    {kRate, 10, 14, 2, 4, "汇率或单价/NUMBER/RIGHT"},
    {kDebit, 12, 14, 2, 2, "借方金额/NUMBER/RIGHT"},
    {kCredit, 12, 14, 2, 2, "贷方金额/NUMBER/RIGHT"},
};

struct NoteDef {
    int tail, row, percent, use, system;
    const char* note;
    const char* words;
};
// GetNoteFieldValue finds its fields by the exact note names here. The five rows with `system` set
// to 1 are the ones it exchanges with the header, so renaming one of them here alone cuts that
// field off from m_Head.
constexpr NoteDef kNotes[] = {
    {0, 0, 439, 1, 1, "制证年", "用户录入"},   {0, 0, 44, 1, 0, "制证年后缀", "年"},
    {0, 0, 247, 1, 1, "制证月", "用户录入"},   {0, 0, 50, 1, 0, "制证月后缀", "月"},
    {0, 0, 253, 1, 1, "制证日", "用户录入"},   {0, 0, 56, 1, 0, "制证日后缀", "日"},
    {0, 0, 59, 1, 0, "凭证号前导", "第"},      {0, 0, 462, 1, 1, "凭证号", "用户录入"},
    {0, 0, 68, 1, 0, "凭证号后缀", "号"},      {0, 0, 85, 1, 0, "附件数前导", "附件："},
    {0, 0, 491, 1, 1, "附件数", "用户录入"},   {0, 0, 97, 1, 0, "附件数后缀", "张"},
    {1, 0, 0, 1, 0, "主管前导", "会计主管："}, {1, 0, 10, 1, 0, "主管名", "系统生成"},
    {1, 0, 20, 1, 0, "记账员前导", "记账："},  {1, 0, 28, 1, 0, "记账员", ""},
    {1, 0, 40, 1, 0, "出纳员前导", "出纳："},  {1, 0, 48, 1, 0, "出纳员", ""},
    {1, 0, 60, 1, 0, "复核员前导", "复核："},  {1, 0, 68, 1, 0, "复核员", ""},
    {1, 0, 80, 1, 0, "制证员前导", "制证："},  {1, 0, 88, 1, 0, "制证员", ""},
    {0, 0, 0, 0, 0, "主体名", "系统生成"},
};

CKwDataFile* DataFile() {
    CRootApp* app = CRootApp::Instance();
    return app ? &app->GetDataFile() : nullptr;
}

std::string OperatorCode() {
    CKwDataFile* file = DataFile();
    return file ? file->GetOperatorCode() : std::string();
}

// Without an application or data file the answer is false, so a missing data file counts as a
// missing right.
bool HasRight(std::string_view item) {
    CKwDataFile* file = DataFile();
    return file && file->HasModulePermission(1, item);
}

std::string Number(double value, int decimals) {
    return PlainNumber(value, 0, decimals);
}

int OpenYear(CDaoDatabase* db) {
    CKwDataFile* file = DataFile();
    return file && db ? file->GetYear() : QDate::currentDate().year();
}

// A new voucher starts from the date of the one saved last. Without one, the books' open month comes
// first: a new year's first vouchers belong to its first month not closed, whatever month the
// calendar shows; today's date serves when it falls in that month.
std::string NewVoucherDate(CDaoDatabase* db, const std::string& saved) {
    // An empty `saved` without a database is handed back empty, since the open month cannot be
    // asked for.
    if (!saved.empty() || !db) return saved;
    const QDate today = QDate::currentDate();
    char date[16];
    // Today's month and day are set into the books' year, not the calendar's. With the books open
    // in month 1 and today 15 March, the text ends in 0315, its month count differs from 1, and
    // the calendar's date for month 1 is taken instead.
    std::snprintf(date, sizeof date, "%04d%02d%02d", OpenYear(db), today.month(), today.day());
    const CKwMonthArray calendar;
    const int open = BooksOpenMonth(db);
    return calendar.CountMonthsUpTo(date, db) == open ? std::string(date)
                                                      : calendar.GetMonthDate(db, open, false);
}

// The voucher documents alive in the program, for a code change to tell what their unsaved lines hold.
std::vector<CKwzwpzDoc*>& OpenVoucherDocs() {
    static std::vector<CKwzwpzDoc*> docs;
    return docs;
}

}  // namespace

CKwzwpzDoc::CKwzwpzDoc() {
    // The list holds bare pointers, so the destructor must take the document out again before
    // LinesHolding can meet it.
    OpenVoucherDocs().push_back(this);
    code_moves::AddHeldCodes("voucher", &CKwzwpzDoc::LinesHolding);
}

CKwzwpzDoc::~CKwzwpzDoc() {
    std::erase(OpenVoucherDocs(), this);
}

std::vector<std::string> CKwzwpzDoc::LinesHolding(CDaoDatabase* db, const code_refs::CodeChanges& changes) {
    std::vector<std::string> held;
    for (const CKwzwpzDoc* doc : OpenVoucherDocs()) {
        // Codes are changed per year file, so windows on another database are passed over, as are
        // those whose lines are all stored already.
        if (doc->GetDatabase() != db || !doc->HasUnsavedEdits()) continue;
        const std::string voucher = doc->m_nOpened ? "凭证" + doc->m_StoredHead.Key() : std::string("新凭证");
        for (int row = 0; row < static_cast<int>(doc->m_Rows.size()); ++row) {
            const std::string code = doc->Cell(row, kAccount);
            if (code.empty()) continue;
            // Three answers are told apart: no value means the change leaves this code alone, an
            // empty text means the account was deleted, and any other text is its new code. Row 2
            // of a new voucher moving from 1001 to 100101 is reported as
            // “新凭证第3行：科目“1001”改为“100101””, rows being counted from 1 for the user.
            const auto now = code_refs::Replaced(code_refs::CodeKind::account, code, changes);
            if (!now) continue;
            held.push_back(voucher + "第" + std::to_string(row + 1) + "行：科目“" + code + "”" +
                           (now->empty() ? std::string("已删除") : "改为“" + *now + "”"));
        }
    }
    return held;
}

// An empty code, a missing database or an unknown account gives count 0 and FZ "0". A blank FZ is
// also turned into "0", so callers can compare the mark without testing for an empty text.
AccountInfo LookUpAccount(const std::string& code, CDaoDatabase* db) {
    AccountInfo info;
    if (code.empty() || !db) return info;
    CZwSubt account(CZwSubt::ledgerMode);
    account.SetCode(code);
    std::vector<std::string> codes;
    info.count = account.GetFullName(db, info.fullName, codes, info.levelNames);
    if (info.count > 0) info.fz = account.m_strValue.at(CZwSubt::sFz);
    if (info.fz.empty()) info.fz.assign(1, '0');
    return info;
}

void CKwzwpzDoc::OnFormAttached() {
    // When the application is of another kind or has no main frame, the box pointer is left as it
    // is. InfoAdd and InfoClear then work on m_Info alone.
    if (CKwApp* app = dynamic_cast<CKwApp*>(CRootApp::Instance()))
        if (CKwMainFrm* frame = app->GetMainFrame()) m_pInfoBox = frame->InfoBox();
    m_nVariant = 0;
    m_nBrowse = 0;
    m_strGeneratorSource.clear();
    std::vector<std::string>& settings = FormSettings();
    // The settings are filled only when their size is wrong, so choices and the last saved date in
    // entry 11 outlive a reopening of the form. Entry 8 holds the keys chosen in the voucher list.
    if (static_cast<int>(settings.size()) != kSettingsSize) {
        // The voucher list proposes the books' open month, as the new voucher does.
        CDaoDatabase* db = GetDatabase();
        EnsureVoucherListSettings(settings, kSettingsSize, OpenYear(db), db ? BooksOpenMonth(db) : 1);
        settings[12] = settings[13] = "1";
    }
    // The four cells are kHiddenName, kHiddenFz, kHiddenQuantity and kHiddenTypedAt. A fifth
    // offset needs this count raised too, or Hidden() throws on its access past the row's end.
    SetHiddenCount(4);
}

void CKwzwpzDoc::DefineDefaultTitle(CFormDef* def) {
    def->sFna = "记账凭证";
    def->nOpen = 0;
    def->nTopNum = 1;
}

// All seven columns are defined and the display rule shows the quantity and rate columns with the
// variant flag, so that one stored definition serves both variants.
void CKwzwpzDoc::DefineDefaultColumns(CFormDef* def) {
    for (const ColumnDef& c : kColumns)
        def->columns.emplace_back().Set(100 + c.code, c.display * 100 + c.edit, c.less, c.more, c.spec);
    CKwDoc::DefineDefaultColumns(def);
}

// Gives a stored definition that lacks the quantity or rate column the missing one, because the
// variant flag can only show columns that are defined. Columns 1, 2, 3, 20, 22 become 1, 2, 3, 10,
// 14, 20, 22: quantity goes before the debit column, rate behind quantity. Without a debit column
// the new one goes to the end.
void CKwzwpzDoc::OnDefinitionLoaded(CFormDef* def) {
    bool added = false;
    for (const ColumnDef& c : kColumns) {
        if ((c.code != kQuantity && c.code != kRate) || def->FindColumn(c.code) >= 0) continue;
        int at = def->FindColumn(kDebit);
        if (at < 0) at = static_cast<int>(def->columns.size());
        if (c.code == kRate && def->FindColumn(kQuantity) >= 0) at = def->FindColumn(kQuantity) + 1;
        CFormColumn column;
        column.Set(c.code, c.display * 100 + c.edit, c.less, c.more, c.spec);
        def->columns.insert(def->columns.begin() + at, column);
        added = true;
    }
    if (added) NormaliseDisplayFlags(def);
}

// The headings follow the displayed columns, which change with the variant flag.
void CKwzwpzDoc::OnInitDocumentDone(CFormDef* def) {
    // The highest end column among the headings tells how many columns they were made for. With
    // the name column hidden, headings ending at 4 no longer fit once quantity and rate bring the
    // display to 6, and the default headings are made again.
    int last = 0;
    for (const CFormTopWord& word : def->topWords)
        last = std::max(last, static_cast<int>(word.nCol2));
    if (last != GetDisplayCount()) DefineDefaultTopWords(def);
}

int CKwzwpzDoc::GetColumnDisplayRule(CFormDef* def, int column) {
    switch (def->columns.at(column).Code()) {
        case kSummary:
        case kAccount:
        case kDebit:
        case kCredit:
            return 1;
        case kQuantity:
        case kRate:
            return m_nVariant == 1 ? 1 : 0;
        default:
            return 2;
    }
}

void CKwzwpzDoc::DefineDefaultNotes(CFormDef* def) {
    for (const NoteDef& n : kNotes)
        def->notes.emplace_back().Set(n.tail, n.row, n.percent, n.use, n.system, n.note, n.words);
}

bool CKwzwpzDoc::IsReadOnly() {
    return !ReadOnlyReason().empty();
}

// The first reason that holds is the one the user reads, so the order matters: the missing right
// comes before browsing, then the review (a reviewer code in OPN), then another operator's
// voucher. IsReadOnly rests on this text, so a new reason added here also locks the voucher.
std::string CKwzwpzDoc::ReadOnlyReason() {
    const struct {
        bool holds;
        const char* reason;
    } reasons[] = {
        {!HasRight("16"), "您无记账凭证制作权，凭证只能查看，不能修改。"},
        {m_nBrowse != 0, "浏览凭证时只能查看，不能修改。"},
        {!m_Head.OPN.empty(), "此凭证已复核，只能查看，不能修改。"},
        {m_Head.OPP != OperatorCode(), "此凭证由其他操作员制作，只能查看，不能修改。"},
    };
    for (const auto& r : reasons)
        if (r.holds) return r.reason;
    return {};
}

// Mode 0 asks only for the right to make vouchers. Other modes run the voucher list: when
// browsing, this window starts on the last chosen key and keeps the whole list for StepVoucher.
// Otherwise each key but the last opens in a form of its own and this window takes the last. False
// means nothing was chosen or the header could not be loaded.
bool CKwzwpzDoc::QueryParameters(int mode) {
    m_nBrowseIndex = -1;
    m_strBrowseKeys.clear();
    if (mode == 0) {
        if (HasRight("16")) return true;
        platform::prompt().message("您无记账凭证制作权！", platform::Icon::Stop);
        return false;
    }
    CDaoDatabase* db = GetDatabase();
    if (!db) return false;
    bool browse = false;
    if (RunVoucherListDialog(db, FormSettings(), 0, nullptr, &browse) != 1) return false;
    std::vector<std::string>& settings = FormSettings();
    if (settings.size() != kSettingsSize) return false;
    const std::vector<std::string> keys = SplitVoucherKeys(settings[8]);
    if (keys.empty()) return false;
    m_strBrowseKeys = settings[8];
    const int count = static_cast<int>(keys.size());
    if (browse) {
        m_nBrowse = 1;
        m_nBrowseIndex = count - 1;
    } else {
        m_strBrowseKeys.clear();
        CRootApp* app = CRootApp::Instance();
        auto* type = app ? dynamic_cast<CFormDataType*>(app->FindDataTypeByIndex(GetTabIndex())) : nullptr;
        for (int i = 0; type && i + 1 < count; ++i)
            type->OpenFormWithArg(GetModule(), GetFormNumber(), keys[i]);
    }
    std::string month, number;
    SplitVoucherKey(keys.back(), month, number);
    return LoadVoucherHead(month, number, m_Head, db);
}

bool CKwzwpzDoc::OpenWithArguments(const std::vector<std::string>& args) {
    m_nBrowseIndex = -1;
    m_strBrowseKeys.clear();
    // The argument is a voucher key: two characters of month, one separator that is skipped, then
    // the number. Four characters are thus the shortest key with a number in it.
    if (args.size() != 1 || args[0].size() < 4) return false;
    return LoadVoucherHead(args[0].substr(0, 2), args[0].substr(3), m_Head, GetDatabase());
}

void CKwzwpzDoc::NewData() {
    CKwDoc::NewData();
    m_Head.InitNew(
        GetDatabase(),
        NewVoucherDate(GetDatabase(), FormSettings().size() > 11 ? FormSettings()[11] : std::string()));
    // Everything kept from a stored voucher is dropped along with the header, so that a later save
    // has no earlier voucher to compare with or replace.
    m_StoredHead.Clear();
    m_nOpened = 0;
    m_LoadedVoucher.reset();
    m_LoadedBreakdown = {};
    m_ExchangeCarryBasis.clear();
    ShowHead();
    CKwDataFile* file = DataFile();
    m_strMaker = (file ? file->GetOperatorName() : std::string()) + "(" + m_Head.OPP + ")";
    m_strReviewer.clear();
    UpdateReadOnly();
}

// Gives "name(code)", or an empty text when the code is blank or OPR has no such operator.
std::string CKwzwpzDoc::OperatorText(const std::string& code) const {
    if (code.empty() || !GetDatabase()) return {};
    platform::Statement st(*GetDatabase(),
                           "Select Rtrim(NA) From OPR Where Rtrim(OPNO)=" + platform::sqlQuote(code));
    return st.step() ? st.text(0) + "(" + code + ")" : std::string();
}

void CKwzwpzDoc::LoadTexts() {
    m_strMaker = OperatorText(m_Head.OPP);
    m_strReviewer = OperatorText(m_Head.OPN);
}

void CKwzwpzDoc::LoadData() {
    // One state of the file, taken before anything of the window changes: a file another program
    // holds fails the first read, and the window keeps what it showed, edits included.
    std::optional<OneReadState> reading;
    if (CDaoDatabase* db = GetDatabase()) reading.emplace(*db);
    m_StoredHead = m_Head;
    m_nOpened = 1;
    m_ExchangeCarryBasis.clear();
    KeepLoadedVoucher();
    LoadTexts();
    LoadVoucher();
    // The need for the wide form is known only after the rows are loaded, since it is read from
    // their hidden FZ cells. After the switch InitDocument has changed the number of displayed
    // cells, so the rows are loaded a second time to fit.
    if ((NeedsForeignColumns() ? 1 : 0) != m_nVariant) {
        m_nVariant = 1 - m_nVariant;
        InitDocument();
        LoadVoucher();
    }
    UpdateReadOnly();
}

void CKwzwpzDoc::LoadVoucher() {
    ShowHead();
    std::vector<CPzLine> lines;
    LoadVoucherLines(m_Head.TT, m_Head.CER, lines, GetDatabase());
    // The step of the code changes is stamped on every row, so that a save can tell which changes
    // came after the account was read.
    const std::string loadedAt = std::to_string(code_moves::Latest(GetDatabase()));
    m_Rows.clear();
    m_RowMarks.clear();
    for (const CPzLine& line : lines) {
        AppendEmptyRow();
        const int row = static_cast<int>(m_Rows.size()) - 1;
        Hidden(row, kHiddenFz).assign(1, '0');
        Hidden(row, kHiddenTypedAt) = loadedAt;
        SetCell(row, kSummary, line.m_strSummary);
        SetCell(row, kAccount, line.m_strAccount);
        const AccountInfo info = LookUpAccount(line.m_strAccount, GetDatabase());
        Hidden(row, kHiddenFz) = info.fz;
        // The name lives in exactly one place, the displayed column or the hidden cell.
        // TakeLinesFromRows makes the same choice when it reads it back.
        if (FindDisplayColumn(kAccountName) >= 0)
            SetCell(row, kAccountName, info.fullName);
        else
            Hidden(row, kHiddenName) = info.fullName;
        // The hidden copy keeps the quantity when the narrow form has no column for it; SetCell
        // then does nothing.
        Hidden(row, kHiddenQuantity) = Number(line.m_dQuantity, 4);
        SetCell(row, kQuantity, Hidden(row, kHiddenQuantity));
        SetCell(row, line.m_nDirection > 0 ? kDebit : kCredit, Number(line.m_dAmount, 2));
        // The rate is not stored with the line but worked out: 710.00 for a quantity of 100 shows
        // 7.1000. A quantity of zero leaves the cell blank and avoids the division.
        if (std::fabs(line.m_dQuantity) > 1e-6)
            SetCell(row, kRate, Number(line.m_dAmount / line.m_dQuantity, 4));
    }
    if (m_Rows.empty()) AppendEmptyRow();
}

void CKwzwpzDoc::GetNoteFieldValue(int note, std::string& text, int direction) {
    const std::string& name = Definition().notes.at(note).sNote;
    std::string& t = m_Head.T;
    // The date parts are cut at fixed places, so the text is brought to eight characters before
    // showing: a short one gets zeros in front ("980531" becomes "00980531"), a long one loses its
    // end.
    if (direction == kShowHead && t.size() != 8) {
        t.insert(0, t.size() < 8 ? 8 - t.size() : 0, '0');
        t.resize(8, '0');
    }
    if (name == "凭证号") {
        if (direction == kShowHead) {
            text = m_Head.CER;
        } else {
            std::string number = text;
            // The number is rewritten in place by the split, and the result goes to both the
            // header and the field, so the two agree.
            SplitVoucherNumber(number, GetDatabase());
            m_Head.CER = text = number;
        }
    } else if (name == "附件数") {
        if (direction == kShowHead)
            text = (m_nOpened || m_Head.PN != 0) ? std::to_string(m_Head.PN) : std::string();
        else
            m_Head.PN = std::atoi(text.c_str());
    } else {
        struct Part {
            const char* name;
            std::size_t from, width;
        };
        static constexpr Part kParts[] = {{"制证年", 0, 4}, {"制证月", 4, 2}, {"制证日", 6, 2}};
        for (const Part& p : kParts) {
            if (name != p.name) continue;
            if (t.size() < 8) t.resize(8, '0');
            if (direction == kShowHead) {
                text = t.substr(p.from, p.from == 6 ? std::string::npos : p.width);
            } else {
                std::string padded = text;
                TextToIntPadded(padded, static_cast<int>(p.width), true);
                // Only the part's own characters are replaced: month "03" put into "20240115"
                // gives "20240315". The day takes everything from position 6, so nothing can trail
                // behind it.
                t = t.substr(0, p.from) + padded + (p.from == 6 ? std::string() : t.substr(p.from + p.width));
            }
        }
    }
}

void CKwzwpzDoc::OnCloseDocument() {
    m_nVariant = 0;
    CKwDoc::OnCloseDocument();
}

// Walks the chosen keys in a ring: with three keys, direction 1 from position 0 gives -1, which
// wraps to 2. Keys whose voucher can no longer be loaded are skipped, for at most n - 1 tries, so
// the walk never comes back to its start. Each header is read into a local one first; when no key
// loads, the window and its position stay as they were.
bool CKwzwpzDoc::StepVoucher(int direction) {
    const std::vector<std::string> keys = SplitVoucherKeys(m_strBrowseKeys);
    const int n = static_cast<int>(keys.size());
    if (n <= 1) return false;
    // As a refresh: one state of the file, or nothing of the window changes.
    std::optional<OneReadState> reading;
    if (CDaoDatabase* db = GetDatabase()) reading.emplace(*db);
    int position = m_nBrowseIndex;
    for (int tries = 0; tries < n - 1; ++tries) {
        position += direction == 1 ? -1 : 1;
        if (position < 0) position += n;
        position %= n;
        std::string month, number;
        CVoucherHead head;
        if (!SplitVoucherKey(keys[position], month, number) ||
            !LoadVoucherHead(month, number, head, GetDatabase()))
            continue;
        m_nBrowseIndex = position;
        m_Head = m_StoredHead = head;
        m_nOpened = 1;
        KeepLoadedVoucher();
        LoadTexts();
        LoadVoucher();
        if ((NeedsForeignColumns() ? 1 : 0) != m_nVariant) {
            m_nVariant = 1 - m_nVariant;
            InitDocument();
            LoadVoucher();
        }
        UpdateReadOnly();
        return true;
    }
    return false;
}

bool CKwzwpzDoc::NeedsForeignColumns() const {
    for (int row = 0; row < static_cast<int>(m_Rows.size()); ++row) {
        const std::string& fz = Hidden(row, kHiddenFz);
        if (fz == "1" || fz == "2") return true;
    }
    return false;
}

bool CKwzwpzDoc::IsAccountOpen(const std::string& code) const {
    if (code.empty() || !GetDatabase()) return true;
    // OP is compared as text: "" and "0" count as open, while "1" or "a" sort after "0" and do
    // not. An account missing from Subt gives "" and so passes this test.
    return GetSqlText(GetDatabase(), "Select iif(Count(*)>0,max(OP),'') From Subt Where KNO=" +
                                         platform::sqlQuote(code)) <= "0";
}

std::vector<CKwzwpzDoc::RowLine> CKwzwpzDoc::TakeLinesFromRows() {
    std::vector<RowLine> out;
    const int account = FindDisplayColumn(kAccount);
    for (int row = 0; row < static_cast<int>(m_Rows.size()); ++row) {
        RowLine r;
        r.line.m_strSummary = Cell(row, kSummary);
        r.line.m_strAccount = Cell(row, kAccount);
        const double debit = CellValue(row, kDebit);
        // A debit above 0.001 in size, negative ones included, makes a debit line. Any other row
        // becomes a credit line, also one with no amount yet, whose amount is then 0.
        r.line.m_nDirection = std::fabs(debit) > 0.001 ? 1 : -1;
        r.line.m_dAmount = r.line.m_nDirection > 0 ? debit : CellValue(row, kCredit);
        r.quantity = FindDisplayColumn(kQuantity) >= 0 ? Cell(row, kQuantity) : Hidden(row, kHiddenQuantity);
        r.line.m_dQuantity = ReadLeadingDouble(r.quantity).value_or(0.0);
        r.name = FindDisplayColumn(kAccountName) >= 0 ? Cell(row, kAccountName) : Hidden(row, kHiddenName);
        r.fz = Hidden(row, kHiddenFz);
        r.typedAt = Hidden(row, kHiddenTypedAt);
        r.mark = account >= 0 && account < static_cast<int>(m_RowMarks[row].size())
                     ? m_RowMarks[row].substr(account, 1)
                     : "0";
        out.push_back(std::move(r));
    }
    return out;
}

// Expects the columns to be rebuilt already, because AppendEmptyRow and Hidden() go by the present
// display count. Name, FZ, typed step and the account's mark are put back with the text, so a
// half-typed row comes through a change of variant.
void CKwzwpzDoc::PutLinesIntoRows(const std::vector<RowLine>& lines) {
    m_Rows.clear();
    m_RowMarks.clear();
    const int account = FindDisplayColumn(kAccount);
    for (const RowLine& r : lines) {
        AppendEmptyRow();
        const int row = static_cast<int>(m_Rows.size()) - 1;
        Hidden(row, kHiddenName) = r.name;
        Hidden(row, kHiddenFz) = r.fz;
        Hidden(row, kHiddenTypedAt) = r.typedAt;
        SetCell(row, kSummary, r.line.m_strSummary);
        SetCell(row, kAccount, r.line.m_strAccount);
        if (account >= 0) m_RowMarks[row][account] = r.mark.empty() ? '0' : r.mark[0];
        SetCell(row, kAccountName, r.name);
        const double nu = r.line.m_dQuantity;
        Hidden(row, kHiddenQuantity) = std::fabs(nu) > 1e-7 ? Number(nu, 6) : std::string();
        SetCell(row, kQuantity, Hidden(row, kHiddenQuantity));
        // A row without an amount keeps both money cells blank instead of showing 0.00 on the
        // credit side, where TakeLinesFromRows places it.
        const bool hasAmount = std::fabs(r.line.m_dAmount) > 0.001;
        if (hasAmount) SetCell(row, r.line.m_nDirection >= 1 ? kDebit : kCredit, Number(r.line.m_dAmount, 2));
        // The rate keeps the four decimals it is loaded with.
        if (std::fabs(nu) > 1e-6) SetCell(row, kRate, Number(r.line.m_dAmount / nu, 4));
    }
    if (m_Rows.empty()) AppendEmptyRow();
}

bool CKwzwpzDoc::SwitchVariant() {
    if ((NeedsForeignColumns() ? 1 : 0) == m_nVariant) return false;
    // Header fields and rows must be collected before InitDocument: afterwards the old rows no
    // longer match the column positions, and the typed text could not be read by column code.
    TakeHead();
    const std::vector<RowLine> lines = TakeLinesFromRows();
    m_nVariant = 1 - m_nVariant;
    InitDocument();
    PutLinesIntoRows(lines);
    ShowHead();
    return true;
}

std::string CKwzwpzDoc::Cell(int row, int code) const {
    const int position = FindDisplayColumn(code);
    if (position < 0 || row < 0 || row >= static_cast<int>(m_Rows.size())) return {};
    return m_Rows[row].at(position);
}

// Thousands separators are removed first, so "1,250.00" reads as 1250; a blank or unreadable cell,
// or a column not displayed, counts as 0.
double CKwzwpzDoc::CellValue(int row, int code) const {
    return ReadLeadingDouble(StrReplace(Cell(row, code), ",", "")).value_or(0.0);
}

// A column not displayed is passed over silently, which lets callers fill both variants with the
// same code. A row out of range throws, unlike in Cell, which answers with an empty text.
void CKwzwpzDoc::SetCell(int row, int code, const std::string& text) {
    const int position = FindDisplayColumn(code);
    if (position >= 0) m_Rows.at(row).at(position) = text;
}

void CKwzwpzDoc::InfoClear() {
    m_Info.clear();
    if (m_pInfoBox) m_pInfoBox->Clear();
}

bool CKwzwpzDoc::InfoBoxShown() const {
    return m_pInfoBox && !m_pInfoBox->isHidden();
}

void CKwzwpzDoc::InfoAdd(const std::string& line) {
    m_Info.push_back(line);
    if (m_pInfoBox) m_pInfoBox->AddLine(line);
}
