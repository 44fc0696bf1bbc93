#include "projects/ck_unit_data.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "core/code_moves.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "ledger/ledger_schema.h"
#include "platform/database_replace.h"
#include "platform/left_files.h"
#include "platform/prompt.h"
#include "platform/sql_error_kind.h"
#include "platform/sql_file_error.h"
#include "projects/ck_dw.h"
#include "projects/ck_pm_rec.h"
#include "projects/ck_type.h"
#include "ui/kw_wait_wnd.h"

using namespace unit_data;

namespace {

void stop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

void inform(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Information);
}

const std::string& value(const CkUnitDataParams& params, Param item) {
    return params[static_cast<std::size_t>(item)].CsVal;
}

void setValue(CkUnitDataParams& params, Param item, std::string text) {
    params[static_cast<std::size_t>(item)].CsVal = std::move(text);
}

long countBound(CDaoDatabase* db, const std::string& sql, std::initializer_list<std::string_view> values) {
    platform::Statement count(*db, sql);
    int i = 1;
    for (std::string_view v : values)
        count.bind(i++, v);
    return count.step() ? static_cast<long>(count.int64(0)) : 0;
}

// Where the unit code typed at `typedAt` went since: nothing when it stands, "" when it was deleted.
// `typedAt` ends at the step read: what is told of the code is told once.
std::optional<std::string> FollowUnitCode(CDaoDatabase* db, const std::string& code,
                                          code_moves::Step& typedAt) {
    const code_moves::Since since(db, typedAt);
    std::optional<std::string> now = since.Follow(code_refs::CodeKind::unit, code, typedAt);
    typedAt = since.Last();
    return now;
}

// A unit code another operator changed between its typing and the load: the field shows the new code,
// and the user loads again once he has looked at it.
bool TellUnitMoved(CkUnitDataParams& params, const std::string& code, const std::string& now) {
    const std::string named = code_refs::KindName(code_refs::CodeKind::unit) + "“" + code + "”";
    if (now.empty()) {
        stop(named + "已被其他操作员删除，请核对后再按“载入”。");
        return false;
    }
    setValue(params, kUnitCode, now);
    stop(named + "已被其他操作员改为“" + now + "”，窗口中已随之改为新的代码，请核对后再按“载入”。");
    return false;
}

std::string todayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900) + "年" + std::to_string(local.tm_mon + 1) + "月" +
           std::to_string(local.tm_mday) + "日";
}

// The JC the report-out takes: 0 own rows only, 1 reported-in rows only, -1 both.
int chosenJc(bool ownEntries, bool reportedIn) {
    if (ownEntries && reportedIn) return -1;
    return reportedIn ? 1 : 0;
}

constexpr std::string_view kBesideMark = ".~kw.";  // then six characters, as mkstemp fills them

// Whether `name` is one this program gives a file written beside `chosen`.
bool isFileBeside(const std::string& name, const std::string& chosen) {
    return platform::IsRandomlyNamed(name, chosen + std::string(kBesideMark));
}

void removeLeftFilesBeside(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path chosen(path);
    const fs::path folder = chosen.has_parent_path() ? chosen.parent_path() : fs::path(".");
    const std::string name = chosen.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!isFileBeside(it->path().filename().string(), name) ||
            !fs::is_regular_file(it->symlink_status(kind)))
            continue;
        const int lock = platform::TryLockExclusive(it->path(), O_NONBLOCK);
        if (lock < 0) continue;
        fs::remove(it->path().string() + "-journal", kind);
        fs::remove(it->path(), kind);
        ::close(lock);
    }
}

