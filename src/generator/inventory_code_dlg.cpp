/*
 * Runs the choosers for two code trees, stock items and partners, and the entry dialog both use to
 * add or change a record. The shared base turns buttons, menu items and list commands into work on
 * records it gets from Record(), so each tree supplies its record class, row texts and columns. An
 * edit goes from EditCode through the tree's RunEditDialog to the entry dialog, whose Validate
 * fills the record and whose Save writes and logs it. FillLevel reads the rows together with the
 * subtrees below them, and a later delete is checked against that reading. The current code
 * decides which level is listed and where new entries go.
 */
#include "generator/inventory_code_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <optional>

#include "core/code_key.h"
#include "core/delete_as_shown.h"
#include "core/fixed_text.h"
#include "core/loaded_copy.h"
#include "core/number_text.h"
#include "core/op_log.h"
#include "core/root_app.h"
#include "generator/inventory_code_relations.h"
#include "generator/inventory_records.h"
#include "platform/gbk.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "res/command_ids.h"
#include "res/generator_ids.h"
#include "ui/kw_edit.h"
#include "ui/list_clipboard.h"
#include "ui/list_commands.h"

namespace {

// The limit covers the whole code, with its group codes and dashes, counted in GBK bytes.
constexpr int kLongestCode = 14;
constexpr int kRowsShown = 12;
// A group can be entered only below this length. The longest, 12 bytes, makes a 13-byte prefix
// with its dash and leaves one digit of the 14.
constexpr int kLongestGroupToEnter = 13;
// Commands that need the edit right. Copy is not among them, so a user without the right can still
// copy entries; the stock catalogue adds it by hand where its name filter must block it too.
constexpr int kEditingCommands[] = {res::kCmdNew, res::kCmdModify, res::kCmdDelete,
                                    res::kCmdCut, res::kCmdPaste,  res::kCmdAddStockItem};

// Without an application object the answer is no, so the dialog then opens with editing disabled.
bool HoldsRight(const char* right) {
    const CRootApp* app = CRootApp::Instance();
    return app && app->HasPermission(right);
}

// The buttons below the list and the list commands they send.
struct ButtonCommand {
    int button;
    int command;
    const char* text;
};
// Enter and back have their own ids in each tree, while modify and delete share theirs. Both
// AfterInit, which makes the buttons, and OnCommand, which translates them, read this table, so a
// button added here gets its command as well. The open button is absent because it is the dialog's
// OK button under another id.
std::array<ButtonCommand, 4> ListButtons(const CInventoryTreeDlg::TreeButtonIds& ids) {
    return {{{ids.enter, res::kCmdForward, ids.enterText},
             {res::kTreeModify, res::kCmdModify, "&M.修改"},
             {res::kTreeDelete, res::kCmdDelete, "&D.删除"},
             {ids.back, res::kCmdBack, "&X.关闭"}}};
}

bool IsEditing(int id) {
    return std::ranges::find(kEditingCommands, id) != std::end(kEditingCommands);
}

// The two record classes keep the flag at different indexes, so the class is tested first;
// whatever is not a stock record is indexed as a partner. "1" marks an entry, and the callers take
// other values as a class group.
std::string& IsGoodsOf(CKwData& record) {
    if (dynamic_cast<CChSubt*>(&record)) return record.m_strValue[CChSubt::sIsGoods];
    return record.m_strValue[CFrd::sIsGoods];
}

InventoryCodeKind KindOf(const CKwData& record) {
    if (dynamic_cast<const CChSubt*>(&record)) return InventoryCodeKind::StockItem;
    return PartnerCodeKind(record.m_strValue[CFrd::sYw]);
}

// Counts from the end of the string fields, so one expression serves both record classes. It
// relies on the notes being the last ten strings: i = 0 is the tenth from the end, i = 9 the last.
// A string field added after them would shift every note.
std::string& NoteOf(CKwData& record, int i) {
    return record.m_strValue[record.m_strValue.size() - 10 + static_cast<std::size_t>(i)];
}

// Drops a single trailing dash: a preset "01-" becomes "01", the form the tree uses for a current
// code.
std::string TrimmedDash(std::string code) {
    if (!code.empty() && code.back() == '-') code.pop_back();
    return code;
}

// The digits at the start of the text as a number written without leading zeros; "0" for none.
std::string SegmentNumber(const std::string& text) {
    // Zeros are skipped only until the first other digit, and reading stops at the first character
    // that is not a digit: "007" gives "7", "100a5" gives "100", and "000" or an empty text gives
    // "0".
    std::string digits;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        if (!(digits.empty() && c == '0')) digits += c;
    }
    return digits.empty() ? "0" : digits;
}

}  // namespace

