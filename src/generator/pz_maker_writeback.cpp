// Write-back of voucher marks into the source documents: the check before a generated voucher is
// saved, the marks written after it, and following a renumbering or a deletion. Each operation opens
// the source file itself and writes in one unit of work, so a failing statement leaves no document
// half marked.
#include <string>

#include "core/sys_cs_row.h"
#include "generator/pz_maker.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_quote.h"

namespace {

using platform::sqlQuote;

constexpr int kCostSheetGroup = 6;
constexpr std::size_t kSlot = 7;

bool IsCostKind(int kind) {
    return kind >= 1 && kind <= 4;
}

// Seven characters of the text from the slot on; "" beyond its end.
std::string SlotOf(const std::string& text, std::size_t slot) {
    const std::size_t at = slot * kSlot;
    return at < text.size() ? text.substr(at, kSlot) : std::string();
}

std::string RightTrimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The voucher's month and number as one slot of exactly seven characters.
std::string SlotText(const std::string& month, const std::string& number) {
    std::string text = month + "_" + number;
    text.resize(kSlot, ' ');
    return text;
}

// The text with the slot replaced, blank slots added before it as needed.
std::string WithSlot(std::string text, std::size_t slot, const std::string& value) {
    if (text.size() < (slot + 1) * kSlot) text.resize((slot + 1) * kSlot, ' ');
    return text.replace(slot * kSlot, kSlot, value);
}

int MonthNumber(const std::string& month) {
    return std::atoi(month.c_str());
}

void Rewrite(CDaoDatabase* src, const CSysCsRow& row) {
    CSysCsRow(src).Replace(row);
}

}  // namespace

const CPzMakerTarget* CPzMaker::TargetByMark(char mark) const {
    for (const CPzMakerTarget& target : m_Targets)
        if (target.Mark == mark) return &target;
    return nullptr;
}

bool CPzMaker::CheckSourceFree(int kind, const std::string& documents, std::string& mark) {
    if (kind < 0 || kind >= static_cast<int>(m_Kinds.size())) return false;
    const CPzMakerKind& k = m_Kinds[static_cast<std::size_t>(kind)];
    std::unique_ptr<CDaoDatabase> src;
    if (!OpenSource(k.SourceIndex, src)) {
        platform::prompt().message("打开关联数据文件失败！", platform::Icon::Stop);
        return false;
    }
    mark = std::string(1, m_Targets[static_cast<std::size_t>(k.TargetIndex)].Mark);
    return CheckNotGenerated(kind, documents, src.get());
}

bool CPzMaker::CheckNotGenerated(int kind, const std::string& documents, CDaoDatabase* src) {
    if (IsCostKind(kind)) {
        CSysCsRow sheet;
        if (CSysCsRow(src).Read(kCostSheetGroup, MonthNumber(documents), sheet) < 1) {
            platform::prompt().message("在存货数据文件中找不到" + documents + "月份的成本计算表！",
                                       platform::Icon::Stop);
            return false;
        }
        if (!RightTrimmed(SlotOf(sheet.CsNa, static_cast<std::size_t>(kind - 1))).empty()) {
            platform::prompt().message(documents + "月份的此类凭证已生成！", platform::Icon::Stop);
            return false;
        }
        return true;
    }
    // A document is free while its voucher number is empty or Null.
    for (const std::string& number : SplitDocumentNumbers(documents)) {
        std::string sql;
        if (kind == 0 || kind == 5)
            sql = "Select Count(*) From GdDir Where Yw='" + std::to_string(kind) +
                  "' And GNO=" + sqlQuote(number) + " And (CER='' Or CER Is Null)";
        else if (kind == 6)
            sql = "Select Count(*) From GdDir Where Yw='1' And GNO=" + sqlQuote(number) +
                  " And (SCER='' Or SCER Is Null)";
        else
            sql = "Select Count(*) From MoneySheetDir Where Yw='" + std::to_string(kind - 7) +
                  "' And JNO=" + sqlQuote(number) + " And (CER='' Or CER Is Null)";
        if (GetSqlLong(src, sql) < 1) {
            platform::prompt().message("单据：“" + number + "”已生成凭证！,", platform::Icon::Stop);
            return false;
        }
    }
    return true;
}

// The voucher is saved before this runs; a false answer makes the save take it back, so the message
// tells only why.
bool CPzMaker::WriteBackSource(int kind, const std::string& documents, const std::string& month,
                               const std::string& number) {
    if (kind < 0 || kind >= static_cast<int>(m_Kinds.size())) return false;
    std::unique_ptr<CDaoDatabase> src;
    if (!OpenSource(m_Kinds[static_cast<std::size_t>(kind)].SourceIndex, src)) {
        platform::prompt().message("打开关联数据文件失败！", platform::Icon::Stop);
        return false;
    }
    try {
        return WriteBack(kind, documents, month, number, src.get());
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        return false;
    }
}

