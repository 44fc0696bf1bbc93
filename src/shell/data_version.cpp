#include "shell/data_version.h"

#include <cstdlib>

#include "core/sys_cs_row.h"
#include "platform/database.h"
#include "platform/prompt.h"

namespace {

// A stamp's text as a number; a text that is not one counts as 0.
int StampNumber(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

std::string ProgramText(std::string_view productTitle, std::string_view version) {
    return std::string(productTitle) + "（" + std::string(version) + "版）";
}

// The program that made the file, as the questions name it: in quotes when the file says which it
// was, otherwise without a name.
std::string MakerText(const std::string& program) {
    return program.empty() ? std::string() : "“" + program + "”";
}

}  // namespace

DataVersionStamp ReadDataVersion(CDaoDatabase* db) {
    DataVersionStamp stamp;
    CSysCsRow rows(db);
    CSysCsRow row;
    if (rows.Read(kDataVersionGroup, 1, row) == 1) {
        stamp.version = StampNumber(row.CsVal);
        stamp.origin = StampNumber(row.CsNa);
    }
    // The maker's name is read even without the version row: it is all the file says of its maker.
    if (rows.Read(kDataVersionGroup, 2, row) == 1) stamp.program = row.CsVal;
    return stamp;
}

bool AcceptDataVersion(const DataVersionStamp& stamp) {
    platform::Prompt& prompt = platform::prompt();
    if (stamp.version > kDataVersion) {
        prompt.message("这是高版本软件" + MakerText(stamp.program) + "创建的数据文件,不能打开！",
                       platform::Icon::Stop);
        return false;
    }
    if (stamp.version < kDataVersion) {
        const platform::Message question{
            "这是低版本软件" + MakerText(stamp.program) + "创建的数据文件，要升级数据吗？",
            {},
            platform::Buttons::YesNoCancel,
            platform::Icon::Question,
            0};
        if (prompt.show(question) != platform::Answer::Yes) return false;
    }
    if (stamp.origin != 0 && stamp.origin != -1)
        prompt.message(
            "此文件中的数据原来是SQL "
            "Server数据库格式的，用此版软件打开后，需要手工修改部份公式，方可正常使用！",
            platform::Icon::Information);
    return true;
}

void StampDataVersion(CDaoDatabase* db, std::string_view productTitle, std::string_view version) {
    CSysCsRow rows(db);
    CSysCsRow row;
    const bool versionFound = rows.Read(kDataVersionGroup, 1, row) == 1;
    const bool versionRight =
        versionFound && StampNumber(row.CsNa) == 0 && StampNumber(row.CsVal) == kDataVersion;
    const std::string program = ProgramText(productTitle, version);
    const bool programRight = rows.Read(kDataVersionGroup, 2, row) == 1 && row.CsVal == program;
    // A stamped file is only read: its log-on takes no write lock beside another program's work.
    if (versionRight && programRight) return;
    // Both stamps or neither: a file never reads as this version stamped by another program.
    platform::Transaction work(*db);
    if (!versionRight) {
        row.Set(kDataVersionGroup, 1, "0", std::to_string(kDataVersion));
        rows.Replace(row);
    }
    if (!programRight) {
        row.Set(kDataVersionGroup, 2, "", program);
        rows.Replace(row);
    }
    work.commit();
}
