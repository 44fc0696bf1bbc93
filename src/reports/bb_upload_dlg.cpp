/*
 * Runs one dialog in two directions, chosen by its mode. When exporting (mode 0) the tree shows
 * the year file, opening a table there adds it to the list, and confirming writes the listed
 * tables to the chosen file. When loading (mode 1) the flow is reversed: choosing a file fills the
 * temporary database, the list and the unit name, and the tree is rebuilt from these to show where
 * the tables would land. A load therefore needs a file opened first. Selections in tree and list
 * follow each other in both modes.
 */
#include "reports/bb_upload_dlg.h"

#include <QDir>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "core/root_app.h"
#include "core/store_refusal.h"
#include "core/sys_cs_row.h"
#include "core/typed_value.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "reports/bb_local_path.h"
#include "res/command_ids.h"
#include "res/list_ids.h"
#include "res/report_group_ids.h"
#include "res/report_ids.h"
#include "ui/kw_edit.h"
#include "ui/kw_wait_wnd.h"
#include "ui/list_commands.h"

namespace {

constexpr int kUnitGroup = 9010;
// Items 0 and 1 of the same group are taken as well: the last file path is stored under the mode
// number, 0 for export and 1 for load. A new setting must stay clear of all three.
constexpr int kUnitItem = 2;
constexpr const char* kExtension = "bbdata";
constexpr int kReportingNumberBytes = 20;  // bbInfo7.srptNo

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Blank text has to leave here, since the subtraction below needs a real first and last
    // position. For "  12 " these are 2 and 3, which gives two characters.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

CDaoDatabase* Settings() {
    CRootApp* app = CRootApp::Instance();
    return app ? app->GetSettingsDatabase() : nullptr;
}

// A missing row, a missing settings database and a stored empty value all come back as an empty
// string, so callers treat empty as "use the default".
std::string SettingText(int item) {
    CSysCsRow row;
    CDaoDatabase* settings = Settings();
    if (settings && CSysCsRow(settings).Read(kUnitGroup, item, row) > 0) return row.CsVal;
    return {};
}

void StoreSetting(int item, const char* name, const std::string& value) {
    if (CDaoDatabase* settings = Settings()) {
        CSysCsRow row;
        row.Set(kUnitGroup, item, name, value);
        CSysCsRow(settings).Replace(row, settings);
    }
}

// The editor over a list cell: Enter or leaving it takes the text, Esc drops it; either ends it.
// Enter and Esc stay here, so they never reach the dialog's buttons.
class CellEdit : public QLineEdit {
  public:
    CellEdit(const QString& text, QWidget* parent, std::function<void(const QString&)> take)
        : QLineEdit(text, parent), m_take(std::move(take)) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Escape) {
            End(event->key() != Qt::Key_Escape);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        End(true);
    }

  private:
    void End(bool take) {
        if (!m_take) return;
        // The handler is taken out before hide(), because hiding the focused editor raises
        // focusOutEvent, which calls End(true) again. With m_take already empty that inner call
        // returns at once; otherwise Esc would still store the text. deleteLater() keeps the
        // object alive until the running event handler has returned, so text() can still be read
        // below.
        const auto handler = std::exchange(m_take, nullptr);
        hide();
        deleteLater();
        if (take) handler(text());
    }

    std::function<void(const QString&)> m_take;
};

}  // namespace

// ---- The list.

CBbUploadList::CBbUploadList(CBbUploadDlg& owner, QWidget* parent) : CKwListCtrl(parent), m_owner(owner) {}

// Rows come from the tree or from a data file, so creating, copying and pasting them by command is
// refused here.
bool CBbUploadList::IsCommandAllowed(int id) const {
    switch (id) {
        case res::kCmdNew:
        case res::kCmdCopy:
        case res::kCmdCut:
        case res::kCmdPaste:
        case res::kCmdSelectAll:
            return false;
        default:
            return true;
    }
}

void CBbUploadList::AdjustContextMenu(QMenu& popup) {
    // actions() hands out a copy of the list, so removing and deleting entries does not disturb
    // the loop.
    for (QAction* action : popup.actions()) {
        const int id = ui::MenuCommandId(*action);
        if (id == res::kCmdCut || id == res::kCmdCopy || id == res::kCmdPaste || id == res::kCmdSelectAll ||
            id == res::kCmdNew || id == res::kCmdOpen) {
            popup.removeAction(action);
            delete action;
        } else if (id == res::kCmdModify) {
            action->setText(QStringLiteral("编辑上报表号(&M)\tCtrl+M"));
        }
    }
}

