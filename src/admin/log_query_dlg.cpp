/*
 * Lets the user narrow the logged work periods by date, computer, operator and operation, and pick
 * one. The filter strings live in the task list and not in the dialog: the constructor puts the
 * caller's values there, OnInitDialog sets the boxes from them, and OnCloseUp writes a changed
 * choice back and refreshes the list. Tasks are filtered in two steps, first by time and computer,
 * then by a cached set of tasks found through their entries. Validate leaves the chosen task's
 * number in the list's m_task.
 */
#include "admin/log_query_dlg.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "admin/log_text.h"
#include "core/data_type.h"
#include "core/dates.h"
#include "core/root_app.h"
#include "platform/prompt.h"
#include "res/admin_ids.h"
#include "res/command_ids.h"

namespace {

constexpr int kIconLog = 130;
constexpr int kOpLogCleared = 11;

CDaoDatabase* LogDb() {
    return CRootApp::Instance() ? CRootApp::Instance()->GetLogDatabase() : nullptr;
}

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

// substr throws when the start lies beyond the end; here a short time such as "2024" simply gives
// an empty month.
std::string Cut(const std::string& text, std::size_t from, std::size_t count = std::string::npos) {
    return from < text.size() ? text.substr(from, count) : std::string();
}

}  // namespace

CLogTaskList::CLogTaskList(CLogQueryDlg& dialog, QWidget* parent) : CKwListCtrl(parent), dialog_(dialog) {}

// Rebuilds the rows and keeps the selection, which is remembered by the task number in column 0
// because row positions can shift. Without a log database the list stays empty, and the early
// return leaves m_bEntryCondChanged as it was.
void CLogTaskList::Refresh() {
    Strings selected;
    for (const int item : GetSelectedIndexes())
        selected.push_back(GetItemText(item, 0));
    DeleteAllItems();
    CDaoDatabase* db = LogDb();
    if (!db) return;
    std::vector<CKwOpLog> tasks;
    CKwOpLog::ReadTasks(db, LogPeriodCondition(m_sTime, m_sComputer), tasks);
    // The entries are searched only after operator, operation or module changed; a new date or
    // computer reuses m_sTaskSet. While that set has no value, it filters nothing out.
    if (m_bEntryCondChanged) {
        const int module = std::atoi(m_sModule.c_str());
        CKwOpLog::FindTasks(db, LogEntryCondition(m_sOperator, m_sOperation, module), m_sTaskSet);
    }
    for (const CKwOpLog& task : tasks) {
        const std::string number = std::to_string(task.nTask);
        if (m_sTaskSet && !m_sTaskSet->contains(task.nTask)) continue;
        // The stamp is cut by position: "20240305143015" becomes "2024.03.05 14:30:15".
        const std::string& t = task.sT1;
        const std::string start = Cut(t, 0, 4) + "." + Cut(t, 4, 2) + "." + Cut(t, 6, 2) + " " +
                                  Cut(t, 8, 2) + ":" + Cut(t, 10, 2) + ":" + Cut(t, 12, 2);
        AddRow({number, start, task.sComputer, task.sUser}, 0);
    }
    SelectItems(selected);
    setFocus();
    m_bEntryCondChanged = false;
}

void CLogTaskList::AdjustContextMenu(QMenu& popup) {
    // actions() returns a copy of the list, so removing an action doesn't disturb the loop.
    for (QAction* action : popup.actions()) {
        const int id = action->data().toInt();
        if (id == res::kCmdNew || id == res::kCmdModify || id == res::kCmdCut || id == res::kCmdCopy ||
            id == res::kCmdPaste)
            popup.removeAction(action);
    }
}

bool CLogTaskList::IsCommandAllowed(int id) const {
    if (id == res::kCmdOpen) return GetItemCount() == 1;
    if (id == res::kCmdDelete) return GetItemCount() >= 1;
    return true;
}

void CLogTaskList::GetIcons(std::vector<int>& ids) const {
    ids = {kIconLog};
}

// Opening a row goes through the command of the dialog's OK button.
void CLogTaskList::OpenItem() {
    dialog_.OnCommand(res::kIdOk);
}

