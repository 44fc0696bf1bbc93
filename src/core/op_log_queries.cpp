// The queries with which the log viewer reads and prunes the operation log.
#include "core/op_log.h"

namespace {

// Both task queries bind the four trimmed texts as Expr1000 to Expr1003 in this order, and
// FillTask reads them by index, so a text column added here must be added in all three places.
const char* const kTaskColumns = "SELECT RTrim(sT1),RTrim(sT2),RTrim(sComputer),RTrim(sUser),nThreadID";

// The task number is left to the caller. nThreadID has to be the first long column of the set.
void FillTask(const KW_Dbset& set, CKwOpLog& task) {
    task.sT1 = set.m_strValue[0];
    task.sT2 = set.m_strValue[1];
    task.sComputer = set.m_strValue[2];
    task.sUser = set.m_strValue[3];
    task.nThreadID = set.m_lValue[0];
}

// Every text of a one-column query, appended to an emptied list.
int ReadTexts(CDaoDatabase* db, const std::string& sql, std::vector<std::string>& out) {
    out.clear();
    KW_Dbset set(0, 0, 1, db);
    set.m_strTextName = {"Expr1000"};
    set.Open(sql);
    for (; !set.IsEOF(); set.MoveNext())
        out.push_back(set.m_strValue[0]);
    return static_cast<int>(out.size());
}

}  // namespace

// Returns 1 when the task was found. Otherwise it returns 0 and leaves `out` as it was.
int CKwOpLog::ReadTask(CDaoDatabase* db, int task, CKwOpLog& out) {
    KW_Dbset set(1, 0, 4, db);
    set.m_strLongName = {"nThreadID"};
    set.m_strTextName = {"Expr1000", "Expr1001", "Expr1002", "Expr1003"};
    set.Open(std::string(kTaskColumns) + " From KwTask Where nTask=" + std::to_string(task));
    if (set.IsEOF()) return 0;
    FillTask(set, out);
    out.nTask = task;
    return 1;
}

// The condition goes into the statement as it stands, so the caller supplies complete SQL with its
// texts already quoted. An empty one reads every task.
int CKwOpLog::ReadTasks(CDaoDatabase* db, std::string_view condition, std::vector<CKwOpLog>& out) {
    out.clear();
    KW_Dbset set(2, 0, 4, db);
    // nTask comes second because FillTask expects nThreadID at index 0.
    set.m_strLongName = {"nThreadID", "nTask"};
    set.m_strTextName = {"Expr1000", "Expr1001", "Expr1002", "Expr1003"};
    std::string sql = std::string(kTaskColumns) + ",nTask From KwTask";
    if (!condition.empty()) sql += " Where " + std::string(condition);
    set.Open(sql + " Order By nTask");
    for (; !set.IsEOF(); set.MoveNext()) {
        CKwOpLog task;
        FillTask(set, task);
        task.nTask = set.m_lValue[1];
        out.push_back(task);
    }
    return static_cast<int>(out.size());
}

// An empty set differs from no set: a condition that matches nothing gives an empty set and 0. The
// count is of entries, not tasks: matches in tasks 4, 4 and 7 return 3 with the set {4, 7}.
int CKwOpLog::FindTasks(CDaoDatabase* db, std::string_view condition, TaskSet& out) {
    if (condition.empty()) {
        out.reset();
        return -1;
    }
    out.emplace();
    KW_Dbset set(1, 0, 0, db);
    set.m_strLongName = {"nTask"};
    set.Open("SELECT nTask From KwLog Where " + std::string(condition));
    int count = 0;
    for (; !set.IsEOF(); set.MoveNext(), ++count)
        out->insert(set.m_lValue[0]);
    return count;
}

int CKwOpLog::ReadEntries(CDaoDatabase* db, int task, std::vector<CLogEntry>& out) {
    out.clear();
    KW_Dbset set(1, 0, 3, db);
    set.m_strLongName = {"nTaskID"};
    set.m_strTextName = {"Expr1000", "Expr1001", "Expr1002"};
    // Entries of the same second: the higher operation code first, so an end precedes a start.
    set.Open("SELECT RTrim(sOp),RTrim(sT),RTrim(sNote),nTaskID From KwLog Where nTask = " +
             std::to_string(task) + " Order By sT,-1*nTaskID");
    for (; !set.IsEOF(); set.MoveNext()) {
        CLogEntry entry;
        entry.nTask = task;
        entry.sOp = set.m_strValue[0];
        entry.sT = set.m_strValue[1];
        entry.sNote = set.m_strValue[2];
        entry.nTaskID = set.m_lValue[0];
        // The log stores only the code: 305 is looked up as operation 5 of module 3. The name
        // stays empty when no operation has that number.
        entry.sOpName = GetOperationName(entry.nTaskID);
        out.push_back(entry);
    }
    return static_cast<int>(out.size());
}

// No "distinct" is needed, because AddOperatorText rolls back a text that is already there. KwTask
// has a row per task, so ReadComputers does need it.
int CKwOpLog::ReadOperatorTexts(CDaoDatabase* db, std::vector<std::string>& out) {
    return ReadTexts(db, "SELECT RTrim(sOp) From KwLogOp", out);
}

int CKwOpLog::ReadComputers(CDaoDatabase* db, std::vector<std::string>& out) {
    return ReadTexts(db, "SELECT distinct RTrim(sComputer) From KwTask", out);
}

// KwLogOp is not touched, so an operator stays listed even after the last of their entries is
// gone.
void CKwOpLog::DeleteTask(CDaoDatabase* db, int task) {
    // The task and its entries go together or not at all.
    platform::Transaction work(*db);
    db->execute("Delete From KwTask Where nTask=" + std::to_string(task), platform::dbFailOnError);
    db->execute("Delete From KwLog Where nTask=" + std::to_string(task), platform::dbFailOnError);
    // A delete that fails throws before this point, so nothing is committed.
    work.commit();
}