// The column order 0, 1, 2 matches the fields of BbUploadRow and the order in which SetRows and
// AddRow write them. The reporting number comes back as typed, with any surrounding blanks.
std::vector<BbUploadRow> CBbUploadList::Rows() const {
    std::vector<BbUploadRow> rows;
    for (int i = 0; i < GetItemCount(); ++i)
        rows.push_back({GetItemText(i, 0), GetItemText(i, 1), GetItemText(i, 2)});
    return rows;
}

void CBbUploadList::SetRows(const std::vector<BbUploadRow>& rows) {
    DeleteAllItems();
    for (const BbUploadRow& row : rows) {
        // When loading, the reporting number is the target key, and a row that fails the check
        // gets mark 1 instead of 0. Export rows get 0 without a check.
        const bool loadable =
            m_owner.Mode() == 0 || CheckUploadRow(row.key, Trim(row.reportingNo), m_owner.YearDatabase());
        CKwListCtrl::AddRow({row.reportingNo, row.key, row.name}, loadable ? 0 : 1);
    }
}

// Duplicates are found by the table's own key, not by the reporting number, which may have been
// edited. A table already listed is just selected and still counts as success; false means that no
// export row could be made.
bool CBbUploadList::AddRow(int number, const std::string& subNo) {
    BbUploadRow row;
    if (!MakeExportRow(number, subNo, m_owner.YearDatabase(), row)) return false;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (GetItemText(i, 1) == row.key) {
            SelectItem(i);
            return true;
        }
    }
    SelectItem(CKwListCtrl::AddRow({row.reportingNo, row.key, row.name}, 0));
    return true;
}

// False leaves the cell as it was. Empty text is accepted and clears the number.
bool CBbUploadList::SetReportingNumber(int row, const std::string& typed) {
    const std::string text = Trim(typed);
    if (!text.empty() && !IsValidClassCode(text, -1, '\\')) {
        platform::prompt().message("上报表号中有非法字符！", platform::Icon::Stop);
        return false;
    }
    // The limit counts GBK bytes of the trimmed text, not characters: 20 digits pass, 21 are
    // refused.
    if (platform::gbkLength(text) > kReportingNumberBytes) {
        platform::prompt().message(TooLongText("上报表号", kReportingNumberBytes), platform::Icon::Stop);
        return false;
    }
    if (text == Trim(GetItemText(row, 0))) return true;
    SetItemText(row, 0, typed);
    // In a load both the row marks and the tree depend on the target key, so both are rebuilt.
    // Rows() copies the cells before SetRows empties the list. The row is selected last, so that
    // the selection handler finds the new tree.
    if (m_owner.Mode() == 1) {
        SetRows(Rows());
        m_owner.Tree().FillTree();
        SelectItem(row);
    }
    return true;
}

void CBbUploadList::ModifyItem() {
    const int row = GetFirstSelected();
    if (row < 0) return;
    QAbstractItemView& view = CurrentView();
    const QModelIndex cell = view.model()->index(row, 0);
    // Scrolling comes before visualRect() is asked, as that rectangle depends on the scroll
    // position.
    view.scrollTo(cell);
    auto* editor =
        new CellEdit(QString::fromStdString(GetItemText(row, 0)), view.viewport(),
                     [this, row](const QString& typed) { SetReportingNumber(row, typed.toStdString()); });
    editor->setGeometry(view.visualRect(cell));
    // A reporting number is digits and backslashes, one byte each: the column's width in characters.
    editor->setMaxLength(kReportingNumberBytes);
    editor->selectAll();
    editor->show();
    editor->setFocus();
}

// Removes the first selected row only, then selects the row that moved into its place, or the new
// last one: deleting index 2 of three rows selects min(2, 1) = 1.
void CBbUploadList::DeleteItems() {
    const int row = GetFirstSelected();
    if (row < 0) return;
    DeleteItem(row);
    if (m_owner.Mode() == 1) m_owner.Tree().FillTree();
    if (GetItemCount() > 0) SelectItem(std::min(row, GetItemCount() - 1));
}

