#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "core/fixed_text.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "core/text_basics.h"
#include "ledger/account_subject_text.h"
#include "ledger/interchange_data.h"
#include "platform/gbk.h"
#include "platform/sql_quote.h"
#include "shell/interchange_file.h"
#include "vouchers/voucher_store.h"
#include "vouchers/voucher_text.h"

namespace {

using ledger::LeadingNumber;
using platform::sqlQuote;

constexpr const char* kTrimmed = " \n\t\r\n";
constexpr int kLargestImportNumber = 9999;
constexpr const char* kMonthClosedRefusal = "本月已作月结，不能再作凭证！";

std::string fixed(double value, int decimals) {
    return FixedText(value, decimals);  // a point whatever the desktop locale writes
}

std::string twoDigits(long n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// One line of a data file split at its tabs, read by field name.
struct FileLine {
    const ledger::FieldColumns& columns;
    std::vector<std::string> fields;

    bool has(std::string_view name) const { return columns.of(name) >= 0; }
    std::string raw(std::string_view name) const {
        const int i = columns.of(name);
        return i < 0 ? std::string() : fields[static_cast<std::size_t>(i)];
    }
    std::string trimmed(std::string_view name) const { return TrimChars(raw(name), kTrimmed); }
    double number(std::string_view name) const { return has(name) ? TextToDouble(trimmed(name)) : 0; }
    long month(std::string_view name) const {
        return static_cast<long>(LeadingNumber(trimmed(name).substr(0, 2)));
    }
};

// The section's field positions and the lines of its data file; nothing when the section, its file or a
// required field is missing.
struct DataFile {
    ledger::FieldColumns columns;
    std::vector<int> widths;
    std::vector<std::string> lines;
};

std::optional<DataFile> openDataFile(std::string_view description, const char* sectionName,
                                     std::initializer_list<const char*> required) {
    const std::string section = IniReadSection(description, sectionName);
    if (section.empty()) return std::nullopt;
    std::optional<ledger::FieldColumns> columns = ledger::ReadFieldColumns(section);
    if (!columns) return std::nullopt;
    for (const char* name : required)
        if (columns->of(name) < 0) return std::nullopt;
    const std::optional<std::string> text = ledger::ReadGbTextFile(IniReadValue(section, "文件名", 0));
    if (!text) return std::nullopt;
    DataFile file{std::move(*columns), {}, ledger::LinesOf(*text)};
    ReadSubjectStructure(description, file.widths);
    return file;
}

// The line's fields, or nothing for a blank line or one with another number of fields.
std::optional<FileLine> splitLine(const std::string& line, const DataFile& file) {
    if (TrimChars(line, " \t").empty()) return std::nullopt;
    FileLine split{file.columns, ledger::SplitAt(line, '\t')};
    if (static_cast<int>(split.fields.size()) != file.columns.count) return std::nullopt;
    return split;
}

// One voucher of the file: its month, class and number there, the header values of its first stored
// line, and its lines.
struct ImportedLine {
    std::string T, summary, account;
    int F = 1;
    double MY = 0, NU = 0;
};
struct ImportedVoucher {
    std::string TT, voucherClass, fileNumber, T;
    long PN = 0;
    bool posted = true;
    std::vector<ImportedLine> lines;
};

// The order of the month's imported vouchers: class, then file number, as the year file orders texts
// (GBK bytes, ASCII letters without case).
std::string sortKey(const std::string& text) {
    std::string key = platform::toGb18030(text);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::vector<ImportedVoucher> readVouchers(const DataFile& file) {
    std::vector<ImportedVoucher> vouchers;
    std::map<std::tuple<std::string, std::string, std::string>, std::size_t> index;
    for (const std::string& text : file.lines) {
        const std::optional<FileLine> line = splitLine(text, file);
        if (!line) continue;
        const long month = line->month("期间");
        if (month < 1 || month > 12) continue;
        ImportedLine l;
        l.T = line->trimmed("凭证日期").substr(0, 8);
        const std::string voucherClass = platform::gbkLeft(line->trimmed("凭证字"), 10);
        const std::string fileNumber = platform::gbkLeft(line->trimmed("凭证号"), 10);
        l.summary = platform::gbkLeft(line->raw("摘要"), 40);
        l.account = FormatSubjectCode(line->trimmed("科目代码"), file.widths);
        if (l.account.empty()) continue;
        const double credit = line->number("贷方金额");
        if (std::fabs(credit) > 0.00001) {
            l.F = -1;
            l.MY = credit;
        } else {
            l.MY = line->number("借方金额");
        }
        l.NU = l.F * line->number("数量");
        if (std::fabs(l.NU) < 1e-7) l.NU = l.F * line->number("原币金额");
        if (std::fabs(l.MY) < 0.00001 && std::fabs(l.NU) < 1e-7) continue;

        const auto key = std::make_tuple(twoDigits(month), voucherClass, fileNumber);
        auto [it, added] = index.emplace(key, vouchers.size());
        if (added) {
            ImportedVoucher v{twoDigits(month), voucherClass, fileNumber, l.T, 0, true, {}};
            v.PN = line->has("附单据数") ? TextToLong(line->trimmed("附单据数")) : 0;
            v.posted = !line->has("是否已过账") || TextToLong(line->trimmed("是否已过账")) != 0;
            vouchers.push_back(std::move(v));
        }
        vouchers[it->second].lines.push_back(std::move(l));
    }
    return vouchers;
}

void storeVoucher(const ImportedVoucher& v, const std::string& number, CDaoDatabase* db) {
    const std::string mk = v.posted ? "4" : "0";
    // An unposted voucher arrives without a reviewer, so the lists take it for unreviewed.
    db->execute("Insert Into CerDir(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values(" + sqlQuote(v.T) + "," +
                    sqlQuote(number) + ",'102'," + (v.posted ? "'103'" : "''") + "," + std::to_string(v.PN) +
                    ",'0'," + sqlQuote(mk) + "," + sqlQuote(v.TT) + ",'0')",
                platform::dbFailOnError);
    int rn = 1;
    for (const ImportedLine& l : v.lines)
        db->execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(" + sqlQuote(l.T) +
                        "," + sqlQuote(number) + "," + std::to_string(rn++) + "," + sqlQuote(l.summary) +
                        "," + sqlQuote(l.account) + "," + std::to_string(l.F) + "," + fixed(l.MY, 2) + "," +
                        fixed(l.NU, 6) + "," + sqlQuote(mk) + "," + sqlQuote(v.TT) + ",'102','0','0')",
                    platform::dbFailOnError);
}

}  // namespace

void ImportBalanceFile(std::string_view description, CDaoDatabase* db) {
    const std::optional<DataFile> file = openDataFile(description, "余额", {"会计期间", "科目代码"});
    if (!file) return;
    const std::string t0 = CKwMonthArray().GetMonthDate(db, 1, false);
    const long year = GetSqlLong(db, "Select PY From SysTab");

    platform::Transaction work(*db);
    for (const std::string& text : file->lines) {
        const std::optional<FileLine> line = splitLine(text, *file);
        if (!line) continue;
        if (line->has("会计年度") && TextToLong(line->trimmed("会计年度")) != year) continue;
        if (line->month("会计期间") != 1) continue;
        const std::string code = FormatSubjectCode(line->trimmed("科目代码"), file->widths);
        if (code.empty()) continue;

        const double net = line->number("本位币期初借方余额") - line->number("本位币期初贷方余额");
        const int f = net < -0.00001 ? -1 : 1;
        const double my = f * net;
        double nu = f * (line->number("期初借方数量") - line->number("期初贷方数量"));
        if (std::fabs(nu) < 1e-7)
            nu = f * (line->number("原币期初借方余额") - line->number("原币期初贷方余额"));

        // Only the opening row is replaced: the account's voucher lines are not the file's to change.
        db->execute("Delete From P0 Where KNO=" + sqlQuote(code) + " And (CER='' Or CER Is Null)",
                    platform::dbFailOnError);
        if (std::fabs(my) >= 0.00001 || std::fabs(nu) >= 1e-7)
            db->execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(" + sqlQuote(t0) +
                            ",'',0,'年初余额'," + sqlQuote(code) + "," + std::to_string(f) + "," +
                            fixed(my, 2) + "," + fixed(nu, 6) + ",'4','01','102','0','0')",
                        platform::dbFailOnError);
    }
    // Opening rows belong to lowest-level accounts of the chart.
    const std::string opening = "(CER='' Or CER Is Null)";
    db->execute("Delete From P0 Where " + opening +
                    " And Exists (Select 1 From Subt Where Subt.KNO Like Rtrim(P0.KNO)||'-*')",
                platform::dbFailOnError);
    db->execute("Delete From P0 Where " + opening + " And KNO Not In (Select KNO From Subt)",
                platform::dbFailOnError);
    work.commit();
}

std::string ImportVoucherFile(std::string_view description, CDaoDatabase* db) {
    platform::Transaction work(*db);
    std::string message = ReadVoucherFile(description, db);
    if (message.empty()) work.commit();
    return message;
}

std::string ReadVoucherFile(std::string_view description, CDaoDatabase* db) {
    const std::optional<DataFile> file = openDataFile(description, "凭证", {"期间", "凭证号", "科目代码"});
    if (!file) return {};
    std::vector<ImportedVoucher> vouchers = readVouchers(*file);
    std::stable_sort(vouchers.begin(), vouchers.end(),
                     [](const ImportedVoucher& a, const ImportedVoucher& b) {
                         return std::make_tuple(a.TT, sortKey(a.voucherClass), sortKey(a.fileNumber)) <
                                std::make_tuple(b.TT, sortKey(b.voucherClass), sortKey(b.fileNumber));
                     });

    std::string month;
    long next = 0;
    bool reviewed = false;
    for (const ImportedVoucher& v : vouchers) {
        if (v.TT != month) {
            month = v.TT;
            // Read inside the import's unit of work, so a month closed meanwhile is seen too.
            if (IsMonthClosed(month, db))
                return "凭证导入失败：" + month + "月份的凭证" + v.voucherClass + v.fileNumber + "：" +
                       kMonthClosedRefusal;
            next = GetSqlLong(db, "Select Count(*) From CerDir Where TT=" + sqlQuote(month));
        }
        // The numbers follow the month's vouchers; a number some earlier voucher already has is passed by.
        std::string number;
        do {
            if (++next > kLargestImportNumber)
                return "凭证导入失败：" + month + "月份的凭证号超过" + std::to_string(kLargestImportNumber) +
                       "！";
            char text[24];
            std::snprintf(text, sizeof text, "%04ld", next);
            number = text;
        } while (GetSqlLong(db, "Select Count(*) From CerDir Where TT=" + sqlQuote(month) +
                                    " And CER=" + sqlQuote(number)) > 0);
        storeVoucher(v, number, db);
        reviewed = reviewed || v.posted;
    }
    if (reviewed && GetSqlLong(db, "Select Count(*) From OPR Where OPNO='103'") < 1)
        db->execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','复核员','')", platform::dbFailOnError);
    return {};
}