// Deletes the selected tasks except the application's current one, which is only reported. The
// task numbers are read from the rows before Refresh, since the row indexes may not fit the
// rebuilt list. If nothing was deleted, neither the refresh nor the log entry text is used.
void CLogTaskList::DeleteItems() {
    const std::vector<int> rows = GetSelectedIndexes();
    CDaoDatabase* db = LogDb();
    if (rows.empty() || !db) return;
    const int running = CRootApp::Instance()->GetOpLog().nTask;
    std::string cleared = "清除任务：";
    bool deleted = false;
    bool runningChosen = false;
    for (const int row : rows) {
        const int task = std::atoi(GetItemText(row, 0).c_str());
        if (task == running) {
            runningChosen = true;
            continue;
        }
        CKwOpLog::DeleteTask(db, task);
        cleared += std::to_string(task) + " ";
        deleted = true;
    }
    if (runningChosen) {
        platform::prompt().message("不能删除当前任务！");
        SelectItems({std::to_string(running)});
    }
    if (!deleted) return;
    Refresh();
    // The first selected position is kept, now perhaps with another task in it, unless the list
    // has become too short.
    if (rows.front() < GetItemCount()) SelectItem(rows.front());
    CKwOpLog(kOpLogCleared, cleared);
}

CLogQueryDlg::CLogQueryDlg(const CKwOpLog& task, const std::string& time, const std::string& computer,
                           const std::string& operatorText, const std::string& operation, QWidget* parent)
    : CKwDlg(res::kDlgLogQuery, parent),
      tasks_(new CLogTaskList(*this, this)),
      year_(new QComboBox(this)),
      month_(new QComboBox(this)),
      day_(new QComboBox(this)),
      computer_(new QComboBox(this)),
      operator_(new QComboBox(this)),
      operation_(new QComboBox(this)),
      module_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("操作日志"));
    tasks_->m_task = task;
    tasks_->m_sTime = time;
    tasks_->m_sComputer = computer;
    tasks_->m_sOperator = operatorText;
    tasks_->m_sOperation = operation;
    // An operation text starts with the module times 100 plus the operation's own number: "311"
    // gives module 3, and an empty text gives module 0.
    tasks_->m_sModule = std::to_string(std::atoi(operation.c_str()) / 100);
    const struct {
        QComboBox* box;
        int id;
        const char* label;
    } boxes[] = {
        {year_, res::kLogYear, "年"},
        {month_, res::kLogMonth, "月"},
        {day_, res::kLogDay, "日"},
        {computer_, res::kLogComputer, "机器名:"},
        {operator_, res::kLogOperator, "操 作 员："},
        {operation_, res::kLogOperation, "操作模块："},
        {module_, res::kLogModule, "软件模块："},
    };
    auto* layout = new QGridLayout(this);
    int column = 0;
    for (const auto& b : boxes) {
        SetControlId(b.box, b.id);
        // Labels and boxes take alternate rows, six to a row: the first six use rows 0 and 1, and
        // the seventh starts rows 2 and 3 at column 0.
        layout->addWidget(new QLabel(QString::fromUtf8(b.label), this), column / 6 * 2, column % 6);
        layout->addWidget(b.box, column / 6 * 2 + 1, column % 6);
        ++column;
        QComboBox* box = b.box;
        // activated is emitted only for a choice by the user, so filling or presetting a box in
        // code doesn't call OnCloseUp.
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, box] { OnCloseUp(box); });
    }
    SetControlId(tasks_, res::kLogTasks);
    layout->addWidget(tasks_, 4, 0, 1, 6);
    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("打开(&S)")), 5, 4);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("关闭(&X)")), 5, 5);
}

// An empty text matches the first item, which selects the blank entry where there is one. Without
// a match the box keeps its current item.
void CLogQueryDlg::SelectStarting(QComboBox* box, const std::string& text) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).toStdString().starts_with(text)) {
            box->setCurrentIndex(i);
            return;
        }
}

// The rows must be loaded before the caller's task can be selected among them. The boxes are then
// filled and preset from the list's filter strings, which the preset itself doesn't change, apart
// from what FillDays and FillOperations drop as no longer fitting.
void CLogQueryDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    tasks_->Init();
    tasks_->SetColumns({50, 170, 160, 150}, {"任务号", "开始时间", "机器名", "用户名"});
    tasks_->Refresh();
    tasks_->SelectItems({std::to_string(tasks_->m_task.nTask)});
    const int thisYear = QDate::currentDate().year();
    // In 2024 this offers 2004 to 2033.
    for (int y = thisYear - 20; y <= thisYear + 9; ++y)
        year_->addItem(QString::number(y));
    for (int m = 1; m <= 12; ++m)
        month_->addItem(QString::asprintf("%02d", m));
    SelectStarting(year_, Cut(tasks_->m_sTime, 0, 4));
    SelectStarting(month_, Cut(tasks_->m_sTime, 4, 2));
    FillDays();
    CDaoDatabase* db = LogDb();
    std::vector<std::string> texts;
    operator_->addItem(QString());
    if (db) CKwOpLog::ReadOperatorTexts(db, texts);
    for (const std::string& text : texts)
        operator_->addItem(ToQ(text));
    SelectStarting(operator_, tasks_->m_sOperator);
    texts.clear();
    computer_->addItem(QString());
    if (db) CKwOpLog::ReadComputers(db, texts);
    for (const std::string& text : texts)
        computer_->addItem(ToQ(text));
    SelectStarting(computer_, tasks_->m_sComputer);
    module_->addItem(QStringLiteral("0 公共事务"));
    for (const auto& type : CRootApp::Instance()->GetDataTypes())
        module_->addItem(ToQ(std::to_string(type->GetIndex()) + " " + type->GetLabel()));
    SelectStarting(module_, tasks_->m_sModule);
    FillOperations();
}