// ---- The tree.

CBbExChangeTree::CBbExChangeTree(CBbDataType& type, CBbUploadDlg& owner, QWidget* parent, CDaoDatabase* db)
    : CKwbbTree(type, parent, db), m_owner(owner) {
    // Only what the exchange needs: add the table (export), refresh, help, calculator.
    QMenu& menu = ContextMenu();
    for (QAction* action : menu.actions()) {
        const int id = ui::MenuCommandId(*action);
        // The owner's mode is read during construction, so the dialog must have set it before it
        // creates the tree.
        const bool keep = (id == res::kCmdOpen && owner.Mode() == 0) || id == res::kCmdRefreshView ||
                          id == res::kCmdHelp || id == res::kCmdCalculator;
        if (!keep) {
            menu.removeAction(action);
            delete action;
        } else if (id == res::kCmdOpen) {
            action->setText(QStringLiteral("此表导出(&o)\tCtrl+O"));
        }
    }
}

bool CBbExChangeTree::IsCommandEnabled(int id) const {
    return IsCommandAllowed(id) && (id != res::kCmdOpen || !selectedItems().isEmpty());
}

bool CBbExChangeTree::IsCommandAllowed(int id) const {
    // These three are answered before the operator check, so they stay available to operator 101,
    // who is refused everything else.
    if (id == res::kCmdCalculator || id == res::kCmdRefreshView || id == res::kCmdHelp) return true;
    CRootApp* app = CRootApp::Instance();
    if (app && app->GetDataFile().GetOperatorCode() == "101") return false;
    switch (id) {
        case res::kCmdNew:
        case res::kCmdDelete:
        case res::kCmdCopy:
        case res::kCmdCut:
        case res::kCmdPaste:
            return false;
        case res::kCmdOpen:
        case res::kCmdModify: {
            ReportKeyPath path;
            return m_owner.Mode() == 0 && GetSelectedPath(path) > 0;
        }
        default:
            return true;
    }
}

void CBbExChangeTree::OpenItem() {
    ReportKeyPath path;
    if (m_owner.Mode() != 0 || GetSelectedPath(path) <= 0) return;
    int number = -1;
    std::string subNo;
    JoinReportKey(path, number, subNo);
    m_owner.List().AddRow(number, subNo);
}

void CBbExChangeTree::FillTree() {
    if (m_owner.Mode() == 0) {
        CKwbbTree::FillTree();
        return;
    }
    // Called here for the tree list it fills; the returned pairs are dropped, and Validate works
    // them out again when loading.
    PairForLoading(m_owner.List().Rows(), m_owner.UnitName(), m_owner.YearDatabase(), m_owner.m_treeList);
    clear();
    auto* root = new QTreeWidgetItem(this, QStringList(QStringLiteral("我的报表")));
    std::map<std::pair<int, std::string>, QTreeWidgetItem*> placed;
    std::vector<CBbCatalogItem> items = m_owner.m_treeList;
    // Sorting by report number and then by depth puts each level before the ones below it: 5\1\2,
    // 5, 5\1 becomes 5, 5\1, 5\1\2. The loop below relies on this to find a parent already placed.
    std::ranges::stable_sort(items, [](const CBbCatalogItem& a, const CBbCatalogItem& b) {
        return std::pair(a.nNo, SplitReportKey(a.nNo, a.sSubNo).size()) <
               std::pair(b.nNo, SplitReportKey(b.nNo, b.sSubNo).size());
    });
    for (const CBbCatalogItem& item : items) {
        // For sub-number "1\2" the parent is "1" and the label "2". For "1" the parent is empty,
        // which is the key of the report itself.
        const std::size_t slash = item.sSubNo.rfind('\\');
        const std::string parent =
            item.sSubNo.empty() || slash == std::string::npos ? std::string() : item.sSubNo.substr(0, slash);
        QTreeWidgetItem* above = root;
        if (!item.sSubNo.empty()) {
            const auto found = placed.find({item.nNo, parent});
            // An item whose parent was not placed is left out, and with it whatever hangs below
            // it.
            if (found == placed.end()) continue;
            above = found->second;
        }
        const std::string label = item.sSubNo.empty()
                                      ? std::to_string(item.nNo)
                                      : item.sSubNo.substr(slash == std::string::npos ? 0 : slash + 1);
        auto* node =
            new QTreeWidgetItem(above, QStringList(QString::fromStdString("(" + label + ")" + item.sNa)));
        placed[{item.nNo, item.sSubNo}] = node;
    }
    expandAll();
}

