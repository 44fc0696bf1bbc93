/*
 * Decides whether a confirmed choice of file and operator may log on. OpenForOperator comes first
 * and leaves the file open on success; CheckLogOnChoice then compares the password with the
 * operator of that open file, reads the data version and closes it. The caller's file object
 * carries the state between the two.
 */
#include "shell/logon_checks.h"

#include "platform/prompt.h"
#include "platform/sql_read_error.h"
#include "shell/data_version.h"

bool OpenForOperator(CKwDataFile& file, const std::string& path, const std::string& operatorCode,
                     const std::string& extension) {
    if (!file.Open(path, operatorCode, true, extension)) return false;
    if (operatorCode.empty() || file.GetOperatorCode() == operatorCode) return true;
    // The data file has reported the missing operator and chosen another one in its place.
    file.Close();
    return false;
}

std::string LogOnFailureReason(const platform::SqlError& error) {
    constexpr std::string_view kMissingTable = "no such table: ";
    const std::string_view text = error.what();
    // An error text of "no such table: OPR" puts OPR into the message.
    if (text.starts_with(kMissingTable))
        return "年度文件已损坏：缺少数据表“" + std::string(text.substr(kMissingTable.size())) +
               "”，请从备份恢复或选择其他年度文件！";
    return platform::sqlFailureText(error);
}

bool IsPasswordAccepted(const CKwDataFile& file, const CStr3Rec& previous, std::string_view typed) {
    // The operator code plays no part here: the same name and password under another code still
    // count as the same operator.
    const bool sameOperator =
        file.GetOperatorName() == previous.name && file.GetOperatorPassword() == previous.password;
    if (sameOperator && typed.empty()) return true;
    return file.GetOperatorPassword() == typed;
}

LogOnRefusal CheckLogOnChoice(CKwDataFile& file, const CStr3Rec& previous, std::string_view typedPassword) {
    if (!IsPasswordAccepted(file, previous, typedPassword)) {
        platform::prompt().message("操作员口令不正确！", platform::Icon::Exclamation);
        return LogOnRefusal::WrongPassword;
    }
    DataVersionStamp stamp;
    try {
        // The stamp needs the open database, so it is read before the close and judged after it.
        stamp = ReadDataVersion(file.GetDatabase());
    } catch (const platform::SqlError& error) {
        // Another program holds the file: the user may try again once it is done.
        file.Close();
        platform::prompt().message(LogOnFailureReason(error), platform::Icon::Exclamation);
        return LogOnRefusal::Unreadable;
    }
    file.Close();
    return AcceptDataVersion(stamp) ? LogOnRefusal::None : LogOnRefusal::DataVersion;
}