// ---- CInventoryTreeDlg

CInventoryTreeDlg::CInventoryTreeDlg(int dialogId, CDaoDatabase* db, int mode, std::string presetCode,
                                     const char* right, QWidget* parent)
    : CCodeListDlg(dialogId, res::kInventoryList, db, mode, parent), mayEdit_(HoldsRight(right)) {
    SetCurrentCode(TrimmedDash(std::move(presetCode)));
    CodeList().setMinimumHeight(CodeList().fontMetrics().height() * kRowsShown);
}

void CInventoryTreeDlg::OpenAll() {
    // Choosing everything is offered only in modes above kCodeChooseLowest. The caller recognises
    // it by an accepted dialog whose CurrentCode() is empty.
    if (Mode() <= kCodeChooseLowest) return;
    SetCurrentCode({});
    EndDialog(Accepted);
}

// NewCodes takes no argument, so the choice between group and entry travels in addItem_, which
// EditCode reads. It goes back to true afterwards because an entry is the default for a new code.
void CInventoryTreeDlg::AddEntry(bool item) {
    if (!mayEdit_) return;
    addItem_ = item;
    NewCodes();
    addItem_ = true;
}

bool CInventoryTreeDlg::OnCommand(int id) {
    if (id == res::kStockAddGroup || id == res::kStockAddItem) {
        if (AllowsCommand(res::kCmdNew)) AddEntry(id == res::kStockAddItem);
        return true;
    }
    if (id == res::kPartnerOpenAll) {
        OpenAll();
        return true;
    }
    // Open is passed on as OK, since AfterInit gave the OK button this id. Back at the top level
    // has no level to return to and closes the dialog; below it, back goes to the list as a
    // command like the other buttons.
    const TreeButtonIds ids = TreeButtons();
    if (id == ids.open) return CCodeListDlg::OnCommand(res::kIdOk);
    if (id == ids.back && CurrentCode().empty()) {
        reject();
        return true;
    }
    for (const ButtonCommand& b : ListButtons(ids))
        if (b.button == id) {
            CodeList().SendCommand(b.command);
            return true;
        }
    return CCodeListDlg::OnCommand(id);
}

CInventoryTreeDlg::TreeButtonIds CInventoryTreeDlg::TreeButtons() const {
    return {res::kTreeOpen, res::kTreeEnter, res::kTreeBack, "&I.进下级"};
}

void CInventoryTreeDlg::AfterInit() {
    const TreeButtonIds ids = TreeButtons();
    // If the enter button exists the row is already in place, and going on would add a second set
    // and delete the cancel button again.
    if (control(ids.enter)) return;
    // The OK button opens the selected entry (it still presses OK) under the dialog's own id.
    if (auto* ok = control<QPushButton>(res::kIdOk)) {
        ok->setText(QStringLiteral("&O.打开"));
        SetControlId(ok, ids.open);
    }
    // 关闭 (or 后退) is the way out of a directory; Escape still cancels.
    delete control(res::kIdCancel);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const ButtonCommand& b : ListButtons(ids))
        row->addWidget(AddButton(b.button, QString::fromUtf8(b.text)));
    // The cast is unchecked: the dialog's top layout must be a QVBoxLayout. The constructors of
    // both choosers insert their top row under the same condition.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    control(res::kTreeModify)->setEnabled(mayEdit_);
    control(res::kTreeDelete)->setEnabled(mayEdit_);
    UpdateBackButton();
}

void CInventoryTreeDlg::UpdateBackButton() {
    if (auto* back = control<QPushButton>(TreeButtons().back))
        back->setText(CurrentCode().empty() ? QStringLiteral("&X.关闭") : QStringLiteral("&X.后退"));
}

// The loaded array is local and ends with this call, so each record is cloned into the caller's
// vector.
void CInventoryTreeDlg::LoadRows(std::vector<std::unique_ptr<CKwData>>& rows) {
    CKwDataArray list;
    Record(CurrentCode())->LoadAll(Database(), list, scopeChildren);
    for (int i = 0; i < list.GetSize(); ++i)
        rows.push_back(list[i].Clone());
}

