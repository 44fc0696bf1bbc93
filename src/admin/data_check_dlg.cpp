/*
 * Runs the data-relationship check from a window: a list of topics, a small dialog to add or
 * change one, and the main dialog that evaluates them for a chosen month. The main dialog holds
 * two parallel vectors, m_numbers and m_states, with one entry per list row. RunCheck writes new
 * states into them, and Fill rebuilds both from the stored topics, carrying each state over by
 * topic number. Adding, changing, deleting and pasting all go through the functions of
 * data_check.h and then call Fill, so row numbers and vector indexes keep matching.
 */
#include "admin/data_check_dlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "admin/data_check_marks_dlg.h"
#include "admin/list_menu.h"
#include "admin/var_table_dlg.h"
#include "core/month_calendar.h"
#include "core/root_app.h"
#include "core/sys_cs_row.h"
#include "core/var_table.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/admin_ids.h"
#include "res/command_ids.h"
#include "res/ui_ids.h"
#include "shell/info_box.h"
#include "ui/kw_edit.h"
#include "ui/kw_wait_wnd.h"
#include "ui/list_clipboard.h"
#include "ui/list_commands.h"

namespace {

constexpr int kTopicGroup = res::kCsDataCheckTopics;

// Without a running application object the answer is no, so commands that need a permission stay
// unavailable.
bool Holds(std::string_view code) {
    const CRootApp* app = CRootApp::Instance();
    return app && app->HasPermission(code);
}

void ShowFailure(const platform::SqlError& error) {
    platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
}

constexpr int kFormulaShown = 100;  // characters of a formula the topic dialog shows at once

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// ---- One topic.

CDataCheckTopicDlg::CDataCheckTopicDlg(CDaoDatabase* db, bool isNew, int number, QWidget* parent)
    : CKwPlaceDlg(res::kDlgDataCheckTopic, parent),
      db_(db),
      new_(isNew),
      oldNumber_(number),
      number_(number),
      numberEdit_(new CKwEdit(this)),
      topicEdit_(new CKwEdit(this)),
      formulaEdit_(new CKwEdit(this)) {
    SetControlId(numberEdit_, res::kTopicNumber);
    SetControlId(topicEdit_, res::kTopicText);
    SetControlId(formulaEdit_, res::kTopicFormula);
    auto* layout = new QGridLayout(this);
    // One letter per field, each taking the caret to its own edit.
    const struct {
        const char* caption;
        CKwEdit* edit;
    } fields[] = {{"&N.序号：", numberEdit_}, {"&T.主题：", topicEdit_}, {"&F.公式：", formulaEdit_}};
    for (int row = 0; row < static_cast<int>(std::size(fields)); ++row) {
        auto* label = new QLabel(QString::fromUtf8(fields[row].caption), this);
        label->setBuddy(fields[row].edit);
        layout->addWidget(label, row, 0);
        layout->addWidget(fields[row].edit, row, 1);
    }
    // A formula is read whole before it is saved: room for a hundred characters of it.
    constexpr int kFrameAndMargins = 16;
    formulaEdit_->setMinimumWidth(
        formulaEdit_->fontMetrics().horizontalAdvance(QString(kFormulaShown, QLatin1Char('0'))) +
        kFrameAndMargins);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, 3, 1);
}