// The new unit data file is written beside the chosen one under a name of its own, locked while the
// write runs and removed (with its journal) on every way out; what a cut-off write left there goes first.
class FileBeside {
  public:
    explicit FileBeside(const std::string& path) {
        removeLeftFilesBeside(path);
        std::string pattern = path + std::string(kBesideMark) + "XXXXXX";
        errno = 0;
        lock_ = ::mkstemp(pattern.data());
        if (lock_ < 0) {
            error_ = errno;
            return;
        }
        // Held until the end: the engine's own locks are of another kind and never meet this one.
        ::flock(lock_, LOCK_EX | LOCK_NB);
        path_ = std::move(pattern);
    }
    ~FileBeside() {
        if (path_.empty()) return;
        std::remove((path_ + "-journal").c_str());
        std::remove(path_.c_str());
        ::close(lock_);
    }
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;
    const std::string& path() const { return path_; }
    // Why the file could not be made, in the user's words.
    std::string failureText() const {
        switch (error_) {
            case ENOSPC:
            case EDQUOT:
                return "磁盘已满！";
            case EACCES:
            case EPERM:
                return "没有写入该文件所在文件夹的权限！";
            case EROFS:
                return "该文件所在的磁盘只能读！";
            case ENOENT:
            case ENOTDIR:
                return "该文件所在的文件夹不存在！";
            default:
                return std::string("系统报告：") + std::strerror(error_);
        }
    }

  private:
    std::string path_;
    int lock_ = -1;
    int error_ = 0;
};

// The empty file made a unit data file with its tables; null after the message.
std::unique_ptr<CDaoDatabase> createDataFile(const FileBeside& written, const std::string& shown) {
    const std::string failed = "创建数据文件" + shown + "失败！";
    if (written.path().empty()) {
        stop(failed + "\n" + written.failureText());
        return nullptr;
    }
    try {
        auto file = std::make_unique<CDaoDatabase>(written.path(), CDaoDatabase::OpenMode::Existing);
        file->execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\tCSNA CHAR(200),CSVAL CHAR(200))",
                      platform::dbFailOnError);
        CreateProjectTables(file.get());
        return file;
    } catch (const platform::SqlError& error) {
        stop(failed + "\n" + platform::sqlErrorReason(error));
        return nullptr;
    }
}

// The whole file written beside takes the place of the chosen one: renamed there only while no file
// has that name (a file made meanwhile is never renamed over), else copied into it through the engine,
// under its write lock, since another program may hold it; what is there and no database is replaced.
void putInPlace(const std::string& written, const std::string& path) {
    const auto renameThere = [&] {
        std::error_code error;
        std::filesystem::rename(written, path, error);
        if (error) throw platform::SqlFileError(error.message(), "RENAME", SQLITE_CANTOPEN, path);
    };
    if (::renameat2(AT_FDCWD, written.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return;
    const int failed = errno;
    std::error_code error;
    // A file system without the no-replace rename: renamed while nothing is there, as before.
    if (failed == EINVAL && !std::filesystem::exists(path, error)) return renameThere();
    if (failed != EEXIST && failed != EINVAL)
        throw platform::SqlFileError(std::strerror(failed), "RENAME", SQLITE_CANTOPEN, path);
    try {
        CDaoDatabase target(path, CDaoDatabase::OpenMode::Existing);
        platform::ReplaceDatabaseContent(target, written);
    } catch (const platform::SqlError& failure) {
        if ((failure.code() & 0xFF) != SQLITE_NOTADB) throw;
        renameThere();  // no database: no engine holds it
    }
}

constexpr int kParamBytes = 200;  // SysCsTab.CsVal

// Every value bound: a name may hold quotes.
void insertParams(CDaoDatabase* file, const CkUnitDataParams& params) {
    for (const CSysCsRow& row : params)
        RefuseTooLong("单位数据文件的参数", row.CsVal, kParamBytes);
    for (const CSysCsRow& row : params)
        file->execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)",
                      {std::int64_t{row.Cs}, std::int64_t{row.CsN}, row.CsNa, row.CsVal});
}

