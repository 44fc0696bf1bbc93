#include "admin/log_text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "platform/sql_quote.h"

namespace {

// Characters `from`-`to` (counting from 1) of the time stamp; what the stamp lacks stays empty.
std::string Part(const std::string& stamp, std::size_t from, std::size_t to) {
    if (stamp.size() < from) return {};
    return stamp.substr(from - 1, to - from + 1);
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    return text;
}

// The inventory catalogues kept through the voucher generator log under the inventory program's
// modules 7 and 8, for which this program registers no module type: the viewer names them itself.
struct OperationName {
    int code;
    const char* name;
};
constexpr OperationName kInventoryOperations[] = {
    {700, "存货存放仓库设置"}, {701, "存货目录"},         {714, "成本计算单"},
    {800, "往来客户目录"},     {802, "货币资金帐户目录"},
};

std::string OperationNameOf(const CLogEntry& entry) {
    if (!entry.sOpName.empty()) return entry.sOpName;
    const auto known = std::ranges::find(kInventoryOperations, entry.nTaskID, &OperationName::code);
    return known == std::end(kInventoryOperations) ? std::string() : known->name;
}

}  // namespace

std::string LogCellText(int code, const CLogEntry& entry) {
    const std::string& t = entry.sT;
    switch (code) {
        case 2:
            return Part(t, 1, 4);
        case 3:
            return Part(t, 5, 6);
        case 4:
            return Part(t, 7, 8);
        case 5:
            return Part(t, 1, 4) + "." + Part(t, 5, 6) + "." + Part(t, 7, 8);
        case 6:
            return Part(t, 5, 6) + "." + Part(t, 7, 8);
        case 7:
            return Part(t, 9, 10) + ":" + Part(t, 11, 12) + ":" + Part(t, 13, 14);
        case 8:
            return Part(t, 9, 10) + ":" + Part(t, 11, 12);
        case 9:
            return Part(t, 9, 10);
        case 10:
            return Part(t, 11, 12);
        case 11:
            return Part(t, 13, 14);
        case 20:
            return entry.sOp;
        case 21:
            return std::to_string(entry.nTaskID);
        case 22:
            return OperationNameOf(entry);
        case 23:
            return entry.sNote;
        default:
            return {};
    }
}

std::string LogHeadText(const std::string& note, const CKwOpLog& task, const std::string& fallback) {
    if (note == "任务号") return std::to_string(task.nTask);
    // This system stores the thread number as the kernel gives it, positive; older logs stored it negated.
    if (note == "线程号") return std::to_string(std::llabs(static_cast<long long>(task.nThreadID)));
    if (note == "机器名") return task.sComputer;
    if (note == "用户名") return task.sUser;
    if (note != "操作时间") return fallback;
    const std::string& a = task.sT1;
    std::string text = Part(a, 1, 4) + "年" + Part(a, 5, 6) + "月" + Part(a, 7, 8) + "日" + Part(a, 9, 10) +
                       ":" + Part(a, 11, 12) + ":" + Part(a, 13, 14) + "至";
    const std::string& b = task.sT2;
    // A period still open, or whose end was never written, has no end to show.
    return text + (b > a ? Part(b, 9, 10) + ":" + Part(b, 11, 12) + ":" + Part(b, 13, 14) : "（未结束）");
}

std::string LogPeriodCondition(const std::string& time, const std::string& computer) {
    std::string condition = Trimmed(Part(time, 7, 8)).empty()
                                ? "Left(sT1,6)=" + platform::sqlQuote(time.substr(0, 6))
                                : "Left(sT1,8)=" + platform::sqlQuote(time.substr(0, 8));
    if (!computer.empty()) condition += " And sComputer=" + platform::sqlQuote(computer);
    return condition;
}

std::string LogEntryCondition(const std::string& operatorText, const std::string& operation, int module) {
    std::string condition;
    if (!operatorText.empty()) condition += " And sOp=" + platform::sqlQuote(operatorText);
    if (!operation.empty()) {
        // Only the number before the first blank goes into the statement.
        condition +=
            " And nTaskID=" + std::to_string(std::atoi(operation.substr(0, operation.find(' ')).c_str()));
    } else {
        condition += " And nTaskID>=" + std::to_string(module * 100) + " And nTaskID<" +
                     std::to_string(module * 100 + 100);
    }
    return condition.substr(5);
}