void CDataCheckTopicDlg::OnInitDialog() {
    numberEdit_->SetInputMode("STRING DIGIT");
    numberEdit_->setMaxLength(4);
    topicEdit_->SetInputMode("MDBSTRING");
    topicEdit_->setMaxLength(200);
    formulaEdit_->SetInputMode("MDBSTRING");
    formulaEdit_->setMaxLength(200);
    if (new_) {
        setWindowTitle(QStringLiteral("新增数据关系检测主题"));
        // Only a proposal, replacing the number given to the constructor. Another operator may
        // take it while the dialog is open, so SaveCheckTopic tests it again when the topic is
        // stored.
        number_ = NextTopicNumber(db_);
    } else {
        setWindowTitle(QStringLiteral("修改数据关系检测主题"));
        CSysCsRow row;
        // The topic is read from the file by its number instead of being taken from the list, so
        // the dialog starts from what is stored now.
        if (CSysCsRow().Read(kTopicGroup, oldNumber_, row, db_) < 1) {
            platform::prompt().message("无此主题！", platform::Icon::Stop);
            // Closed once the modal run has begun.
            QMetaObject::invokeMethod(
                this, [this] { reject(); }, Qt::QueuedConnection);
        }
        topic_ = row.CsNa;
        formula_ = row.CsVal;
        // The row as first read, kept beside the edited values. Validate passes it to
        // SaveCheckTopic, which refuses the change if the stored row no longer equals it.
        loaded_ = row;
    }
    // Nothing above moves the members into the edit fields, so they must hold their values before
    // the base class takes over.
    CKwPlaceDlg::OnInitDialog();
}

void CDataCheckTopicDlg::DoDataExchange(bool save) {
    if (save) {
        // The field takes at most four characters, so the conversion cannot overflow.
        number_ = std::atoi(numberEdit_->text().toStdString().c_str());
        topic_ = topicEdit_->text().toStdString();
        formula_ = formulaEdit_->text().toStdString();
        return;
    }
    numberEdit_->setText(QString::number(number_));
    topicEdit_->setText(Q(topic_));
    formulaEdit_->setText(Q(formula_));
}

// The topic is stored here, as part of validation, so that a refusal or a failed write leaves the
// dialog open with the typed text. True is returned only once the topic is in the file.
bool CDataCheckTopicDlg::Validate() {
    CSysCsRow row;
    row.Set(kTopicGroup, number_, topic_, formula_);
    std::string refusal;
    try {
        // A new topic passes no loaded row, which makes SaveCheckTopic skip the comparison and the
        // delete of an old row.
        if (SaveCheckTopic(db_, new_ ? nullptr : &loaded_, row, refusal)) return true;
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
        return false;
    }
    platform::prompt().message(refusal, platform::Icon::Stop);
    // A number that is already taken is corrected in this field.
    numberEdit_->setFocus();
    return false;
}

// ---- The list.

CDataCheckList::CDataCheckList(CDataCheckDlg& dialog, CDaoDatabase* db, QWidget* parent)
    : CKwSetupList(db, {.icons = {703, 702, 700, 701}, .clipboardFormat = res::kTopicClipboardFormat},
                   parent),
      dialog_(dialog) {}

// Reads the topics again and gives each the state its number had before, whatever row it stood in.
// With numbers {4, 7} and states {2, 3}, deleting topic 4 leaves topic 7 with state 3, and a new
// topic 8 starts at 0, not yet checked.
void CDataCheckList::Fill(bool restoreSelection) {
    Strings selected;
    // Has to come before the rows are deleted, as the selection goes with them.
    if (restoreSelection) GetSelectedItems(selected);
    DeleteAllItems();
    std::vector<int> states;
    std::vector<int> numbers;
    for (const CSysCsRow& row : ReadCheckTopics(db_)) {
        const auto old = std::ranges::find(dialog_.m_numbers, row.CsN);
        const int state = old == dialog_.m_numbers.end()
                              ? 0
                              : dialog_.m_states[static_cast<std::size_t>(old - dialog_.m_numbers.begin())];
        SayState(AddRow({std::to_string(row.CsN), row.CsNa, row.CsVal}, state), state);
        states.push_back(state);
        numbers.push_back(row.CsN);
    }
    // Replaced only after the loop, because the lookup above reads the old numbers and states for
    // every row.
    dialog_.m_states = std::move(states);
    dialog_.m_numbers = std::move(numbers);
    if (restoreSelection) SelectItems(selected);
}

// The icon's verdict in words too: the row's tip, and what a screen reader says of it.
void CDataCheckList::SayState(int row, int state) {
    auto* items = findChild<QStandardItemModel*>();
    QStandardItem* first = items ? items->item(row, 0) : nullptr;
    // Without a model or an item the row simply goes without a tip; its icon still shows the
    // state.
    if (!first) return;
    const QString text = QString::fromUtf8(CheckStateText(state));
    first->setToolTip(text);
    first->setData(text, Qt::AccessibleDescriptionRole);
}

