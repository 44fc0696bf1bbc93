/*
 * Shows the report catalogue as a tree of mother tables with nested sub-tables and runs the
 * commands on the selected item. A selection becomes a key path, which JoinReportKey turns into
 * the report number and sub-table number that the catalogue and dialogs work with. Commands that
 * change the catalogue store the key path to select and then call FillTree, which reads the rows
 * again, rebuilds the items and restores the selection from that path. The rows last shown stay in
 * m_shownRows, because deleting compares against them.
 */
#include "reports/kwbb_catalog_tree.h"

#include <QKeyEvent>
#include <QMenu>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "core/root_app.h"
#include "platform/clipboard.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "reports/bb_catalog.h"
#include "reports/bb_data_type.h"
#include "reports/bb_new_table_dlg.h"
#include "reports/bb_password_dlg.h"
#include "reports/bb_upload_dlg.h"
#include "reports/kwbb_data.h"
#include "reports/kwbb_doc.h"
#include "res/command_ids.h"
#include "res/report_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "shell/template_box.h"
#include "ui/kw_dlg.h"
#include "ui/list_clipboard.h"
#include "ui/list_commands.h"

namespace {

// Limit for a whole sub-table number including its backslashes; MakeSubTables checks it before
// inserting anything.
constexpr std::size_t kSubNumberLength = 15;
constexpr const char* kGuestOperator = "101";

// The tree's own commands: they are not in menu 302, so the base's conditions do not apply.
constexpr int kOwnCommands[] = {
    res::kCmdMonthSubTables,  res::kCmdQuarterSubTables, res::kCmdUnitSubTables, res::kCmdRenameModule,
    res::kCmdOpenReportFiles, res::kCmdOpenByGroup,      res::kCmdReportGroups,  res::kCmdReportGroupFormats,
    res::kBarTemplateBox,     res::kCmdPasteSubTables,   res::kCmdRefreshView,   res::kCmdExportReports,
    res::kCmdLoadReports,
};

bool IsOwnCommand(int id) {
    return std::ranges::find(kOwnCommands, id) != std::end(kOwnCommands);
}

struct MenuText {
    int id;
    const char* text;
};

// The popup is the parent and so owns the action; the command id travels in the action's data.
QAction* MakeItem(QMenu& popup, const MenuText& item) {
    auto* action = new QAction(QString::fromUtf8(item.text), &popup);
    action->setData(item.id);
    return action;
}

QAction* MakeSeparator(QMenu& popup) {
    auto* action = new QAction(&popup);
    action->setSeparator(true);
    return action;
}

// Gives null when the menu lacks the command, which callers may pass on to InsertItems as the
// position.
QAction* FindItem(QMenu& popup, int id) {
    for (QAction* action : popup.actions())
        if (ui::MenuCommandId(*action) == id) return action;
    return nullptr;
}

// Inserts the items (0 a separator) in front of `before` (at the end without it).
void InsertItems(QMenu& popup, QAction* before, std::initializer_list<MenuText> items) {
    for (const MenuText& item : items)
        popup.insertAction(before, item.id == 0 ? MakeSeparator(popup) : MakeItem(popup, item));
}

// A sub-table level compares by its number, as the catalogue orders it.
long LevelValue(std::string_view level) {
    // Reading stops at the first character that is no digit, so "12a" counts as 12 and an empty
    // level as 0.
    long value = 0;
    for (const char c : level) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The report module's permission item (module 3).
bool HasReportRight(std::string_view item) {
    CRootApp* app = CRootApp::Instance();
    return app && app->GetDataFile().HasModulePermission(3, item);
}

CKwbbDoc* OpenReport(CBbDataType& type, int number, const std::string& subNo) {
    return type.OpenReportDocument({}, 1, number, subNo, false);
}

}  // namespace

CKwbbTree::CKwbbTree(CBbDataType& type, QWidget* parent, CDaoDatabase* db)
    : CKwTreeCtrl(parent), m_type(type), m_pDatabase(db) {
    CKwDlg::SetControlId(this, res::kReportTreeControl);
    setRootIsDecorated(true);
    // The base shows menu 302 as it stands; this tree's menu carries commands of its own.
    disconnect(this, &QWidget::customContextMenuRequested, nullptr, nullptr);
    connect(this, &QWidget::customContextMenuRequested, this, &CKwbbTree::ShowTreeMenu);
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnExpanded(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnExpanded(item, false); });
    Initialize();
}