// ---- The dialog.

CBbUploadDlg::CBbUploadDlg(int mode, CDaoDatabase* db, CBbDataType& type, QWidget* parent)
    : CKwDlg(res::kDlgUpload, parent), m_nMode(mode == 0 ? 0 : 1), m_pDb(db) {
    setWindowTitle(QString::fromUtf8(m_nMode == 0 ? "导出报表" : "载入报表"));
    auto* layout = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("&K.备份件："), this));
    m_pPath = new QLineEdit(this);
    m_pPath->setReadOnly(true);
    SetControlId(m_pPath, res::kUploadPath);
    fileRow->addWidget(m_pPath, 1);
    fileRow->addWidget(AddButton(res::kUploadBrowse, QStringLiteral("&B")));
    layout->addLayout(fileRow);
    auto* lists = new QHBoxLayout;
    // The tree is created before the list, so its constructor must not use the owner's list.
    // Filling waits for OnInitDialog, when both exist.
    m_pTree = new CBbExChangeTree(type, *this, this, db);
    SetControlId(m_pTree, res::kUploadTree);
    m_pList = new CBbUploadList(*this, this);
    SetControlId(m_pList, res::kUploadList);
    lists->addWidget(m_pTree, 1);
    lists->addWidget(m_pList, 2);
    layout->addLayout(lists, 1);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(new QLabel(QStringLiteral("&R.上报单位："), this));
    m_pUnit = new CKwEdit(this);
    m_pUnit->SetInputMode("MDBSTRING", 40);
    m_pUnit->setMaxLength(40);
    SetControlId(m_pUnit, res::kUploadUnit);
    unitRow->addWidget(m_pUnit, 1);
    unitRow->addWidget(AddButton(res::kIdOk, QString::fromUtf8(m_nMode == 0 ? "&S.导出" : "&S.载入")));
    unitRow->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")));
    layout->addLayout(unitRow);
    // The unit name takes part in the pairing, so typing rebuilds the tree. textEdited stays
    // silent on setText(), which is why SetFile refills the tree itself.
    if (m_nMode == 1) connect(m_pUnit, &QLineEdit::textEdited, this, [this] { m_pTree->FillTree(); });
}

CBbUploadDlg::~CBbUploadDlg() = default;

std::string CBbUploadDlg::UnitName() const {
    return m_pUnit->text().toStdString();
}

void CBbUploadDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    if (m_nMode == 0) {
        // A unit name stored after an earlier export wins over the one in the year file. In a load
        // the name comes from the data file instead.
        std::string unit = SettingText(kUnitItem);
        if (unit.empty())
            if (CRootApp* app = CRootApp::Instance()) unit = app->GetDataFile().GetUnitName();
        m_pUnit->setText(QString::fromStdString(unit));
    }
    m_pList->Init();
    m_pList->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    m_pList->SetColumns({100, 100, 160}, {"上报表号", "原表号", "原表名"});
    // The columns came after the dialog took its size: widen it to show them all.
    m_pList->updateGeometry();
    layout()->activate();
    resize(size().expandedTo(sizeHint()));
    m_pTree->FillTree();
    // Connected after the first fill, so that building the tree does not run the selection
    // handlers.
    connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, &CBbUploadDlg::TreeSelectionChanged);
    if (QItemSelectionModel* rows = m_pList->CurrentView().selectionModel())
        connect(rows, &QItemSelectionModel::selectionChanged, this, &CBbUploadDlg::ListSelectionChanged);
}

