#pragma once
// The standard-interface description file "Format.int": an INI-like text of sections ("[name]") and
// "key=value" lines in which blanks carry no meaning. The application writes and reads its two
// sections, "[帐套]" (the account set) and "[会计月历]" (the business-month calendar); the module
// types read theirs with IniReadSection and IniReadValue.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The folder beside a year file below which each import builds the new year in a folder of its own
// (interchange_staging.h): the log-on lists nothing in it.
inline constexpr const char* kInterchangeStagingFolder = "_kwImport";

// What a year has that the standard interface does not carry (the list of src/ledger/README.md): the
// user is told after an export and after an import.
inline constexpr const char* kNotCarriedText =
    "标准接口数据不包含：凭证类别（导入的凭证每月从0001起重新编号，不保留原来的凭证号）、数量单位和币种"
    "以外的账户属性、汇率和汇兑损益科目、分录类型和凭证模板、核对项目、报表变量、凭证生成的记录、项目和"
    "单位（分项目、单位核算）、固定资产卡片、报表的公式和格式（报表只带回第一级子表前999行、前26列的数值，"
    "第27列起的列和第二级子表不带回；格式文件未列出子表的（较早的版本或其他软件导出的）只带回1至12月表页；"
    "不带编号和尺寸）、操作员姓名及其权限和口令（导入后只有默认操作员），需在导入后重新设置。";

// The first line of this program's own export: a key in no section, which the format's readers pass
// over, promising the record of the data files ("[文件校验]", interchange_check.h) at the end. A
// description without it is read as any other writer's, whatever its 软件名称 says; one with it and
// without the record lost its end.
inline constexpr const char* kOwnExportMark = "文件校验=末尾";
// Whether the description's first line, blanks removed, is the mark.
bool StartsWithOwnExportMark(std::string_view description);

// The section's text with every blank removed, from just behind "[name]" at the start of a line up to
// the next line that starts with "[" (or the end); empty when the heading does not occur. A "[" inside
// a value (a unit or report name) neither starts nor ends a section.
std::string IniReadSection(std::string_view text, std::string_view name);
// The value of the key's occurrence (0 the first) in the section, blanks removed: the text behind
// "key=" up to the next line feed (or the end); empty when there are fewer occurrences. The key
// matches anywhere, not only at the start of a line.
std::string IniReadValue(std::string_view section, std::string_view key, int occurrence);
// The text without the byte-order mark another program may put first (U+FEFF, in GB18030 the bytes
// 84 31 95 33): invisible, it would otherwise stick to the first heading or field.
std::string WithoutByteOrderMark(std::string utf8);

// GB18030 bytes as UTF-8, a byte 0x80 standing where a character starts read as code page 936 writers
// mean it: "€" (GB18030 has no such one-byte character; a trail byte 0x80 stays part of its character).
// `euros` counts the bytes so read.
std::string FromInterchangeBytes(std::string_view bytes, long& euros);
// The summary's words on the bytes 0x80 a file held (`file` names it: "数据文件“…”", "格式文件");
// empty for none.
std::string EuroBytesText(std::string_view file, long euros);

// A text written as a field of a data file or a value of the description (a name, a summary, a cell):
// a tab or a line break in it would split the field or the line, so that the export could not come
// back, and each is written as a blank; the export's summary then says so (CImportNotes).
// In the description only line breaks split a value: `breaking` is then "\r\n".
std::string InterchangeText(std::string text, std::string_view breaking = "\t\r\n");

// How many occurrences of the key the section holds, matched as IniReadValue matches them.
int IniValueCount(std::string_view section, std::string_view key);

// One business month of the calendar section. The fourth field of its line is 1 for a closed month
// and 0 for an open one, both in the files the program writes and in those it reads.
struct InterchangePeriod {
    int number = 0;
    std::string firstDay;  // yyyymmdd
    std::string lastDay;   // yyyymmdd
    bool closed = false;
    bool operator==(const InterchangePeriod&) const = default;
};

// What the account section carries.
struct InterchangeAccount {
    std::string unitName;
    std::string firstDay;  // the first day of business month 1, yyyymmdd
    int year = 0;
    std::string productTitle;
    std::string version;
};

// The application's two sections, each line ending with a line feed.
std::string WriteAccountSections(const InterchangeAccount& account,
                                 const std::vector<InterchangePeriod>& periods);

// The periods of a calendar section: as many "期间=" lines as its "期间数" says, each split at ",",
// the number from its first two characters, the days cut to eight. Lines whose number is not a
// month of the year are left out.
std::vector<InterchangePeriod> ReadCalendarSection(std::string_view section);

// The last closed month: the longest run of closed months from month 1 on (0 when month 1 is open),
// so an open month is never taken for a closed one.
int LastClosedMonth(const std::vector<InterchangePeriod>& periods);

// The number of the first period whose days the import would store are not real dates of eight
// digits (the first day of every month, and the last day of month 12), when there is one.
std::optional<int> FindInvalidPeriod(const std::vector<InterchangePeriod>& periods);

// The number of the first period whose days lie outside the year as the calendar dialog allows them:
// the first days in the year (month 1 also in the year before), the year's last day in the year or the
// one after.
std::optional<int> FindPeriodOutsideYear(const std::vector<InterchangePeriod>& periods, int year);