CKwbbTree::~CKwbbTree() = default;

// A database given to the constructor takes precedence. Without one the current year database is
// asked for on each call, so the tree follows a change of year file. The result is null when
// neither exists.
CDaoDatabase* CKwbbTree::Database() const {
    if (m_pDatabase) return m_pDatabase;
    CRootApp* app = CRootApp::Instance();
    return app ? app->GetYearDatabase() : nullptr;
}

unsigned CKwbbTree::GetClipboardFormat() const {
    return res::kReportTreeClipboardFormat;
}

std::string CKwbbTree::GetDatabaseName() const {
    const CDaoDatabase* db = Database();
    return db ? db->name() : std::string();
}

void CKwbbTree::GetIcons(std::vector<int>& first, std::vector<int>& second) const {
    // The order matters, as FillTree and OnExpanded pick icons by position: 0 for the root, 1 for
    // a closed mother table, 2 for an opened one, 3 for a sub-table.
    first = {304, 600, 601, 625};
    second = first;
}

void CKwbbTree::AdjustContextMenu(QMenu& popup) {
    // The cut entry serves as the anchor for the tree's own block of commands, so it has to stay
    // in the menu until that block is inserted.
    QAction* cut = FindItem(popup, res::kCmdCut);
    InsertItems(popup, cut,
                {{res::kCmdMonthSubTables, "产生当前报表的月子表"},
                 {res::kCmdQuarterSubTables, "产生当前报表的季子表"},
                 {res::kCmdUnitSubTables, "产生当前报表的单位子表"},
                 {0, nullptr},
                 {res::kCmdRenameModule, "修改模块标签标题 ..."},
                 {0, nullptr},
                 {res::kCmdOpenReportFiles, "用文件对话框打开 ..."},
                 {0, nullptr},
                 {res::kCmdOpenByGroup, "用报表(文件)组打开 ..."},
                 {res::kCmdReportGroups, "报表(文件)组 ..."},
                 {res::kCmdReportGroupFormats, "报表(文件)组格式 ..."},
                 {0, nullptr},
                 {res::kBarTemplateBox, "关闭文档模板框(&X)"},
                 {0, nullptr}});
    InsertItems(popup, FindItem(popup, res::kCmdPaste), {{res::kCmdPasteSubTables, "粘贴子表结构 ..."}});
    // Cut is never allowed in this tree, so its entry goes once the anchor is no longer needed.
    // Removing an action does not free it, hence the delete.
    if (cut) {
        popup.removeAction(cut);
        delete cut;
    }
    InsertItems(popup, FindItem(popup, res::kCmdHelp),
                {{res::kCmdRefreshView, "刷新"},
                 {0, nullptr},
                 {res::kCmdExportReports, "导出报表 ..."},
                 {res::kCmdLoadReports, "载入报表 ..."},
                 {0, nullptr}});
}

// Returns the depth of the selection: negative without a usable one, 0 for the root, 1 for a
// mother table, more for sub-tables. The callers rely on these values to choose between the cases.
// Without a selection the path is emptied as well, so no old key is left in it.
int CKwbbTree::GetSelectedPath(ReportKeyPath& path) const {
    Strings texts;
    if (selectedItems().isEmpty()) {
        path.clear();
        return -1;
    }
    GetItemPath(texts);
    return ReportPathFromTexts(texts, path);
}

bool CKwbbTree::IsCommandEnabled(int id) const {
    // The tree's own commands skip the base check and depend on IsCommandAllowed alone, which is
    // virtual, so a derived tree can narrow them.
    if (!IsOwnCommand(id)) return CKwTreeCtrl::IsCommandEnabled(id);
    return IsCommandAllowed(id);
}