void CBbUploadDlg::TreeSelectionChanged() {
    ReportKeyPath path;
    if (m_pTree->GetSelectedPath(path) <= 0) return;
    int number = -1;
    std::string subNo;
    JoinReportKey(path, number, subNo);
    const std::string key = subNo.empty() ? std::to_string(number) : std::to_string(number) + "\\" + subNo;
    // An export row is matched by the table's own key, a load row by its target key. Number 12
    // with sub-number "3\1" is looked up as "12\3\1". Skipping rows already selected keeps the two
    // handlers from calling each other endlessly.
    const int column = m_nMode == 0 ? 1 : 0;
    for (int row = 0; row < m_pList->GetItemCount(); ++row)
        if (m_pList->GetItemText(row, column) == key && !m_pList->IsItemSelected(row))
            m_pList->SelectItem(row);
}

void CBbUploadDlg::ListSelectionChanged() {
    const int row = m_pList->GetFirstSelected();
    if (row < 0) return;
    int number = -1;
    std::string subNo;
    ParseReportKey(m_pList->GetItemText(row, m_nMode == 0 ? 1 : 0), number, subNo);
    ReportKeyPath wanted = SplitReportKey(number, subNo);
    ReportKeyPath selected;
    // Stops when the row yields no path or the tree already stands on it, which also ends the
    // exchange with TreeSelectionChanged.
    if (wanted.empty() || (m_pTree->GetSelectedPath(selected) > 0 && selected == wanted)) return;
    m_pTree->SetKeyPath(wanted);
    m_pTree->SelectReportItem();
}

bool CBbUploadDlg::OnCommand(int id) {
    if (id != res::kUploadBrowse) return CKwDlg::OnCommand(id);
    Browse();
    return true;
}

void CBbUploadDlg::Browse() {
    // The file chosen in this dialog comes first, then the last one stored for this mode, then a
    // name built from the unit name.
    std::string proposal = m_strFile.empty() ? SettingText(m_nMode) : m_strFile;
    // No floppy drive to propose: the account set's folder stands in for its root, as for every
    // drive letter and relative path of the reports.
    if (proposal.empty()) proposal = "A:\\" + UnitName() + "报表数据." + kExtension;
    const std::string base = AccountSetFolder();
    proposal = LocalPath(proposal, base.empty() ? QDir::homePath().toStdString() : base);
    const std::string filter = std::string("报表数据文件 (*.") + kExtension + ")";
    const auto chosen = m_nMode == 0 ? platform::prompt().chooseSaveFile("导出报表", proposal, filter)
                                     : platform::prompt().chooseOpenFile("载入报表", proposal, filter);
    if (!chosen) return;
    SetFile(*chosen);
}

void CBbUploadDlg::SetFile(const std::string& path) {
    m_strFile = path;
    m_pPath->setText(QString::fromStdString(path));
    // A load opens the file at once, leaving its tables in m_temp for Validate. Unit name and rows
    // must be set before FillTree, which pairs from both.
    if (m_nMode == 1) {
        CKwWaitWnd wait;
        std::vector<BbUploadRow> rows;
        std::string unit;
        const bool opened = OpenDataFile(path, m_temp, rows, unit);
        wait.Hide();
        if (opened) {
            m_pUnit->setText(QString::fromStdString(unit));
            m_pList->SetRows(rows);
        }
        m_pTree->FillTree();
    }
    StoreSetting(m_nMode, "报表数据文件", path);
}

bool CBbUploadDlg::Validate() {
    if (m_strFile.empty()) {
        platform::prompt().message("未指定备份件！", platform::Icon::Stop);
        return false;
    }
    CKwWaitWnd wait;
    if (m_nMode == 0) {
        // The unit name is remembered only after a successful export.
        if (ExportReports(m_pList->Rows(), UnitName(), m_pDb, m_strFile))
            StoreSetting(kUnitItem, "上报表单位名称", UnitName());
    } else if (!m_temp.IsOpen()) {
        wait.Hide();
        platform::prompt().message("未未打开指定备份件！", platform::Icon::Stop);
    } else {
        // Paired afresh from the list and unit name as they stand now, so the latest edits count.
        const auto pairs = PairForLoading(m_pList->Rows(), UnitName(), m_pDb, m_treeList);
        LoadReports(pairs, m_pDb, m_temp.Database());
    }
    // The dialog stays open for further exports or loads.
    return false;
}

// Accepting and rejecting a dialog both end here, so the temporary database is deleted however the
// dialog is closed.
void CBbUploadDlg::done(int result) {
    m_temp.Delete();
    CKwDlg::done(result);
}