void CInventoryTreeDlg::FillLevel() {
    UpdateBackButton();
    std::vector<std::unique_ptr<CKwData>> rows;
    // Read again at every fill, so that DeleteCode compares with what was below each code when
    // this list was built. Refilling the rows without it would leave the comparison on an older
    // state.
    shownBelow_.Read(Database(), *Record(CurrentCode()));
    LoadRows(rows);
    CodeList().DeleteAllItems();
    for (const auto& row : rows)
        CodeList().AddRow(RowTexts(*row), IsGoodsOf(*row) == "1" ? 1 : 0);
}

// The two adds and 打开全部 are the dialog's own: they run here and the list does nothing more.
bool CInventoryTreeDlg::IsDialogCommandAllowed(int id) {
    // This test comes before the switch, so a state that locks editing also stops the adds that
    // would otherwise run right here.
    if (!AllowsCommand(id)) return false;
    switch (id) {
        case res::kCmdNew:
        case res::kCmdAddStockItem:
            AddEntry(id == res::kCmdAddStockItem);
            return false;
        case res::kCmdOpenAll:
            OpenAll();
            return false;
        default:
            return true;
    }
}

// The list's own "new" item becomes the group add, and an item for adding an entry is put in front
// of it. In these trees kCmdNew therefore means a class group and kCmdAddStockItem an entry.
void CInventoryTreeDlg::AdjustContextMenu(QMenu& popup, CCodeListCtrl& /*list*/) {
    for (QAction* action : popup.actions()) {
        if (ui::MenuCommandId(*action) != res::kCmdNew) continue;
        action->setText(QStringLiteral("增类组(&Z)"));
        auto* add = new QAction(QString::fromUtf8(AddEntryText()), &popup);
        add->setData(res::kCmdAddStockItem);
        popup.insertAction(action, add);
        return;
    }
}

bool CInventoryTreeDlg::IsAddedListCommand(int id) const {
    return id == res::kCmdAddStockItem || id == res::kCmdOpenAll;
}

// The edit right is tested first, so it also covers modify, which in addition needs exactly one
// selected row, as open does.
bool CInventoryTreeDlg::IsListCommandAllowed(int id) const {
    if (IsEditing(id) && !mayEdit_) return false;
    if (id == res::kCmdOpenAll) return Mode() > kCodeChooseLowest;
    if (id == res::kCmdOpen || id == res::kCmdModify) return CodeList().GetSelectedCount() == 1;
    return true;
}

void CInventoryTreeDlg::AcceptSelection() {
    EndDialog(Accepted);
}

bool CInventoryTreeDlg::CodeExists(const std::string& code) {
    return Record(code)->Load(Database(), scopeSelf, false) > 0;
}

bool CInventoryTreeDlg::IsCodeUsed(const std::string& code) {
    return Record(code)->IsReferenced(Database());
}

bool CInventoryTreeDlg::IsLowestLevel(const std::string& code) {
    auto record = Record(code);
    return record->Load(Database(), scopeSelf, false) > 0 && IsGoodsOf(*record) == "1";
}

// Answers whether the code can be entered, not whether anything is below it: a stored class group
// counts even when empty. An entry, a code that is not stored, or one of 13 bytes or more does
// not.
bool CInventoryTreeDlg::HasSubCodes(const std::string& code) {
    auto record = Record(code);
    return platform::gbkLength(code) < kLongestGroupToEnter &&
           record->Load(Database(), scopeSelf, false) > 0 && IsGoodsOf(*record) != "1";
}

bool CInventoryTreeDlg::EditCode(std::string& code, bool isNew) {
    if (!mayEdit_) return false;
    bool item = addItem_;
    // A stored record knows whether it is a group or an entry, so for a change its own flag
    // replaces addItem_. The load also catches a code that no longer exists before a dialog opens
    // for it.
    if (!isNew) {
        auto record = Record(code);
        if (record->Load(Database(), scopeSelf, false) < 1) return false;
        item = IsGoodsOf(*record) == "1";
    }
    if (RunEditDialog(code, isNew, item)) return true;
    addItem_ = true;
    return false;
}

// CheckDelete decides between three cases: 0 refuses and its message is shown, 1 means the code is
// removed outright and its relations are looked at next, and another answer passes without that
// look.
bool CInventoryTreeDlg::CanDeleteCode(const std::string& code) {
    if (!mayEdit_) return false;
    std::string message;
    const auto record = Record(code);
    const int answer = record->CheckDelete(Database(), message);
    if (answer == 0) {
        platform::prompt().message(message);
        return false;
    }
    // Deleted outright, the code goes with the codes below it: relations naming any of them keep it. A
    // merge into the group moves them instead.
    return answer != 1 || !RefuseDeleteOfRelatedCode(Database(), KindOf(*record), code);
}