bool CKwbbTree::IsCommandAllowed(int id) const {
    // These three come before the operator check and so remain open to the guest operator, to whom
    // everything below is refused.
    if (id == res::kCmdCalculator || id == res::kCmdRefreshView || id == res::kCmdHelp) return true;
    CRootApp* app = CRootApp::Instance();
    if (app && app->GetDataFile().GetOperatorCode() == kGuestOperator) return false;
    ReportKeyPath path;
    const int depth = GetSelectedPath(path);
    switch (id) {
        case res::kCmdMonthSubTables:
        case res::kCmdQuarterSubTables:
        case res::kCmdOpen:
        case res::kCmdModify:
        case res::kCmdDelete:
        case res::kCmdCopy:
            return depth > 0;
        case res::kCmdUnitSubTables:
            return depth > 0 && TableExists(Database(), "PM");
        // The root is enough here, since NewItem starts a new mother table from it and a sub-table
        // from any deeper item.
        case res::kCmdNew:
            return depth >= 0;
        case res::kCmdPasteSubTables:
            // Needs a table as the target and copied tree items on the clipboard. The ordinary
            // paste is not listed here and falls to the default, because it adds a new report
            // wherever the selection is.
            return depth >= 1 && platform::clipboardHasFormat(ClipboardFormat());
        case res::kCmdCut:
            return false;
        case res::kCmdReportGroupFormats:
            return HasReportRight("01");
        case res::kCmdReportGroups:
            return HasReportRight("02");
        case res::kCmdExportReports:
            return HasReportRight("03");
        case res::kCmdLoadReports:
            return HasReportRight("04");
        default:
            return true;
    }
}

bool CKwbbTree::RunCommand(int id) {
    // Checked again at the moment of running, so a command that does not come from the menu obeys
    // the same conditions. False means refused or not handled.
    if (!IsCommandEnabled(id)) return false;
    switch (id) {
        case res::kCmdMonthSubTables:
        case res::kCmdQuarterSubTables:
        case res::kCmdUnitSubTables:
            MakeSubTables(id);
            return true;
        case res::kCmdRenameModule:
            if (CKwApp* app = CKwApp::Instance())
                if (CKwMainFrm* frame = app->GetMainFrame())
                    if (CKwTemplateBox* box = frame->TemplateBox()) box->OnRenameModule();
            return true;
        case res::kCmdOpenReportFiles:
            m_type.OpenReportFiles();
            return true;
        case res::kBarTemplateBox:
            if (CKwApp* app = CKwApp::Instance()) app->ShowTemplateBox(!app->IsTemplateBoxVisible());
            return true;
        case res::kCmdPasteSubTables:
            PasteStructure(true);
            return true;
        case res::kCmdOpenByGroup:
            m_type.OpenByGroup();
            return true;
        case res::kCmdReportGroups:
            m_type.EditReportGroups();
            return true;
        case res::kCmdReportGroupFormats:
            m_type.EditGroupFormats();
            return true;
        case res::kCmdExportReports:
        case res::kCmdLoadReports:
            // Mode 0 exports and mode 1 loads; RunExchange hands the mode on to the dialog.
            RunExchange(id == res::kCmdExportReports ? 0 : 1);
            return true;
        case res::kCmdRefreshView: {
            ReportKeyPath path;
            // The selection has to be saved before FillTree, which clears the items and with them
            // the selection.
            GetSelectedPath(path);
            SetKeyPath(path);
            FillTree();
            return true;
        }
        default:
            return OnCommand(id);
    }
}

void CKwbbTree::ShowTreeMenu(const QPoint& pos) {
    // The clicked item is selected first, because the menu's entries are enabled according to the
    // selection. A click on empty space keeps the present one.
    if (QTreeWidgetItem* item = itemAt(pos)) setCurrentItem(item);
    UpdateContextMenu();
    // exec returns null when the menu is closed without a choice, and then nothing runs.
    if (QAction* chosen = ContextMenu().exec(viewport()->mapToGlobal(pos)))
        RunCommand(ui::MenuCommandId(*chosen));
}

void CKwbbTree::OnExpanded(QTreeWidgetItem* item, bool expanded) {
    // Only mother tables, the direct children of the root with a number in parentheses, change
    // between the closed and the opened icon. The root and the sub-tables keep theirs.
    if (!item || item->parent() != topLevelItem(0) || !item->text(0).startsWith(QLatin1Char('('))) return;
    if (IconCount() > 2) item->setIcon(0, FirstIcons()[expanded ? 2 : 1]);
}

