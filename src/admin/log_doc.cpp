/*
 * Shows one logged work period as a form, with a row for each log entry and the period's details
 * in the notes. OnFormAttached restores the last filter from the form settings, QueryParameters
 * lets the user choose a period and saves the filter again, and LoadData turns the entries of
 * m_task into rows. ShowTask reaches LoadData without the dialog. The view fills in the note texts
 * from the same m_task, and the two makers at the end supply document and view to the document
 * template.
 */
#include "admin/log_doc.h"

#include <QDate>
#include <cstdio>

#include "admin/log_query_dlg.h"
#include "admin/log_text.h"
#include "core/root_app.h"
#include "platform/prompt.h"
#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "ui/kw_wait_wnd.h"

namespace {

// The order is time, computer, operator, operation and task number; OnFormAttached and
// QueryParameters both depend on it.
constexpr std::size_t kSavedStrings = 5;

// nType is the column code plus 100 for a column shown by default.
constexpr FormColumnSpec kColumns[] = {
    {2, 404, 0, 0, "年/STRING/MID"},
    {3, 202, 0, 0, "月/STRING/MID"},
    {4, 202, 0, 0, "日/STRING/MID"},
    {5, 1010, 0, 0, "年月日/STRING/MID"},
    {6, 505, 0, 0, "月日/STRING/MID"},
    {107, 808, 0, 0, "时分秒/STRING/MID"},
    {8, 505, 0, 0, "时分/STRING/MID"},
    {9, 202, 0, 0, "时/STRING/MID"},
    {10, 202, 0, 0, "分/STRING/MID"},
    {11, 202, 0, 0, "秒/STRING/MID"},
    {120, 1111, 0, 0, "操作员/MDBSTRING/LEFT"},
    {21, 505, 0, 0, "操作模块号/MDBSTRING/MID"},
    {122, 1414, 0, 0, "操作模块/MDBSTRING/LEFT"},
    {123, 5050, 0, 0, "操作内容/MDBSTRING/LEFT"},
};

// The members follow the order of the arguments handed to CFormHeadNote::Set; note is the name by
// which a field is known, words the text it starts with.
struct NoteDef {
    int tail, row, percent, use;
    const char* note;
    const char* words;
};

constexpr NoteDef kNotes[] = {
    {0, 0, 0, 0, "任务号前导", "任务号："},  {0, 0, 8, 1, "任务号", "系统生成"},
    {0, 1, 0, 0, "线程前导", "线程号："},    {0, 1, 8, 1, "线程号", "系统生成"},
    {0, 0, 70, 0, "机器名前导", "机器名："}, {0, 0, 78, 1, "机器名", "系统生成"},
    {0, 1, 70, 0, "用户名前导", "用户名："}, {0, 1, 78, 1, "用户名", "系统生成"},
    {0, 0, 48, 1, "页码", "第 #pp 页"},      {0, 0, 49, 1, "套打页码", "#pp"},
    {0, 1, 35, 1, "操作时间", "系统生成"},   {1, 0, 0, 0, "主体名", "系统生成"},
    {1, 0, 60, 0, "主管前导", "主管："},     {1, 0, 66, 1, "主管名", "系统生成"},
    {1, 0, 80, 1, "制表员前导", "制表："},   {1, 0, 86, 1, "操作员(制表)", ""},
};

// These are the codes of kColumns without the added hundred: type 107 there is code 7 here. A
// column added there stays empty until its code is listed here too.
constexpr int kCellCodes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23};

}  // namespace

void CKwLogDoc::OnFormAttached() {
    // The read-only log has nothing for the info box: it goes away while the log is open.
    if (CKwApp* app = CKwApp::Instance())
        if (CKwMainFrm* frame = app->GetMainFrame()) frame->ShowControlBar(res::kBarInfoBox, false);
    std::vector<std::string>& saved = FormSettings();
    // Settings of any other length are discarded as a whole, since the strings are known only by
    // their position.
    if (saved.size() != kSavedStrings) {
        const QDate today = QDate::currentDate();
        char month[16];
        // In March 2024 this gives "202403" and two blanks, which fill the places of the day.
        std::snprintf(month, sizeof month, "%04d%02d  ", today.year(), today.month());
        saved.assign(kSavedStrings, std::string());
        saved[0] = month;
    }
    m_sTime = saved[0];
    m_sComputer = saved[1];
    m_sOperator = saved[2];
    m_sOperation = saved[3];
    int task = 0;
    // After a reset this string is empty, the scan fails and the task number is left untouched.
    if (std::sscanf(saved[4].c_str(), "%d", &task) == 1) m_task.nTask = task;
}

