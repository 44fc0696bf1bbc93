/*
 * Turns template lines with code patterns into voucher entries and their PM lines.
 * ExpandTemplateLines runs first and replaces the working lines, filling the combinations and one
 * range per line; EvaluateCurrentLine then works through the current range, gathers PM lines and a
 * sum, and hands the sum to the base's entry step. Working lines and ranges share one index, so an
 * entry has to leave both together.
 */
#include "projects/ck_template_dlg.h"

#include <cmath>

#include "core/number_text.h"
#include "core/text_basics.h"
#include "platform/prompt.h"
#include "ui/list_ctrl.h"

namespace {

constexpr int kPatternCount = 4;

}  // namespace

void CCkEntryTemplateDlg::ExpandTemplateLines() {
    std::vector<CZwTemplateLine> subjects;
    m_Combos.clear();
    m_Ranges.clear();
    for (const CZwTemplateLine& line : m_Working) {
        const std::string& text = line.m_strAccount;
        if (text.find_first_not_of(" \t") == std::string::npos) continue;
        const int fields = CountFields(text, '\\', '"');
        // The patterns array has four places, so a text with five fields is reported and skipped;
        // one with fewer leaves the remaining patterns empty.
        if (fields > kPatternCount) {
            platform::prompt().message("科目“" + text + "”出错！", platform::Icon::Information);
            continue;
        }
        std::string patterns[kPatternCount];
        for (int i = 0; i < fields; ++i)
            patterns[i] = GetField(text, i, '\\', '"');
        ListPmCodes(subjects, m_Combos, m_Ranges, patterns, line, false, m_Calc, m_pDb);
    }
    // The loop above still reads m_Working, so the new list is built aside and moved in only at
    // the end.
    m_Working = std::move(subjects);
}

int CCkEntryTemplateDlg::EvaluateCombination(const CZwTemplateLine& line, double& sum) {
    m_Calc.m_CurrentReport.m_strText = line.m_strAccount;
    m_Calc.m_bSelect = true;
    double amount = 0;
    const bool amountOk = m_Calc.CalculateNumber(line.m_strFormula, amount);
    // Leaves before ShowLine and the push, so a waiting combination shows nothing and adds no PM
    // line.
    if (amountOk && m_Calc.m_nPrefix != m_Calc.m_nSelector) return 2;
    amount = amountOk ? RoundTo(amount, 2) : 0;
    std::string summary;
    int type = 0;
    const bool summaryOk = m_Calc.Calculate(line.m_strSummary, summary, type);
    if (!summaryOk) summary = ErrorText();
    ShowLine(line, summary, amountOk ? FormatNumber(amount, 0, 2, 2) : ErrorText(), "0");
    if (!amountOk || !summaryOk) return 0;
    // The amount is already rounded to two places, so this catches zeros only: 0.004 became 0 and
    // gets no PM line, 0.006 became 0.01 and gets one.
    if (std::fabs(amount) <= 0.001) return 1;
    CCkPmRec rec;
    rec.Mry = summary;
    rec.F = line.m_nDirection;
    rec.MY = amount;
    std::string* codes[] = {&rec.KNO, &rec.KNO0, &rec.KNO1, &rec.DW};
    for (int i = 0; i < kPatternCount; ++i)
        *codes[i] = GetField(line.m_strAccount, i, '\\', '"');
    m_Pm.push_back(std::move(rec));
    sum += amount;
    return 1;
}

// Leaves the entry's combinations in m_Combos, because the other ranges hold absolute start
// positions in it. m_nCurrent stays too: after the erase it already stands at the following line,
// which is why the caller does not advance.
void CCkEntryTemplateDlg::DropCurrentEntry(std::size_t pmBefore) {
    m_Pm.resize(pmBefore);
    m_Working.erase(m_Working.begin() + m_nCurrent);
    m_Ranges.erase(m_Ranges.begin() + m_nCurrent);
}

int CCkEntryTemplateDlg::EvaluateCurrentLine() {
    const CkPmRange range = m_Ranges.at(static_cast<std::size_t>(m_nCurrent));
    const std::size_t pmBefore = m_Pm.size();
    double sum = 0;
    for (int i = 0; i < range.count; ++i) {
        const int result = EvaluateCombination(m_Combos.at(static_cast<std::size_t>(range.start + i)), sum);
        if (result == 1) continue;
        // A waiting or failed entry leaves no PM lines behind: they come again with the entry's pass,
        // or not at all.
        if (result == 2) {
            m_Pm.resize(pmBefore);
            Advance();
        } else {
            DropCurrentEntry(pmBefore);
        }
        UpdateStepButton();
        update();
        return result;
    }
    const std::size_t entries = m_Working.size();
    // Null means the line has no combinations, which differs from a sum of 0 out of combinations
    // that all came to zero.
    const int result = EvaluateEntryLine(range.count > 0 ? &sum : nullptr);
    if (result == 2) {
        m_Pm.resize(pmBefore);
    } else if (m_Working.size() < entries) {
        // The base dropped the entry: its range and PM lines go with it.
        m_Pm.resize(pmBefore);
        m_Ranges.erase(m_Ranges.begin() + m_nCurrent);
    }
    return result;
}