void CKwbbTree::FillTree() {
    // The tree takes no input while it is rebuilt; it is enabled again at the end.
    setEnabled(false);
    clear();
    const auto icon = [this](int index) { return index < IconCount() ? FirstIcons()[index] : QIcon(); };
    auto* root = new QTreeWidgetItem(this, QStringList(QStringLiteral("我的报表")));
    root->setIcon(0, icon(0));
    // The rows are read straight into the member, so they stay available to DeleteItems after the
    // tree is built.
    std::vector<CBbCatalogItem>& rows = m_shownRows;
    rows.clear();
    if (CDaoDatabase* db = Database()) {
        try {
            // The whole catalogue in one read; the levels are sorted here as the catalogue numbers them.
            QueryCatalog("Order by nNo", rows, db);
        } catch (const platform::SqlError&) {
            rows.clear();  // a year file without report tables has no reports
        }
    }
    // First pass: mother tables are the rows with an empty sub-table number. They keep the order
    // of the query, and the map lets the sub-tables find them by report number.
    std::map<int, QTreeWidgetItem*> mothers;
    for (const CBbCatalogItem& row : rows) {
        if (!row.sSubNo.empty()) continue;
        auto* item = new QTreeWidgetItem(
            root, QStringList(QString::fromStdString("(" + std::to_string(row.nNo) + ")" + row.sNa)));
        item->setIcon(0, icon(1));
        mothers[row.nNo] = item;
    }
    // Sub-tables by depth, then by the number of each level, so that a parent exists before its children.
    std::vector<const CBbCatalogItem*> subs;
    // Sub-tables whose mother row is missing are left out here, so the later lookup in mothers
    // always finds an item and never inserts a null one. The pointers refer to elements of rows,
    // which must not change until the tree is built.
    for (const CBbCatalogItem& row : rows)
        if (!row.sSubNo.empty() && mothers.contains(row.nNo)) subs.push_back(&row);
    const auto levels = [](const CBbCatalogItem* row) { return SplitReportKey(row->nNo, row->sSubNo); };
    std::ranges::stable_sort(subs, [&](const CBbCatalogItem* a, const CBbCatalogItem* b) {
        const ReportKeyPath pa = levels(a);
        const ReportKeyPath pb = levels(b);
        if (pa.size() != pb.size()) return pa.size() < pb.size();
        // Index 0 holds the report number and is skipped: tables of different reports hang under
        // different mothers, so their order among each other does not show. Comparing by value
        // puts level 2 before level 10, which a text comparison would reverse.
        for (std::size_t i = 1; i < pa.size(); ++i)
            if (LevelValue(pa[i]) != LevelValue(pb[i])) return LevelValue(pa[i]) < LevelValue(pb[i]);
        return false;
    });
    std::map<std::pair<int, std::string>, QTreeWidgetItem*> placed;
    for (const CBbCatalogItem* row : subs) {
        // The text before the last backslash names the parent and the rest is the item's own
        // level: 3\12 hangs under 3 and is shown with (12) before its name.
        const std::size_t slash = row->sSubNo.rfind('\\');
        const std::string parentKey =
            slash == std::string::npos ? std::string() : row->sSubNo.substr(0, slash);
        QTreeWidgetItem* parent = parentKey.empty() ? mothers[row->nNo] : nullptr;
        if (!parent) {
            const auto found = placed.find({row->nNo, parentKey});
            if (found == placed.end()) continue;  // an orphan level is not shown
            parent = found->second;
        }
        const std::string last = slash == std::string::npos ? row->sSubNo : row->sSubNo.substr(slash + 1);
        auto* item =
            new QTreeWidgetItem(parent, QStringList(QString::fromStdString("(" + last + ")" + row->sNa)));
        item->setIcon(0, icon(3));
        // Registered under its full number so that deeper levels, which the sort puts later, can
        // find it as their parent.
        placed[{row->nNo, row->sSubNo}] = item;
    }
    SelectReportItem();
    // Enabling comes before setFocus, as a disabled widget cannot take the focus.
    setEnabled(true);
    setFocus();
}