namespace {

// A printed list shows no icons: the state has a column of its own after the number, wide enough for
// its longest word.
constexpr int kPrintedStateColumn = 1;
constexpr int kPrintedStateWidth = 80;

// Turns a printed column into the list's own by leaving out the state column: 0 stays 0, 2 becomes
// 1 and 3 becomes 2. Both callers deal with printed column 1 before they get here.
int ListColumn(int printed) {
    return printed < kPrintedStateColumn ? printed : printed - 1;
}

}  // namespace

// Describes the extra state column itself and passes other indexes to the base class, shifted, so
// the base class's answer for an index beyond its columns still reaches the caller.
bool CDataCheckList::GetPrintColumn(int index, ListPrintColumn& column) const {
    if (index != kPrintedStateColumn) return CKwSetupList::GetPrintColumn(ListColumn(index), column);
    column.width = kPrintedStateWidth;
    column.heading = "状态";
    column.format = 0;
    return true;
}

std::string CDataCheckList::GetPrintItemText(int item, int column) const {
    if (column != kPrintedStateColumn) return CKwSetupList::GetPrintItemText(item, ListColumn(column));
    // The state comes from the dialog's vector and not from the list, so the row is checked
    // against that vector's size.
    if (item < 0 || item >= static_cast<int>(dialog_.m_states.size())) return {};
    return CheckStateText(dialog_.m_states[static_cast<std::size_t>(item)]);
}

// Finds the row by topic number, which is also its index in m_numbers, so the list must have been
// filled since the topic was stored. An unknown number leaves the selection as it is.
void CDataCheckList::SelectTopic(int number) {
    const auto found = std::ranges::find(dialog_.m_numbers, number);
    if (found == dialog_.m_numbers.end()) return;
    ClearSelection();
    SelectItem(static_cast<int>(found - dialog_.m_numbers.begin()));
}

void CDataCheckList::AdjustContextMenu(QMenu& popup) {
    CKwSetupList::AdjustContextMenu(popup);
    // Opening a topic runs the check here, so the menu says so; the topic dialog is reached by the
    // modify command.
    admin::RenameMenuCommand(popup, res::kCmdOpen, "检测");
}

bool CDataCheckList::IsCommandAllowed(int id) const {
    switch (id) {
        case res::kCmdNew:
            return Holds("0004");
        case res::kCmdOpen:
            // No selection is asked for, because RunCheck takes all topics when none is selected.
            return Holds("0003");
        case res::kCmdModify:
        case res::kCmdDelete:
            // Both commands act on the first selected row alone, so they are offered only when
            // exactly one is selected.
            return GetSelectedCount() == 1 && Holds("0004");
        case res::kCmdCut:
            return false;
        default:
            return true;
    }
}

void CDataCheckList::NewItem() {
    // Offers another empty topic after each one stored, with a fresh number, until the operator
    // cancels.
    for (;;) {
        CDataCheckTopicDlg topic(db_, true, 0, window());
        if (topic.exec() != QDialog::Accepted) break;
        Fill(false);
        SelectTopic(topic.Number());
    }
    CurrentView().setFocus();
}

void CDataCheckList::OpenItem() {
    dialog_.RunCheck();
}

void CDataCheckList::ModifyItem() {
    const int row = GetFirstSelected();
    if (row < 0) return;
    CDataCheckTopicDlg topic(db_, false, dialog_.m_numbers[static_cast<std::size_t>(row)], window());
    if (topic.exec() != QDialog::Accepted) return;
    Fill(false);
    // The number may have been changed, and the topic's place in the list with it, so it is found
    // again by its new number and not by the old row.
    SelectTopic(topic.Number());
    CurrentView().setFocus();
}