void CInventoryTreeDlg::DeleteCode(const std::string& code) {
    // A code merged into its parent takes its relations along.
    const CInventoryCodeChange change(Database());
    // Only the entry as the list shows it goes, with the entries it had below it when the list was read.
    const auto record = Record(code);
    // The delete works on the database of `change`, not on Database(), so that it belongs to the
    // same unit as the relations. DeleteAsShown gets it as a callback, and the log line is written
    // only when that reports success.
    const auto remove = [&] { return record->DeleteWithCheck(change.Database(), true); };
    if (DeleteAsShown(*record, ShownNameOf(CodeList(), code), shownBelow_.Below(code), "“" + code + "”",
                      change.Database(), true, remove))
        CKwOpLog(LogModule(), LogOperation(), "删除：" + LogCode(code));
}

void CInventoryTreeDlg::CopyItems(bool cut) {
    CCodeListDlg::CopyItems(cut);
    KeepCut(cut);
}

// A plain copy also calls Keep, with an empty list of codes. The record with no code only tells
// which tree the codes belong to.
void CInventoryTreeDlg::KeepCut(bool cut) {
    Strings codes;
    if (cut) CodeList().GetSelectedItems(codes);
    CutRecords::Keep(Database(), *Record({}), codes);
}

bool CInventoryTreeDlg::PasteCode(CDaoDatabase* source, const std::string& oldCode, std::string& newCode,
                                  bool move) {
    auto original = Record(oldCode);
    // A move takes the entry as this program cut it; one cut elsewhere is taken as it is stored now.
    if (auto cut = move ? CutRecords::Take(source->name(), *original) : nullptr)
        original = std::move(cut);
    else if (original->Load(source, scopeSelf, false) < 1)
        return false;
    // The original stays untouched because both branches below need it: a move passes it as the
    // state the change starts from, a copy as the record to paste from the source database.
    auto copy = original->Clone();
    copy->SetCode(newCode);
    bool done = false;
    if (move) {
        // A new code takes the year file's relations along in the same unit of work.
        const CInventoryCodeChange change(Database());
        platform::HeldMessages held;  // its refusals are told once its unit has ended
        done = ModifyAsLoaded(*copy, change.Database(), *original, true);
    } else {
        done = copy->Paste(Database(), source, *original, true);
    }
    if (!done) return false;
    // Taken from the written record, so the caller and the log line both get the code it ended
    // with rather than the one asked for.
    newCode = copy->GetCode();
    CKwOpLog(LogModule(), LogOperation(),
             move ? "移动：" + LogCode(oldCode) + "->" + LogCode(newCode)
                  : "复制：" + source->name() + " " + LogCode(oldCode) + "->" + Database()->name() + " " +
                        LogCode(newCode));
    return true;
}

// ---- CStoreQueryDlg

CStoreQueryDlg::CStoreQueryDlg(CDaoDatabase* db, int mode, std::string presetCode, QWidget* parent)
    : CInventoryTreeDlg(res::kDlgStockCatalogue, db, mode, std::move(presetCode), "0702", parent),
      filter_(new CKwEdit(this)) {
    setWindowTitle(QStringLiteral("存货目录..."));
    SetControlId(filter_, res::kStockNameFilter);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("名称中包含："), this));
    row->addWidget(filter_, 1);
    row->addWidget(AddButton(res::kStockAddGroup, QStringLiteral("&Z.增类组")));
    row->addWidget(AddButton(res::kStockAddItem, QStringLiteral("&N.增存货")));
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, row);
    control(res::kStockAddGroup)->setEnabled(MayEdit());
    control(res::kStockAddItem)->setEnabled(MayEdit());
    // The list is filled again at each change of the text; LoadRows then chooses between the level
    // and the search.
    connect(filter_, &CKwEdit::textChanged, this, [this] { FillList(); });
}

std::unique_ptr<CKwData> CStoreQueryDlg::Record(const std::string& code) const {
    return std::make_unique<CChSubt>(code);
}

