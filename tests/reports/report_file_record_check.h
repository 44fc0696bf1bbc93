#pragma once
// What a test reads of the record of report files: the files the record still has to bring to the
// year's codes.
#include <string>
#include <vector>

#include "reports/report_file_code_refs.h"
#include "reports/report_file_tree.h"

namespace test {

// The report files below the year file's folder (names relative to it, in order) whose content the
// record knows written in the codes of another node than the head.
inline std::vector<std::string> FilesBehindHead(CDaoDatabase* db) {
    std::vector<std::string> behind;
    const auto folder = report_files::AccountSetFolder(db);
    if (!folder || !TableExists(db, "bbCodeNode")) return behind;
    const report_files::Record record = report_files::ReadRecord(db);
    std::vector<std::string> unreadable;
    for (const std::string& path : report_files::ReportFilesIn(*folder, unreadable, nullptr)) {
        const auto mark = report_files::MarkOf(path);
        if (!mark) continue;
        const auto stamp = record.marks.find(*mark);
        if (stamp != record.marks.end() && stamp->second.node != record.head)
            behind.push_back(path.substr(folder->size() + 1));
    }
    return behind;
}

}  // namespace test