bool CPzMaker::WriteBack(int kind, const std::string& documents, const std::string& month,
                         const std::string& number, CDaoDatabase* src) {
    platform::Transaction work(*src);
    const std::string set = " Set TT=" + sqlQuote(month) + ",CER=" + sqlQuote(number);
    const std::string yw = "'" + std::to_string(kind) + "'";
    if (IsCostKind(kind)) {
        for (const char* table : {"GdDir", "P3"})
            src->execute(
                std::string("Update ") + table + set + " Where Yw=" + yw + " And PTT=" + sqlQuote(documents),
                platform::dbFailOnError);
        CSysCsRow sheet;
        if (CSysCsRow(src).Read(kCostSheetGroup, MonthNumber(documents), sheet) < 1) {
            platform::prompt().message("在存货数据文件中找不到" + documents + "月份的成本计算表！",
                                       platform::Icon::Stop);
            return false;
        }
        sheet.CsNa = WithSlot(sheet.CsNa, static_cast<std::size_t>(kind - 1), SlotText(month, number));
        Rewrite(src, sheet);
    } else {
        for (const std::string& document : SplitDocumentNumbers(documents)) {
            const std::string gno = sqlQuote(document);
            if (kind == 0 || kind == 5) {
                for (const char* table : {"GdDir", "P3"})
                    src->execute(std::string("Update ") + table + set + " Where Yw=" + yw + " And GNO=" + gno,
                                 platform::dbFailOnError);
            } else if (kind == 6) {
                src->execute("Update GdDir Set STT=" + sqlQuote(month) + ",SCER=" + sqlQuote(number) +
                                 " Where Yw='1' And GNO=" + gno,
                             platform::dbFailOnError);
            } else if (kind == 7 || kind == 8) {
                const std::string payment = "'" + std::to_string(kind - 7) + "'";
                for (const char* table : {"MoneySheetDir", "MoneySheet"})
                    src->execute(
                        std::string("Update ") + table + set + " Where Yw=" + payment + " And JNO=" + gno,
                        platform::dbFailOnError);
            }
        }
    }
    work.commit();
    return true;
}

bool CPzMaker::MarkSource(const std::string& mark, const std::string& oldMonth, const std::string& oldNumber,
                          const std::string& newMonth, const std::string& newNumber) {
    const CPzMakerTarget* target = TargetByMark(mark.empty() ? '\0' : mark[0]);
    if (!target) return true;
    std::unique_ptr<CDaoDatabase> src;
    if (!OpenSource(target->SourceIndex, src)) {
        platform::prompt().message("打开关联数据文件失败！", platform::Icon::Stop);
        return false;
    }
    try {
        return Rekey(*target, oldMonth, oldNumber, newMonth, newNumber, src.get());
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        return false;
    }
}

bool CPzMaker::Rekey(const CPzMakerTarget& target, const std::string& oldMonth, const std::string& oldNumber,
                     const std::string& newMonth, const std::string& newNumber, CDaoDatabase* src) {
    platform::Transaction work(*src);
    for (std::size_t j = 0; j < target.Tables.size(); ++j) {
        const std::string& m = target.MonthFields[j];
        const std::string& n = target.NumberFields[j];
        src->execute("Update " + target.Tables[j] + " Set " + m + "=" + sqlQuote(newMonth) + "," + n + "=" +
                         sqlQuote(newNumber) + " Where " + m + "=" + sqlQuote(oldMonth) + " And " + n + "=" +
                         sqlQuote(oldNumber),
                     platform::dbFailOnError);
    }
    RenameCostMark(target.Mark, oldMonth, oldNumber, newMonth, newNumber, src);
    work.commit();
    return true;
}

void CPzMaker::ClearSource(const std::string& mark, const std::string& month, const std::string& number) {
    const CPzMakerTarget* target = TargetByMark(mark.empty() ? '\0' : mark[0]);
    if (!target) return;
    std::unique_ptr<CDaoDatabase> src;
    if (!OpenSource(target->SourceIndex, src)) {
        platform::prompt().message("打开关联数据文件失败！", platform::Icon::Stop);
        return;
    }
    platform::Transaction work(*src);
    for (std::size_t j = 0; j < target->Tables.size(); ++j) {
        const std::string& m = target->MonthFields[j];
        const std::string& n = target->NumberFields[j];
        src->execute("Update " + target->Tables[j] + " Set " + m + "=''," + n + "='' Where " + m + "=" +
                         sqlQuote(month) + " And " + n + "=" + sqlQuote(number),
                     platform::dbFailOnError);
    }
    ClearCostMarks(target->Mark, month, number, src.get());
    work.commit();
}

void CPzMaker::RenameCostMark(char mark, const std::string& oldMonth, const std::string& oldNumber,
                              const std::string& newMonth, const std::string& newNumber, CDaoDatabase* src) {
    if (mark < '2' || mark > '5') return;
    const std::size_t slot = static_cast<std::size_t>(mark - '2');
    std::vector<CSysCsRow> sheets;
    CSysCsRow(src).ReadList(kCostSheetGroup, sheets);
    for (CSysCsRow& sheet : sheets) {
        if (RightTrimmed(SlotOf(sheet.CsNa, slot)) != RightTrimmed(SlotText(oldMonth, oldNumber))) continue;
        sheet.CsNa = WithSlot(sheet.CsNa, slot, SlotText(newMonth, newNumber));
        Rewrite(src, sheet);
        return;
    }
    platform::prompt().message("在存货数据文件中找不到成本凭证记录！", platform::Icon::Stop);
}

void CPzMaker::ClearCostMarks(char mark, const std::string& month, const std::string& number,
                              CDaoDatabase* src) {
    if (mark < '2' || mark > '5') return;
    const std::size_t slot = static_cast<std::size_t>(mark - '2');
    std::vector<CSysCsRow> sheets;
    CSysCsRow(src).ReadList(kCostSheetGroup, sheets);
    for (CSysCsRow& sheet : sheets) {
        if (RightTrimmed(SlotOf(sheet.CsNa, slot)) != RightTrimmed(SlotText(month, number))) continue;
        sheet.CsNa = WithSlot(sheet.CsNa, slot, std::string(kSlot, ' '));
        Rewrite(src, sheet);
        return;
    }
    platform::prompt().message("在存货数据文件中找不到成本凭证记录！", platform::Icon::Stop);
}