// The codes of the file that this year file does not know as lowest-level codes, one message per column.
void checkCodes(CDaoDatabase* file, CDaoDatabase* db) {
    struct Column {
        const char* name;
        const char* table;
        const char* caption;
        bool project;
    };
    static constexpr Column kColumns[] = {
        {"KNO", "Subt", "会计科目", false},
        {"KNO0", "PRG", "项目科目", true},
        {"KNO1", "PRG", "项目科目", true},
    };
    for (const Column& column : kColumns) {
        std::vector<std::string> codes, known;
        ListDistinctCodes(column.name, "PM", codes, file);
        ListDistinctCodes("KNO", column.table, known, db);
        std::string list;
        if (!ListUnmatchedCodes(codes, known, list, column.project))
            stop("待载入数据中下列代码为：\n" + list + "\n的" + column.caption +
                 "在本账套中未被定义或非最低级！");
    }
}

}  // namespace

CkUnitDataParams EmptyUnitDataParams() {
    CkUnitDataParams params(kParamCount);
    for (int i = 0; i < kParamCount; ++i)
        params[static_cast<std::size_t>(i)].Set(kGroup, i, "", "");
    return params;
}

void FillOwnUnitDataParams(CkUnitDataParams& params) {
    CRootApp* app = CRootApp::Instance();
    CKwDataFile& file = app->GetDataFile();
    setValue(params, kKind, "0");
    setValue(params, kUnitCode, file.GetIdentityCode());
    setValue(params, kUnitName, file.GetUnitName());
    setValue(params, kMonth, "");
    setValue(params, kDate, todayText());
    setValue(params, kOperator, file.GetOperatorName());
}

bool CheckOwnUnitCode() {
    CKwDataFile& file = CRootApp::Instance()->GetDataFile();
    const std::string code = file.GetIdentityCode(true);
    const bool digits = !code.empty() && code.find_first_not_of("0123456789") == std::string::npos;
    // The unit code length stored now, not the one read at log-on.
    const int length = file.GetDatabase()
                           ? StoredCkParams(file.GetDatabase()).Param(CCkParamList::kUnitCodeItem)
                           : GetCkParam(CCkParamList::kUnitCodeItem);
    if (digits && static_cast<int>(code.size()) == length) return true;
    stop(
        "　　请使用“系统／年度文件信息”菜单\n"
        "功能，输入本单位的代码(标识码)，单位\n"
        "码由一般由接受数据的单位给定。");
    return false;
}

bool ReportOutUnitData(CDaoDatabase* db, const std::string& path, CkUnitDataParams& params, bool ownEntries,
                       bool reportedIn) {
    const std::string month = value(params, kMonth);
    if (countBound(db, "Select Count(*) From PM Where TT<=? And Mk<>'4' And JC='0'", {month}) > 0) {
        inform("本月以前还有未复核的会计凭证，不能报出数据！");
        return false;
    }
    const int jc = chosenJc(ownEntries, reportedIn);
    const std::string jcText = std::to_string(jc);
    const long rows =
        jc < 0 ? countBound(db, "Select Count(*) From PM Where Mk='4' And TT<=?", {month})
               : countBound(db, "Select Count(*) From PM Where Mk='4' And TT<=? And JC=?", {month, jcText});
    if (rows == 0) {
        stop("无此月以前的分项目单位核算数据！");
        return false;
    }
    CKwWaitWnd wait;
    const FileBeside written(path);
    std::unique_ptr<CDaoDatabase> file = createDataFile(written, path);
    if (!file) return false;
    CCkPmRecArray summary;
    LoadPmSummary(jc, month, summary, db);
    setValue(params, kOwnEntries, ownEntries ? "1" : "0");
    setValue(params, kReportedIn, reportedIn ? "1" : "0");
    try {
        // One unit of work, and the chosen file replaced only by a whole one.
        platform::Transaction work(*file);
        SavePmEntries(1, summary, file.get());
        insertParams(file.get(), params);
        work.commit();
        file.reset();
        putInPlace(written.path(), path);
    } catch (const platform::SqlError& error) {
        if (!platform::failedOnTheFile(error)) throw;
        stop("报出数据失败，文件" + path + "没有改动：\n" + platform::sqlErrorReason(error));
        return false;
    }
    wait.Hide();
    inform("已成功地卸出数据！");
    return true;
}

