#include "forms/save_as_text.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/data_access.h"
#include "core/file_names.h"
#include "forms/kw_doc.h"
#include "platform/database.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "platform/whole_file.h"

namespace save_as_text {
namespace {

constexpr std::string_view kSaved = "保存完毕！";
constexpr std::string_view kWriteFailed = "保存文档失败。";

bool IsNumericType(std::string_view type) {
    return type.starts_with("NUMBER");
}

std::string FormText(const CKwDoc& doc) {
    return std::to_string(doc.GetFormNumber());
}

// Empty unless the name is that of a file which does not exist yet.
std::string NameProblem(const std::string& path) {
    CKwFileNameChecker checker(path);
    checker.CheckFileExists();
    std::string text;
    if (checker.GetMessage(text) == kNameValid) return {};
    return text.empty() ? std::string("无效的文件名。") : text;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Why the file could not be written, from the system's error: `opened` tells a failed write from a
// failed creation.
platform::WholeFileWriter::Failure FailureOf(int error, bool opened) {
    using Failure = platform::WholeFileWriter::Failure;
    if (error == ENOSPC || error == EFBIG || error == EDQUOT) return Failure::DiskFull;
    if (error == EACCES || error == EPERM) return Failure::Denied;
    return opened ? Failure::Write : Failure::Open;
}

// Writes and closes; false when any byte did not reach the file.
bool WriteAll(std::FILE* raw, std::string_view bytes) {
    std::unique_ptr<std::FILE, FileCloser> file(raw);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0;
    return std::fclose(file.release()) == 0 && written;
}

}  // namespace

std::string RememberedText(const std::vector<int>& positions) {
    std::string text = " ";
    for (int p : positions)
        text += std::to_string(p) + ' ';
    return text;
}

bool IsRememberedPosition(std::string_view remembered, int position) {
    const std::string padded = " " + std::string(remembered) + " ";
    return padded.find(" " + std::to_string(position) + " ") != std::string::npos;
}

std::vector<int> ReadRememberedPositions(const CKwDoc& doc) {
    std::vector<int> positions;
    CDaoDatabase* db = doc.GetDatabase();
    if (!db) return positions;
    const std::string remembered =
        GetSqlText(db, "SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=" + std::to_string(kRememberedGroup) +
                           " And CsN=" + std::to_string(doc.GetModule()) +
                           " And CsNa=" + platform::sqlQuote(FormText(doc)));
    for (int p = 0; p < doc.GetDisplayCount(); ++p)
        if (IsRememberedPosition(remembered, p)) positions.push_back(p);
    return positions;
}

void RememberPositions(const CKwDoc& doc, const std::vector<int>& positions) {
    CDaoDatabase* db = doc.GetDatabase();
    if (!db) return;
    const std::string group = std::to_string(kRememberedGroup);
    const std::string module = std::to_string(doc.GetModule());
    const std::string form = platform::sqlQuote(FormText(doc));
    platform::Transaction work(*db);
    db->execute("Delete From SysCsTab Where Cs=" + group + " And CsN=" + module + " And CsNa=" + form,
                platform::dbFailOnError);
    db->execute("Insert Into SysCsTab (Cs, CsN, CsNa, CsVal) Values (" + group + ", " + module + ", " + form +
                    ", " + platform::sqlQuote(RememberedText(positions)) + ")",
                platform::dbFailOnError);
    work.commit();
}

std::string BuildText(const CKwDoc& doc, const std::vector<int>& positions, std::string_view lineEnd) {
    std::string text;
    KwCellText cell;
    for (int row = 0; row < static_cast<int>(doc.m_Rows.size()); ++row) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (i > 0) text += '\t';
            if (!doc.GetCellText(row, positions[i], "TEXT", cell)) continue;
            text += cell.text.empty() && IsNumericType(cell.type) ? std::string("0") : cell.text;
        }
        text += lineEnd;
    }
    return text;
}

bool WriteNewTextFile(const std::string& path, std::string_view text) {
    if (const std::string problem = NameProblem(path); !problem.empty()) {
        platform::prompt().message(problem, platform::Icon::Stop);
        return false;
    }
    // "x": never replace a file that appeared after the check.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file || !WriteAll(file, platform::toGb18030(text))) {
        const int error = errno;
        if (file) std::remove(path.c_str());  // no half-written file left behind
        platform::prompt().message(std::string(kWriteFailed) + "\n" +
                                       platform::WriteFailureText(path, FailureOf(error, file != nullptr)),
                                   platform::Icon::Stop);
        return false;
    }
    return true;
}

bool SaveDocumentAsText(const CKwDoc& doc, const std::vector<int>& positions, const std::string& path) {
    if (!WriteNewTextFile(path, BuildText(doc, positions, "\r\n"))) return false;
    platform::prompt().message(kSaved, platform::Icon::Information);
    RememberPositions(doc, positions);
    return true;
}

}  // namespace save_as_text