// The texts follow the column order of SetupColumns: five fixed ones, then one per caption. Both
// sides use captions_, so the two counts agree as long as the columns are set up before the rows
// are filled.
std::vector<std::string> CStoreQueryDlg::RowTexts(const CKwData& record) const {
    std::vector<std::string> texts{record.GetCode(), record.GetName(),
                                   record.m_strValue[CChSubt::sIsGoods] == "0" ? "类组" : "存货",
                                   FixedText(record.m_dValue[CChSubt::dBen], 2),
                                   FormatNumber(record.m_dValue[CChSubt::dTaxRate], 0, 0, 4)};
    for (std::size_t i = 0; i < captions_.size(); ++i)
        texts.push_back(record.m_strValue[CChSubt::sNt0 + i]);
    return texts;
}

// A name filter lists the stock items of every level whose name holds the text; the text is matched
// as itself, quotes and Like's wildcards included.
void CStoreQueryDlg::LoadRows(std::vector<std::unique_ptr<CKwData>>& rows) {
    const std::string filter = filter_->text().toStdString();
    if (filter.empty()) {
        CInventoryTreeDlg::LoadRows(rows);
        return;
    }
    // The search starts from a record without a code, not from CurrentCode(), so it covers the
    // whole catalogue. The ISGOODS condition leaves class groups out of the result.
    CKwDataArray list;
    CChSubt().LoadAll(Database(), list, scopeSubtree,
                      "Where NA Like '*" + code_key::likeLiteral(filter) + "*' And ISGOODS='1'",
                      "Order By KNO");
    for (int i = 0; i < list.GetSize(); ++i)
        rows.push_back(list[i].Clone());
}

bool CStoreQueryDlg::AllowsCommand(int id) const {
    return filter_->text().isEmpty() || !(IsEditing(id) || id == res::kCmdCopy);
}

// With a filter the rows may come from many levels, while CurrentCode() and the subtrees kept for
// deleting still describe one. Editing, copying and moving between levels therefore wait until the
// filter is empty.
bool CStoreQueryDlg::IsListCommandAllowed(int id) const {
    if (!filter_->text().isEmpty() &&
        (IsEditing(id) || id == res::kCmdCopy || id == res::kCmdBack || id == res::kCmdForward))
        return false;
    return CInventoryTreeDlg::IsListCommandAllowed(id);
}

void CStoreQueryDlg::SetupColumns() {
    captions_ = InventoryAttributeCaptions(Database(), 11, InventoryAttributeCount(Database(), 11));
    std::vector<int> widths{90, 180, 50, 90, 70};
    std::vector<std::string> headings{"代码", "名称", "属性", "参考成本", "税率％"};
    for (const std::string& caption : captions_) {
        widths.push_back(90);
        headings.push_back(caption);
    }
    CodeList().SetColumns(widths, headings);
}

bool CStoreQueryDlg::RunEditDialog(std::string& code, bool isNew, bool item) {
    // A new entry starts from the values of the row selected in the list.
    CChSubt record(code);
    record.Load(Database(), scopeSelf, false);
    // The new code is the next one below the level shown, even though the other values came from
    // the selected row.
    if (isNew) record.SetCode(CChSubt(CurrentCode()).NextCode(Database()));
    CInventoryEntryDlg edit(res::kDlgStockEdit, Database(), CurrentCode(), record, isNew, item,
                            item ? captions_ : std::vector<std::string>{}, this);
    if (edit.exec() != Accepted) return false;
    code = edit.FullCode();
    return true;
}

// ---- CFrdSelectDlg

namespace {

// The position in this list is the partner kind, because the combo box index is used as the kind
// directly. The range tests and kindCodes_ are fixed at four, so another kind needs all of them
// changed.
constexpr const char* kKindNames[] = {"购货客户", "销货客户", "零售点", "存货领用单位"};

}  // namespace