void CKwLogDoc::DefineDefaultTitle(CFormDef* def) {
    def->sFna = "操作日志";
    def->nOpen = 0;
    def->nTopNum = 1;
}

void CKwLogDoc::DefineDefaultColumns(CFormDef* def) {
    AssignColumns(def, kColumns);
    NormaliseDisplayFlags(def);
}

void CKwLogDoc::DefineDefaultNotes(CFormDef* def) {
    def->notes.assign(std::size(kNotes), CFormHeadNote());
    for (std::size_t i = 0; i < std::size(kNotes); ++i) {
        const NoteDef& n = kNotes[i];
        def->notes[i].Set(n.tail, n.row, n.percent, n.use, 0, n.note, n.words);
    }
}

// Returns false when logging is off, the dialog is cancelled or the chosen task can't be read. The
// filter is stored only after the task was read, so a cancelled query leaves the saved settings
// alone. The list belongs to the local dialog, so its strings are copied before the method ends.
bool CKwLogDoc::QueryParameters(int /*mode*/) {
    CRootApp& app = *CRootApp::Instance();
    if (!app.IsLogging()) {
        platform::prompt().message("日志开关未打开！", platform::Icon::Stop);
        return false;
    }
    CLogQueryDlg query(m_task, m_sTime, m_sComputer, m_sOperator, m_sOperation);
    if (query.exec() != QDialog::Accepted) return false;
    if (!app.GetLogDatabase() || CKwOpLog::ReadTask(app.GetLogDatabase(), query.ChosenTask(), m_task) == 0)
        return false;
    const CLogTaskList& chosen = query.Tasks();
    m_sTime = chosen.m_sTime;
    m_sComputer = chosen.m_sComputer;
    m_sOperator = chosen.m_sOperator;
    m_sOperation = chosen.m_sOperation;
    FormSettings() = {m_sTime, m_sComputer, m_sOperator, m_sOperation, std::to_string(m_task.nTask)};
    return true;
}

// Rebuilds the rows from the database for the task number in m_task. Each entry adds one element
// to m_Rows and one to m_RowMarks, and the two must stay equally long and in the same order.
// Without a log database the form is left with no rows.
void CKwLogDoc::LoadData() {
    CKwDoc::LoadData();
    CKwWaitWnd wait;
    m_Rows.clear();
    m_RowMarks.clear();
    std::vector<CLogEntry> entries;
    if (CDaoDatabase* db = CRootApp::Instance()->GetLogDatabase())
        CKwOpLog::ReadEntries(db, m_task.nTask, entries);
    for (const CLogEntry& entry : entries) {
        Row row;
        std::string mark;
        MakeEmptyRow(row, mark);
        for (const int code : kCellCodes) {
            // A column that isn't displayed has no valid position and is skipped, so the cells
            // follow the user's column layout.
            const int position = FindDisplayColumn(code);
            if (position >= 0 && position < static_cast<int>(row.size()))
                row[static_cast<std::size_t>(position)] = LogCellText(code, entry);
        }
        m_Rows.push_back(std::move(row));
        m_RowMarks.push_back(std::move(mark));
    }
}

// The rows are reloaded only once the task was found. The saved filter settings aren't touched.
bool CKwLogDoc::ShowTask(int task) {
    CDaoDatabase* db = CRootApp::Instance()->GetLogDatabase();
    if (!db || CKwOpLog::ReadTask(db, task, m_task) == 0) return false;
    LoadData();
    return true;
}

// The note's name selects the text, and its present words are passed along as input to
// LogHeadText.
void CKwLogView::PrepareNoteField(CFormHeadNote& note) {
    note.sWords = LogHeadText(note.sNote, doc_->m_task, note.sWords);
}

CKwDocTemplate::DocumentFactory LogDocumentMaker() {
    return CKwDocTemplate::MakeDocument<CKwLogDoc>();
}

// The cast is unchecked, so this maker must be paired with LogDocumentMaker in the template.
CKwDocTemplate::ViewFactory LogViewMaker() {
    return [](CKwDoc& document, QWidget* parent) -> QWidget* {
        return new CKwLogView(static_cast<CKwLogDoc*>(&document), parent);
    };
}