// Follows the stored key path down from the root, one level per step, opening each matched item
// that has children to search. With an empty path the first mother table is chosen, or the root
// when there are no reports. The search for the nearest item relies on siblings standing in
// ascending order, as FillTree places them.
void CKwbbTree::SelectReportItem() {
    QTreeWidgetItem* root = topLevelItem(0);
    if (!root) return;
    root->setExpanded(true);
    QTreeWidgetItem* chosen = root->childCount() > 0 ? root->child(0) : root;
    QTreeWidgetItem* level = root;
    for (std::size_t depth = 0; depth < m_arrKeyPath.size() && level->childCount() > 0; ++depth) {
        const int wanted = ReportItemNumber("(" + m_arrKeyPath[depth] + ")");
        const bool last = depth + 1 == m_arrKeyPath.size();
        QTreeWidgetItem* match = nullptr;
        for (int i = 0; i < level->childCount(); ++i) {
            QTreeWidgetItem* item = level->child(i);
            const int number = ReportItemNumber(item->text(0).toStdString());
            // The wanted item, or the nearest following one; the last one when none follows.
            if (number >= wanted || i + 1 == level->childCount()) {
                match = item;
                // Ends the descent after an inexact match, because the remaining levels of the
                // path belong to another table.
                if (number != wanted) depth = m_arrKeyPath.size();
                break;
            }
        }
        chosen = match;
        if (last || depth >= m_arrKeyPath.size() || match->childCount() == 0) break;
        match->setExpanded(true);
        level = match;
    }
    if (chosen) {
        setCurrentItem(chosen);
        chosen->setSelected(true);
    }
}

// Returns true when the change may go on: the report has no header to read, has no write password,
// or the password dialog was accepted. The header is read by report number alone, so a sub-table
// asks for the password of its report.
bool CKwbbTree::CheckModifyPassword(int number) {
    CKwbbData header;
    if (!header.ReadInfo(number, Database()) || header.sWritePsd.empty()) return true;
    CBbPasswordCheckDlg dialog(header.sNa, header.sWritePsd, this);
    if (dialog.exec() == QDialog::Accepted) return true;
    setFocus();
    return false;
}

void CKwbbTree::OpenItem() {
    ReportKeyPath path;
    if (GetSelectedPath(path) <= 0) return;
    int number = -1;
    std::string subNo;
    JoinReportKey(path, number, subNo);
    OpenReport(m_type, number, subNo);
}

void CKwbbTree::NewItem() {
    ReportKeyPath path;
    const int depth = GetSelectedPath(path);
    if (depth < 0) return;
    // On the root a new report is opened under the number -1, without a dialog. On any table the
    // dialog settles the new sub-table's key first.
    if (depth == 0) {
        OpenReport(m_type, -1, {});
        return;
    }
    int number = -1;
    std::string subNo;
    JoinReportKey(path, number, subNo);
    CBbNewTableDlg dialog(2, number, subNo, Database(), this);
    if (dialog.exec() != QDialog::Accepted) {
        setFocus();
        return;
    }
    // The name and srptNo from the dialog are put into the opened document, which may be null if
    // opening failed.
    if (CKwbbDoc* doc = OpenReport(m_type, dialog.m_itemSub.nNo, dialog.m_itemSub.sSubNo)) {
        doc->m_dataMain.sName = dialog.m_itemSub.sNa;
        doc->m_dataMain.srptNo = dialog.m_itemSub.srptNo;
    }
}

void CKwbbTree::ModifyItem() {
    ReportKeyPath path;
    const int depth = GetSelectedPath(path);
    if (depth <= 0) return;
    int number = -1;
    std::string subNo;
    JoinReportKey(path, number, subNo);
    if (!CheckModifyPassword(number)) return;
    // The dialog's mode and the member read back afterwards depend on the same depth: mode 3 goes
    // with m_itemMother, mode 4 with m_itemSub.
    CBbNewTableDlg dialog(depth == 1 ? 3 : 4, number, subNo, Database(), this);
    if (dialog.exec() != QDialog::Accepted) {
        setFocus();
        return;
    }
    const CBbCatalogItem& item = depth == 1 ? dialog.m_itemMother : dialog.m_itemSub;
    // The selection follows the key the dialog returns, not the path from before, as the two may
    // differ.
    SetKeyPath(SplitReportKey(item.nNo, depth == 1 ? std::string() : item.sSubNo));
    FillTree();
}

std::span<const int> CKwbbTree::OwnCommands() {
    return kOwnCommands;
}