CFrdSelectDlg::CFrdSelectDlg(CDaoDatabase* db, int mode, int kind, std::string presetCode, QWidget* parent)
    : CInventoryTreeDlg(res::kDlgPartners, db, mode, std::move(presetCode), "0801", parent),
      kind_(kind >= 0 && kind < 4 ? kind : 0),
      kinds_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("往来客户目录..."));
    SetControlId(kinds_, res::kPartnerKindCombo);
    for (const char* name : kKindNames)
        kinds_->addItem(QString::fromUtf8(name));
    // Set before the signal is connected, so the preset kind does not run ChangeKind while the
    // dialog is still being built.
    kinds_->setCurrentIndex(kind_);
    // A caller that chooses fixes the kind.
    kinds_->setEnabled(mode == kCodeBrowse);
    connect(kinds_, &QComboBox::currentIndexChanged, this, [this](int index) { ChangeKind(index); });
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("客户类型："), this));
    row->addWidget(kinds_);
    row->addStretch(1);
    row->addWidget(AddButton(res::kPartnerOpenAll, QStringLiteral("打开全部")));
    row->addWidget(AddButton(res::kStockAddGroup, QStringLiteral("&Z.增类组")));
    row->addWidget(AddButton(res::kStockAddItem, QStringLiteral("&N.增客户")));
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, row);
    control(res::kStockAddGroup)->setEnabled(MayEdit());
    control(res::kStockAddItem)->setEnabled(MayEdit());
}

std::unique_ptr<CKwData> CFrdSelectDlg::Record(const std::string& code) const {
    return std::make_unique<CFrd>(kind_, code);
}

void CFrdSelectDlg::AfterInit() {
    CInventoryTreeDlg::AfterInit();
    control(res::kPartnerOpenAll)->setEnabled(Mode() > kCodeChooseLowest);
}

// Keeps the level of the kind being left and restores that of the new one: leaving kind 0 at "01"
// and returning later shows "01" again, and a kind not yet visited opens at the top. kind_ must
// change before the refill because Record() and the captions depend on it. An index of -1, which a
// combo box without a selection reports, is ignored.
void CFrdSelectDlg::ChangeKind(int kind) {
    if (kind < 0 || kind >= 4 || kind == kind_) return;
    kindCodes_[kind_] = CurrentCode();
    kind_ = kind;
    SetCurrentCode(kindCodes_[kind]);
    SetupColumns();
    FillList();
}

CInventoryTreeDlg::TreeButtonIds CFrdSelectDlg::TreeButtons() const {
    return {res::kPartnerOpen, res::kPartnerEnter, res::kPartnerBack, "&I.进子目"};
}

std::string CFrdSelectDlg::LogCode(const std::string& code) const {
    return std::to_string(kind_) + "_" + code;
}

void CFrdSelectDlg::AdjustContextMenu(QMenu& popup, CCodeListCtrl& list) {
    CInventoryTreeDlg::AdjustContextMenu(popup, list);
    for (QAction* action : popup.actions())
        if (ui::MenuCommandId(*action) == res::kCmdOpen) {
            auto* all = new QAction(QStringLiteral("打开全部"), &popup);
            all->setData(res::kCmdOpenAll);
            popup.insertAction(action, all);
            return;
        }
}

std::vector<std::string> CFrdSelectDlg::RowTexts(const CKwData& record) const {
    const bool customer = record.m_strValue[CFrd::sIsGoods] == "1";
    std::vector<std::string> texts{record.GetCode(), record.GetName(), customer ? "客户" : "类组"};
    // A class group gets blank texts instead of none, so each row still has one text per column.
    for (std::size_t i = 0; i < captions_.size(); ++i)
        texts.push_back(customer ? record.m_strValue[CFrd::sNt0 + i] : std::string());
    return texts;
}

void CFrdSelectDlg::CopyItems(bool cut) {
    Strings codes;
    if (CodeList().GetSelectedItems(codes) == 0) return;
    // With kind 1 and codes "3" and "4" selected, the clipboard receives "3", "4", "1".
    // ReadClipboardItems takes the last item off again, so the two must change together.
    codes.push_back(std::to_string(kind_));
    ui::WriteClipboardItems(GetClipboardFormat(), cut, Database()->name(), codes);
    KeepCut(cut);
}

int CFrdSelectDlg::ReadClipboardItems(Strings& out, bool& cut) {
    // An empty result has to leave here, because back() on an empty vector is undefined.
    if (CInventoryTreeDlg::ReadClipboardItems(out, cut) == 0) return 0;
    const std::string kind = out.back();
    out.pop_back();
    if (kind != std::to_string(kind_)) out.clear();
    return static_cast<int>(out.size());
}

void CFrdSelectDlg::SetupColumns() {
    // Each kind has its own captions, under 20 plus its number, so kind 2 reads 22. This is why
    // ChangeKind sets up the columns again before filling the list.
    captions_ =
        InventoryAttributeCaptions(Database(), 20 + kind_, InventoryAttributeCount(Database(), 20 + kind_));
    std::vector<int> widths{100, kind_ < 2 ? 200 : 330, 50};
    std::vector<std::string> headings{"客户代码", "客户名称", "属性"};
    for (const std::string& caption : captions_) {
        widths.push_back(100);
        headings.push_back(caption);
    }
    CodeList().SetColumns(widths, headings);
}