void CDataCheckList::DeleteItems() {
    const int row = GetFirstSelected();
    if (row < 0 || !platform::prompt().ask("真的以删除此主题吗？")) return;
    CSysCsRow shown;
    // Built from the texts on screen, so DeleteCheckTopic compares the stored topic with what the
    // operator saw when agreeing to the delete.
    shown.Set(kTopicGroup, dialog_.m_numbers[static_cast<std::size_t>(row)], GetItemText(row, 1),
              GetItemText(row, 2));
    std::string refusal;
    try {
        if (!DeleteCheckTopic(db_, shown, refusal)) platform::prompt().message(refusal, platform::Icon::Stop);
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
        return;
    }
    // Also reached after a refusal, so the list then shows what another operator stored. A
    // database error returns before it.
    Fill(false);
    const int count = GetItemCount();
    // Selects the topic that moved up into the deleted row, or the last one: deleting row 4 of
    // rows 0 to 4 leaves four rows and selects row 3.
    if (count > 0) SelectItem(std::min(row, count - 1));
}

void CDataCheckList::OnEditCopy() {
    std::vector<CSysCsRow> chosen;
    for (int row : GetSelectedIndexes()) {
        CSysCsRow topic;
        // The number is set to 0 because TopicClipboardItems does not write it.
        topic.Set(kTopicGroup, 0, GetItemText(row, 1), GetItemText(row, 2));
        chosen.push_back(topic);
    }
    ui::WriteClipboardItems(GetClipboardFormat(), false, GetDatabaseName(), TopicClipboardItems(chosen));
}

void CDataCheckList::Paste() {
    const auto items = ui::ReadClipboardItems(GetClipboardFormat());
    // A clipboard without items in the topics' own format changes nothing.
    if (!items || items->items.empty()) return;
    std::vector<int> numbers;
    try {
        numbers = PasteTopics(db_, items->items);
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
        return;
    }
    Fill(false);
    ClearSelection();
    Strings texts;
    // Rows are selected by the text of their first column, the topic number, so the new numbers
    // are turned into text.
    for (int number : numbers)
        texts.push_back(std::to_string(number));
    SelectItems(texts);
}

// ---- The dialog.

CDataCheckDlg::CDataCheckDlg(CDaoDatabase* db, int year, QWidget* parent)
    : CKwDlg(res::kDlgDataCheck, parent),
      db_(db),
      year_(year),
      list_(new CDataCheckList(*this, db, this)),
      months_(new QComboBox(this)),
      ok_(AddButton(res::kIdOk, QStringLiteral("&S.检测"))),
      cancel_(AddButton(res::kIdCancel, QStringLiteral("&X.取消"))),
      variables_(AddButton(res::kDataCheckVariables, QStringLiteral("&V.变量表"))),
      marks_(AddButton(res::kDataCheckMarks, QStringLiteral("&M.单据标记"))) {
    setWindowTitle(QStringLiteral("数据关系检测..."));
    SetControlId(list_, res::kDataCheckList);
    SetControlId(months_, res::kDataCheckMonth);
    auto* layout = new QGridLayout(this);
    layout->addWidget(list_, 0, 0, 1, 6);
    layout->addWidget(new QLabel(QStringLiteral("月份："), this), 1, 0);
    layout->addWidget(months_, 1, 1);
    layout->addWidget(variables_, 1, 2);
    layout->addWidget(marks_, 1, 3);
    layout->addWidget(ok_, 1, 4);
    layout->addWidget(cancel_, 1, 5);
}

void CDataCheckDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // The clock's month while it is open in this year file, else the books' open month.
    int month = QDate::currentDate().month();
    try {
        EnsureCheckVariables(db_);
        month =
            ProposedStepMonth(db_, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString());
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
    }
    list_->Init();
    list_->AddExtendedStyle(0x21);
    list_->SetColumns({60, 250, 400}, {"序号", "主题", "公式"});
    list_->Fill(false);
    months_->clear();
    // This month hides the outer one, which keeps the proposed month for the selection after the
    // loop.
    for (int month = 1; month <= 12; ++month) {
        char text[16];
        // Pads the number to three characters, so "1" and "12" take the same width before "月".
        std::snprintf(text, sizeof text, "%-3d月", month);
        months_->addItem(QString::fromUtf8(text));
    }
    // Entries count from 0, so January is index 0; RunCheck adds the 1 back.
    months_->setCurrentIndex(month - 1);
}