void CKwbbTree::DeleteItems() {
    ReportKeyPath path;
    if (GetSelectedPath(path) <= 0) return;
    int number = -1;
    std::string subNo;
    JoinReportKey(path, number, subNo);
    // The password comes before the question, so nobody is asked to confirm a deletion that is
    // then refused for lack of it.
    if (!CheckModifyPassword(number)) return;
    if (!platform::prompt().ask("真的要删除此表吗？")) {
        setFocus();
        return;
    }
    // Only the table as the tree showed it goes: a refusal says what another operator changed.
    DeleteCatalogItem(number, subNo, Database(), &m_shownRows);
    // The path of the deleted table is kept on purpose: SelectReportItem finds no exact match and
    // moves to a neighbour. After deleting 5 from 3, 5 and 7, table 7 is selected.
    SetKeyPath(path);
    FillTree();
}

namespace {

// Tells whether anything lies below the key, at any depth. Comparing the key together with its
// backslash keeps apart numbers that merely begin alike: for key 3 the row 3\1 counts, while 31\2
// and 3 itself do not. With an empty key every sub-table of the report counts.
bool HasSubTables(CDaoDatabase* db, int number, const std::string& key) {
    const std::string below =
        key.empty() ? std::string("sSubNo<>''") : "substr(sSubNo,1,length(?2)+1)=?2||'\\'";
    platform::Statement count(*db, "Select Count(*) From bbinfo7 Where nNo=?1 And " + below);
    count.bindValue(1, static_cast<std::int64_t>(number));
    // The statement has a second parameter only when a key is given, so it is bound only then.
    if (!key.empty()) count.bindValue(2, std::string_view(key));
    return count.step() && count.int64(0) > 0;
}

}  // namespace

// Creates one level of sub-tables below the selected table, for months, quarters or units. The
// level numbers and names are prepared first in two lists of equal length, where one index means
// one sub-table. The length is checked next, and only then are the rows written in a single
// transaction. Nothing is made if the table already has sub-tables.
void CKwbbTree::MakeSubTables(int command) {
    ReportKeyPath path;
    if (GetSelectedPath(path) <= 0) return;
    int number = -1;
    std::string key;
    JoinReportKey(path, number, key);
    CDaoDatabase* db = Database();
    // Below table 2 the prefix is 2 and a backslash, so month 12 gets the number 2\12. Directly
    // below a mother table there is no prefix.
    const std::string prefix = key.empty() ? std::string() : key + "\\";
    const bool units = command == res::kCmdUnitSubTables;
    std::vector<std::string> levels;
    std::vector<std::string> names;
    if (units) {
        std::vector<std::string> codes;
        platform::Statement row(*db, "Select Rtrim(KNO),Rtrim(NA) From CKDW Order By KNO");
        while (row.step()) {
            // Codes and names are added together, null as empty text, so that UnitSubTableLevels
            // can answer with one level for each code in the same order.
            codes.push_back(row.isNull(0) ? std::string() : row.text(0));
            names.push_back(row.isNull(1) ? std::string() : row.text(1));
        }
        levels = UnitSubTableLevels(codes);
    } else {
        const long count = command == res::kCmdMonthSubTables ? 12 : 4;
        for (long i = 1; i <= count; ++i)
            levels.push_back(std::to_string(i));
        names.assign(levels.size(), command == res::kCmdMonthSubTables ? "月" : "季");
    }
    std::size_t longest = 1;
    for (const std::string& level : levels)
        longest = std::max(longest, level.size());
    // The one added is for the backslash and is counted even directly below a mother table. For
    // months, whose longest level has two digits, a key of 12 characters gives 12 + 1 + 2 = 15 and
    // fits, while one of 13 is refused.
    if (key.size() + 1 + longest > kSubNumberLength) {
        platform::prompt().message("该表子表的长度不够！", platform::Icon::Stop);
        return;
    }
    bool made = false;
    try {
        // Looked for inside the unit: sub-tables another operator made meanwhile are not made twice,
        // and a file an import replaced is told as the import.
        platform::Transaction work(*db);
        if (!HasSubTables(db, number, key)) {
            for (std::size_t i = 0; i < levels.size(); ++i)
                db->execute("Insert Into bbinfo7(nNo,sSubNo,sNa,srptNo) Values(?1,?2,?3,'')",
                            {static_cast<std::int64_t>(number), std::string_view(prefix + levels[i]),
                             std::string_view(names[i])});
            work.commit();
            // Set only after the commit, so the success message cannot appear for rows that were
            // not stored.
            made = true;
        }
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        return;
    }
    // Told once the unit has ended, so the box does not hold the file's write lock.
    if (!made) {
        platform::prompt().message("该表已有子表！", platform::Icon::Stop);
        return;
    }
    SetKeyPath(path);
    FillTree();
    const char* kind = units ? "单位子表" : command == res::kCmdMonthSubTables ? "月子表" : "季子表";
    platform::prompt().message("已产生" + std::to_string(levels.size()) + "张" + kind + "。",
                               platform::Icon::Information);
}