// Offers a blank and the days of the month held in m_sTime, so it must run after each change of
// year or month.
void CLogQueryDlg::FillDays() {
    std::string& time = tasks_->m_sTime;
    day_->clear();
    day_->addItem(QString());
    const int days = DaysInMonth(std::atoi(Cut(time, 0, 4).c_str()), std::atoi(Cut(time, 4, 2).c_str()));
    for (int d = 1; d <= days; ++d)
        day_->addItem(QString::asprintf("%02d", d));
    const std::string day = Cut(time, 6, 2);
    // Both sides have two digits, so comparing text compares numbers. With "20240131" changed to
    // February the time is "20240231"; "31" exceeds "29", and "202402" remains with the blank day
    // selected.
    if (!day.empty() && day > QString::asprintf("%02d", days).toStdString()) time = time.substr(0, 6);
    SelectStarting(day_, Cut(time, 6, 2));
}

// Module 0 takes its operations from the application, the others from their data type; an unknown
// module leaves just the blank item.
void CLogQueryDlg::FillOperations() {
    const int module = std::atoi(tasks_->m_sModule.c_str());
    std::vector<int> numbers;
    std::vector<std::string> names;
    CRootApp& app = *CRootApp::Instance();
    if (module == 0) {
        app.GetOperationNames(numbers, names);
    } else if (CKwDataType* type = app.FindDataTypeByIndex(module)) {
        type->GetOperationNames(numbers, names);
    }
    operation_->clear();
    operation_->addItem(QString());
    for (std::size_t i = 0; i < numbers.size() && i < names.size(); ++i)
        operation_->addItem(ToQ(std::to_string(module * 100 + numbers[i]) + " " + names[i]));
    // An operation of another module can't be chosen in the new list, so it is dropped from the
    // filter: "311" doesn't survive a change to module 4.
    if (std::atoi(tasks_->m_sOperation.c_str()) / 100 != module) tasks_->m_sOperation.clear();
    SelectStarting(operation_, tasks_->m_sOperation);
}

// Handles a choice in whichever box sent it. An unchanged value returns early and saves reading
// the log again. Only operator, operation and module set m_bEntryCondChanged, because the date and
// computer don't affect the cached task set.
void CLogQueryDlg::OnCloseUp(QComboBox* box) {
    tasks_->setFocus();
    if (box->currentIndex() < 0) return;
    const std::string text = box->currentText().toStdString();
    CLogTaskList& t = *tasks_;
    if (box == year_) {
        if (Cut(t.m_sTime, 0, 4) == text) return;
        t.m_sTime = text + Cut(t.m_sTime, 4);
        FillDays();
    } else if (box == month_) {
        if (Cut(t.m_sTime, 4, 2) == text) return;
        // The day is carried over as it stands; FillDays then cuts it off if the new month is too
        // short.
        t.m_sTime = Cut(t.m_sTime, 0, 4) + text + Cut(t.m_sTime, 6, 2);
        FillDays();
    } else if (box == day_) {
        if (Cut(t.m_sTime, 6, 2) == text) return;
        t.m_sTime = Cut(t.m_sTime, 0, 6) + text;
    } else if (box == computer_) {
        if (t.m_sComputer == text) return;
        t.m_sComputer = text;
    } else if (box == operator_) {
        if (t.m_sOperator == text) return;
        t.m_sOperator = text;
        t.m_bEntryCondChanged = true;
    } else if (box == operation_) {
        if (t.m_sOperation == text) return;
        t.m_sOperation = text;
        t.m_bEntryCondChanged = true;
    } else if (box == module_) {
        if (t.m_sModule == text) return;
        t.m_sModule = text;
        // This may clear the operation, so it has to come before the refresh that filters by it.
        FillOperations();
        t.m_bEntryCondChanged = true;
    }
    t.Refresh();
}

// Accepts only when exactly one task is selected, and stores its number from column 0; the rest of
// m_task isn't updated here.
bool CLogQueryDlg::Validate() {
    tasks_->setFocus();
    if (tasks_->GetSelectedCount() != 1) return false;
    tasks_->m_task.nTask = std::atoi(tasks_->GetItemText(tasks_->GetFirstSelected(), 0).c_str());
    return true;
}