bool CFrdSelectDlg::RunEditDialog(std::string& code, bool isNew, bool item) {
    CFrd record(kind_, code);
    record.Load(Database(), scopeSelf, false);
    if (isNew) record.SetCode(CFrd(kind_, CurrentCode()).NextCode(Database()));
    CInventoryEntryDlg edit(res::kDlgPartnerEdit, Database(), CurrentCode(), record, isNew, item,
                            item ? captions_ : std::vector<std::string>{}, this);
    if (edit.exec() != Accepted) return false;
    code = edit.FullCode();
    return true;
}

// ---- CInventoryEntryDlg

CInventoryEntryDlg::CInventoryEntryDlg(int dialogId, CDaoDatabase* db, std::string groupCode,
                                       const CKwData& record, bool isNew, bool item,
                                       std::vector<std::string> noteCaptions, QWidget* parent)
    : CKwPlaceDlg(dialogId, parent),
      db_(db),
      prefix_(groupCode.empty() ? std::string() : groupCode + "-"),
      record_(record.Clone()),
      before_(record.Clone()),
      isNew_(isNew),
      item_(item),
      code_(new CKwEdit(this)),
      name_(new CKwEdit(this)) {
    const bool stock = IsStock();
    const char* kind = stock ? (item ? "存货" : "类组") : (item ? "客户" : "类组");
    setWindowTitle(QString::fromUtf8(isNew ? "新增" : "修改") + QString::fromUtf8(kind) + "...");
    auto* grid = new QGridLayout(this);
    const std::string code = record.GetCode();
    // A new segment may use what the prefix leaves: group "01" gives "01-", so 14 - 3 = 11. For a
    // change the limit also depends on GetMaxCodeLength: code "1-2" below "1-" with a value of 8
    // gives 3 - 2 - 8 + 14 = 7, so the one-digit segment can grow by six, exactly the room between
    // 8 and 14.
    const int limit = isNew ? kLongestCode - platform::gbkLength(prefix_)
                            : platform::gbkLength(code) - platform::gbkLength(prefix_) -
                                  before_->GetMaxCodeLength(db) + kLongestCode;
    SetControlId(code_, res::kInventoryCodeEdit);
    code_->SetInputMode("STRING DIGIT", std::max(1, limit));
    std::string segment = code.size() >= prefix_.size() ? code.substr(prefix_.size()) : code;
    // A proposed segment that is too long keeps its last digits.
    if (isNew && static_cast<int>(segment.size()) > limit) segment = segment.substr(segment.size() - limit);
    code_->setText(QString::fromStdString(segment));
    SetControlId(name_, res::kInventoryNameEdit);
    name_->SetInputMode("STRING NOT |[]'", 50);
    name_->setText(QString::fromStdString(record.GetName()));
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("代码："), this), row, 0);
    grid->addWidget(new QLabel(QString::fromStdString(prefix_), this), row, 1);
    grid->addWidget(code_, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("名称："), this), row, 0);
    grid->addWidget(name_, row++, 1, 1, 2);
    if (stock) {
        // Only a stock item has a cost field, so cost_ stays null for a group and Validate tests
        // it. The tax field is made for groups too, because a group can hand its rate to its
        // entries.
        if (item) {
            cost_ = new CKwEdit(this);
            SetControlId(cost_, res::kStockCostEdit);
            cost_->SetInputMode("NUMBER", 14, -1);
            cost_->setText(QString::fromStdString(FormatNumber(record.m_dValue[CChSubt::dBen], 0, 2, 0)));
            grid->addWidget(new QLabel(QStringLiteral("参考成本："), this), row, 0);
            grid->addWidget(cost_, row++, 1, 1, 2);
        }
        tax_ = new CKwEdit(this);
        SetControlId(tax_, res::kStockTaxEdit);
        tax_->SetInputMode("NUMBER", 8, 4);
        tax_->setText(QString::fromStdString(FormatNumber(record.m_dValue[CChSubt::dTaxRate], 0, 2, 0)));
        grid->addWidget(new QLabel(QStringLiteral("税率％："), this), row, 0);
        grid->addWidget(tax_, row++, 1, 1, 2);
    }
    // Stops at ten because NoteOf reaches only the last ten string fields. A group comes with no
    // captions, so it has no note fields and Validate leaves its notes alone.
    for (std::size_t i = 0; i < noteCaptions.size() && i < 10; ++i) {
        auto* note = new CKwEdit(this);
        SetControlId(note, res::kInventoryFirstNoteEdit + static_cast<int>(i));
        note->SetInputMode("STRING NOT |[]'", 50);
        note->setText(QString::fromStdString(NoteOf(*record_, static_cast<int>(i))));
        grid->addWidget(new QLabel(QString::fromStdString(noteCaptions[i] + "："), this), row, 0);
        grid->addWidget(note, row++, 1, 1, 2);
        notes_.push_back(note);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    grid->addLayout(buttons, row, 0, 1, 3);
    // The starting values may come from a selected row of the other sort, so the flag is set from
    // what is being added.
    if (isNew) IsGoodsOf(*record_) = item ? "1" : "0";
}