void CKwbbTree::Paste() {
    PasteStructure(false);
}

// With subTables false the copied mother table is added as a new report. With true only the
// sub-table structure below the copied table is placed under the selected one. Either way the
// source may be another database.
void CKwbbTree::PasteStructure(bool subTables) {
    ReportKeyPath source;
    bool cut = false;
    // The copied path is the item's texts from the root: turn it into a key path.
    ReportKeyPath sourceKey;
    if (!ReadClipboardItems(source, cut) || ReportPathFromTexts(source, sourceKey) < 0) {
        platform::prompt().message("剪贴板中没有可粘贴的报表！", platform::Icon::Stop);
        return;
    }
    ReportKeyPath target;
    const int depth = GetSelectedPath(target);
    // Pasting a structure needs a copied table and a selected target. Pasting a whole report needs
    // a source path of exactly one level, a mother table, and ignores the target.
    if (subTables ? (sourceKey.empty() || depth <= 0) : sourceKey.size() != 1) {
        platform::prompt().message(
            subTables ? "请先选择要粘贴子表结构的报表！" : "只能粘贴整张报表，请复制母表！",
            platform::Icon::Stop);
        return;
    }
    CDaoDatabase* own = Database();
    std::unique_ptr<CDaoDatabase> other;
    CDaoDatabase* from = own;
    // Another source database is opened just for this paste. The unique_ptr keeps it open until
    // the function returns, so from stays valid during the copying; otherwise from is the tree's
    // own database.
    if (SourceName() != DatabaseName()) {
        try {
            other = std::make_unique<CDaoDatabase>(SourceName());
        } catch (const platform::SqlError&) {
            platform::prompt().message("打开源数据库：" + SourceName() + " 失败！", platform::Icon::Stop);
            return;
        }
        from = other.get();
    }
    int number = -1;
    std::string subNo;
    JoinReportKey(sourceKey, number, subNo);
    if (!subTables) {
        int newNumber = -1;
        // CopyReport reports the number it gave the new report through newNumber, which is then
        // used to select it in the tree.
        if (!CBbCatalogItem::CopyReport(number, newNumber, own, from)) {
            platform::prompt().message("源报表已不存在！", platform::Icon::Stop);
            return;
        }
        SetKeyPath(SplitReportKey(newNumber, {}));
    } else {
        int targetNo = -1;
        std::string targetSub;
        JoinReportKey(target, targetNo, targetSub);
        CBbCatalogItem::PasteSubTables(number, subNo, targetNo, targetSub, own, from);
        SetKeyPath(target);
    }
    FillTree();
}

// Gives each unit code a distinct positive level number, in the order of the codes. A numeric code
// keeps its value; the others, including zero, duplicates and codes with letters, get numbers
// above the highest one kept. The codes 01, A, 1 and 7 become 1, 8, 9 and 7.
std::vector<std::string> UnitSubTableLevels(const std::vector<std::string>& codes) {
    std::vector<long> values(codes.size(), 0);
    std::set<long> taken;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i];
        // At most nine digits are accepted, so the value stays below 1,000,000,000 and fits a
        // 32-bit long.
        const bool digits =
            !code.empty() && code.size() <= 9 &&
            std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
        const long value = digits ? LevelValue(code) : 0;
        if (value > 0 && taken.insert(value).second) values[i] = value;
    }
    // Worked out only after the first loop has seen all codes, so a number given out here cannot
    // meet a numeric code further down the list.
    long next = taken.empty() ? 1 : *taken.rbegin() + 1;
    std::vector<std::string> levels;
    for (const long value : values)
        levels.push_back(std::to_string(value > 0 ? value : next++));
    return levels;
}

void CKwbbTree::RunExchange(int mode) {
    CBbUploadDlg dialog(mode, Database(), m_type, this);
    dialog.exec();
    // After loading, the tree is read again whatever way the dialog was closed. The refresh
    // command keeps the selection and is open to every operator.
    if (mode == 1) RunCommand(res::kCmdRefreshView);
}