bool CDataCheckDlg::OnCommand(int id) {
    if (id == res::kDataCheckMarks) {
        OnSourceMarks();
        return true;
    }
    if (id != res::kDataCheckVariables) return CKwDlg::OnCommand(id);
    OnVariables();
    return true;
}

void CDataCheckDlg::OnSourceMarks() {
    std::optional<SourceMarkAudit> audit = AuditSourceMarks(*db_);
    // Without an audit result there is nothing to show, and the marks dialog is not opened.
    if (!audit) return;
    CDataCheckMarksDlg marks(db_, std::move(*audit), this);
    marks.exec();
}

void CDataCheckDlg::OnVariables() {
    CKwVarTable stored;
    stored.Load(db_);
    // OK writes the table over the rows as loaded; a refusal keeps the dialog open with the edits.
    RunSavingVarTableDialog(stored, db_->name(), this, [this, &stored](const CKwVarTable& edited) {
        if (edited == stored) return;
        CKwVarTable table = edited;
        // The edited table takes the module and table number of the loaded one, so it is written
        // back under the same key whatever the dialog returned.
        table.nSoft = stored.nSoft;
        table.nNo = stored.nNo;
        // Receives the rows as loaded along with the new ones, as the basis the edits were made
        // on.
        table.SaveOver(db_, stored);
    });
}

// The OK button means "check" here: the run happens during validation, and the answer is always
// false so that the window stays open with the results.
bool CDataCheckDlg::Validate() {
    RunCheck();
    return false;
}

void CDataCheckDlg::EnableControls(bool on) {
    for (QWidget* control : std::initializer_list<QWidget*>{ok_, cancel_, variables_, marks_, list_, months_})
        control->setEnabled(on);
}

// Checks the selected topics, or all of them when none is selected, for the chosen month. Texts
// and formulas come from the list as shown. `rows`, `formulas`, `topics`, `states` and `missing`
// share one index, and rows[i] leads back to the list row.
void CDataCheckDlg::RunCheck() {
    const int month = months_->currentIndex() + 1;
    // A month box without a selection has index -1, which gives 0 here.
    if (month < 1) {
        platform::prompt().message("未选择月份！", platform::Icon::Stop);
        months_->setFocus();
        return;
    }
    std::vector<int> rows = list_->GetSelectedIndexes();
    if (rows.empty())
        for (int row = 0; row < list_->GetItemCount(); ++row)
            rows.push_back(row);
    std::vector<std::string> formulas;
    std::vector<std::string> topics;
    for (int row : rows) {
        formulas.push_back(list_->GetItemText(row, 2));
        topics.push_back("主题" + list_->GetItemText(row, 0) + "（" + list_->GetItemText(row, 1) + "）");
    }
    // Keeps the operator from starting a second run or changing the list while row numbers are
    // held; each way out below must switch the controls on again.
    EnableControls(false);
    std::vector<DataCheckState> states;
    std::vector<bool> missing;
    std::vector<std::string> lines;
    try {
        // Lives only inside the try block, so the wait window object is gone before a failure
        // message or the result lines appear.
        CKwWaitWnd wait;
        states = EvaluateDataChecks(db_, year_, month, formulas);
        lines = MissingTopicCodes(db_, topics, formulas, missing);
    } catch (const platform::SqlError& error) {
        // The results so far are in local variables only, so after a failure the rows keep the
        // states of the last complete run.
        EnableControls(true);
        ShowFailure(error);
        return;
    }
    // A topic that names a code the year file no longer has proves nothing, whatever its value.
    for (std::size_t i = 0; i < rows.size(); ++i)
        m_states[static_cast<std::size_t>(rows[i])] =
            i < missing.size() && missing[i] ? kCheckError : states[i];
    ShowInfoLines(lines);
    EnableControls(true);
    // Shows the new states by rebuilding the list: Fill finds them again by topic number and drops
    // those of topics deleted meanwhile. The selection is restored, so the next run covers the
    // same topics.
    list_->Fill(true);
}