CInventoryEntryDlg::~CInventoryEntryDlg() = default;

bool CInventoryEntryDlg::IsStock() const {
    return dynamic_cast<const CChSubt*>(record_.get()) != nullptr;
}

bool CInventoryEntryDlg::Validate() {
    // Group "01" with "007" typed gives "01-7". The fields are copied into record_ before the tax
    // test; after a refusal the next OK simply copies them again.
    fullCode_ = prefix_ + SegmentNumber(code_->text().toStdString());
    record_->SetCode(fullCode_);
    record_->SetName(name_->text().toStdString());
    for (std::size_t i = 0; i < notes_.size(); ++i)
        NoteOf(*record_, static_cast<int>(i)) = notes_[i]->text().toStdString();
    if (IsStock()) {
        record_->m_dValue[CChSubt::dBen] = cost_ ? TextToDouble(cost_->text().toStdString()) : 0.0;
        const double tax = TextToDouble(tax_->text().toStdString());
        // The margins let rounding through: 100.0005 passes and 100.01 is refused.
        if (tax < -0.000001 || tax > 100.001) {
            platform::prompt().message("税率不合理！");
            tax_->setFocus();
            return false;
        }
        record_->m_dValue[CChSubt::dTaxRate] = tax;
    }
    return Save();
}

bool CInventoryEntryDlg::Save() {
    auto* group = dynamic_cast<CChSubt*>(record_.get());
    // True only when a stored stock group has its rate changed, say from 13 to 9. Differences up
    // to 0.0001 count as rounding and do not rewrite the entries below.
    const bool newTaxRate = group && !isNew_ && !item_ &&
                            std::abs(group->TaxRate() - before_->m_dValue[CChSubt::dTaxRate]) > 0.0001;
    // The change's refusals are told once its unit has ended.
    std::optional<platform::HeldMessages> held(std::in_place);
    if (isNew_) {
        if (!record_->Insert(db_, true)) return false;
    } else {
        // A new code takes the year file's relations along in the same unit of work, and a group's
        // entries take its new tax rate in it.
        std::optional<CInventoryCodeChange> change;
        // Opened only when the code changes; otherwise the work runs on db_ directly. Since locals
        // are destroyed in reverse order, `work` ends before `change`, and `held`, declared
        // outside, outlives both on the early return too.
        if (record_->GetCode() != before_->GetCode()) change.emplace(db_);
        CDaoDatabase* db = change ? change->Database() : db_;
        platform::Transaction work(*db);
        if (!ModifyAsLoaded(*record_, db, *before_, true)) return false;
        // Runs before commit(), so the group's new rate and that of its entries are committed
        // together.
        if (newTaxRate) group->SetChildrenTaxRate(db);
        work.commit();
    }
    held.reset();
    // Partners are logged with their kind: "增加：0_1".
    const auto logged = [this](const CKwData& record) {
        return IsStock() ? record.GetCode() : record.m_strValue[CFrd::sYw] + "_" + record.GetCode();
    };
    // These numbers repeat LogModule() and LogOperation() of the two choosers, 7 and 1 for stock,
    // 8 and 0 for partners, so that adds and changes are logged under the same heading as deletes
    // and pastes.
    CKwOpLog(IsStock() ? 7 : 8, IsStock() ? 1 : 0,
             isNew_ ? "增加：" + logged(*record_) : "修改：" + logged(*before_) + "->" + logged(*record_));
    return true;
}