UnitDataFile ReadUnitDataParams(const std::string& path, CkUnitDataParams& params,
                                std::unique_ptr<CDaoDatabase>* opened) {
    params = EmptyUnitDataParams();
    std::unique_ptr<CDaoDatabase> file;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return UnitDataFile::kNotOpened;
    try {
        file = std::make_unique<CDaoDatabase>(path, CDaoDatabase::OpenMode::Existing);
        if (!TableExists(file.get(), "SysCsTab")) {
            if (opened) *opened = std::move(file);
            return UnitDataFile::kNoParameters;
        }
        CkUnitDataParams rows;
        CSysCsRow(file.get()).ReadList(kGroup, rows);
        rows.resize(kParamCount);
        for (int i = 0; i < kParamCount; ++i) {
            const std::string text = rows[static_cast<std::size_t>(i)].CsVal;
            setValue(params, static_cast<Param>(i), text);
        }
    } catch (const platform::SqlError&) {
        return UnitDataFile::kNotOpened;
    }
    const bool hasPm = TableExists(file.get(), "PM");
    if (opened) *opened = std::move(file);
    return hasPm ? UnitDataFile::kUsable : UnitDataFile::kNoPmTable;
}

bool LoadUnitData(CDaoDatabase* db, const std::string& path, const std::string& unitCode,
                  CkUnitDataParams& params, code_moves::Step* typedAt) {
    CKwWaitWnd wait;
    std::unique_ptr<CDaoDatabase> file;
    switch (ReadUnitDataParams(path, params, &file)) {
        case UnitDataFile::kNotOpened:
            stop("打开数据文件失败！");
            return false;
        case UnitDataFile::kNoParameters:
            stop("不是有效的数据文件！");
            return false;
        case UnitDataFile::kNoPmTable:
            stop("无数据库表或数据库表不全！");
            return false;
        case UnitDataFile::kUsable:
            break;
    }
    checkCodes(file.get(), db);
    if (GetSqlLong(file.get(), "Select Count(*) From PM") == 0) {
        stop("上报文件中无分项目单位核算数据！");
        return false;
    }
    setValue(params, kUnitCode, unitCode);
    // Followed before the unit and its rows are read and the question names them.
    if (typedAt)
        if (const auto now = FollowUnitCode(db, unitCode, *typedAt))
            return TellUnitMoved(params, unitCode, *now);
    CCkDw unit;
    if (!unit.Load(unitCode, db)) {
        stop("未录入有效的单位码！");
        return false;
    }
    const std::string month = value(params, kMonth);
    const char* kHeld = "Select Count(*) From PM Where DW=? And JC='1' And TT=?";
    const bool held = countBound(db, kHeld, {unitCode, month}) > 0;
    if (held && !platform::prompt().ask("已有该单位的此时段内的数据。\n\t要覆盖它吗？")) return false;
    CCkPmRecArray rows;
    SelectPmRows("", "KNO", rows, file.get());
    file.reset();
    CompleteReportedInRows(rows, unit, db);
    // The old rows go only when the new ones are written: one unit of work.
    platform::Transaction work(*db);
    // A change of the code since it was followed, by another operator: the rows would go to another
    // unit than the one asked about.
    if (typedAt)
        if (const auto now = FollowUnitCode(db, unitCode, *typedAt)) {
            work.rollback();
            return TellUnitMoved(params, unitCode, *now);
        }
    // Data another operator loaded since the question are not replaced without asking.
    if (!held && countBound(db, kHeld, {unitCode, month}) > 0) {
        work.rollback();
        stop("该单位此时段内的数据已被其他操作员载入，未覆盖！");
        return false;
    }
    db->execute("Delete From PM Where DW=? And JC='1' And TT<=?", {unitCode, month});
    SavePmEntries(1, rows, db);
    work.commit();
    wait.Hide();
    inform("已成功地载入数据！");
    return true;
}
