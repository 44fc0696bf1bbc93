/*
 * Evaluates, stores and copies the topics of the data-relationship check, each a numbered SysCsTab
 * row with a text and a formula. A check turns every formula into a number, and a result close to
 * zero passes; a separate pass looks for codes the formulas name that the year file lacks. Saving,
 * deleting and pasting each run in one transaction and commit as their last database step, so a
 * return before that leaves the stored topics as they were. Saving and deleting first compare the
 * stored row with the one the window showed.
 */
#include "admin/data_check.h"

#include <cmath>
#include <exception>
#include <iterator>

#include "core/code_places.h"
#include "core/loaded_copy.h"
#include "core/var_table.h"
#include "forms/acc_calc.h"
#include "res/admin_ids.h"

// The tolerance applies to both signs and leaves out its limit: 0.05 and -0.05 pass, 0.1 fails. A
// value that is not a number fails too, since its comparison is false.
DataCheckState CheckStateOf(bool evaluated, double value) {
    if (!evaluated) return kCheckError;
    return std::fabs(value) < 0.1 ? kCheckPassed : kCheckFailed;
}

const char* CheckStateText(int state) {
    // Indexed by DataCheckState, so the order must follow that enum; a number outside it gives an
    // empty text.
    static constexpr const char* kTexts[] = {"未检测", "公式出错", "通过", "未通过"};
    return state >= 0 && state < static_cast<int>(std::size(kTexts)) ? kTexts[state] : "";
}

void EnsureCheckVariables(CDaoDatabase* db) {
    // One row of module 0 is enough to leave the table alone, so variables the user has edited are
    // not overwritten.
    if (GetSqlLong(db, "Select Count(*) From KwVar Where nSoft=0") >= 1) return;
    CKwVarTable table;
    table.SetDefaults();
    table.Save(db);
}

// One calculator serves all formulas, with the file, date and variables set once before the loop.
std::vector<DataCheckState> EvaluateDataChecks(CDaoDatabase* db, int year, int month,
                                               const std::vector<std::string>& formulas) {
    CCaculateChild calc;
    calc.UseDataFile(db->name());
    calc.m_CurrentReport.m_nYear = year;
    calc.m_CurrentReport.m_nMonth = month;
    calc.m_CurrentReport.m_nDay = 1;
    calc.m_VarTable.Load(db);
    calc.m_bStripComments = true;
    calc.m_bSelect = false;
    std::vector<DataCheckState> states;
    states.reserve(formulas.size());
    for (const std::string& formula : formulas) {
        // Both are set afresh for each formula, so one that throws is left as not evaluated and
        // ends as kCheckError instead of taking over the previous result.
        double value = 0;
        bool evaluated = false;
        try {
            evaluated = calc.CalculateNumber(formula, value);
        } catch (const std::exception&) {
            // A formula whose own SQL the engine refuses is that row's error; the run goes on.
        }
        // Runs for failed formulas too, so states[i] always belongs to formulas[i].
        states.push_back(CheckStateOf(evaluated, value));
    }
    return states;
}

// Each formula is checked by itself, then the expression of each variable it names, with the
// variable's name added to the topic in the message. A formula is marked missing if either search
// found something.
std::vector<std::string> MissingTopicCodes(CDaoDatabase* db, const std::vector<std::string>& where,
                                           const std::vector<std::string>& formulas,
                                           std::vector<bool>& missing) {
    const code_refs::MissingCodeCheck check(db);
    CKwVarTable variables;
    variables.Load(db);
    std::vector<std::string> lines;
    // Sized to the formulas before the loop, so an entry without a matching name in `where` stays
    // false.
    missing.assign(formulas.size(), false);
    for (std::size_t i = 0; i < formulas.size() && i < where.size(); ++i) {
        std::vector<std::string> found = check.Check(where[i], formulas[i]);
        for (const CKwVar& variable : variables.m_vars) {
            if (variable.m_strName.size() < 2 || !code_refs::NamesVariable(formulas[i], variable.m_strName))
                continue;
            for (std::string& line : check.Check(where[i] + "的变量" + variable.m_strName, variable.m_strExp,
                                                 code_refs::TextSyntax::variable))
                found.push_back(std::move(line));
        }
        missing[i] = !found.empty();
        lines.insert(lines.end(), found.begin(), found.end());
    }
    return lines;
}

void RegisterCheckTopicCodePlaces() {
    code_refs::RegisterCoreTextPlaces();
    code_refs::RegisterTextPlace({"SysCsTab",
                                  "CsVal",
                                  "Cs=" + std::to_string(res::kCsDataCheckTopics),
                                  {"CsN", "RTrim(CsNa)"},
                                  [](const std::vector<std::string>& k) {
                                      // The keys arrive in the order of the list above: k.at(0) is
                                      // the number, k.at(1) the trimmed text. Topic 3 with the
                                      // text "资产" is named "数据关系检测主题3（资产）".
                                      return "数据关系检测主题" + k.at(0) + "（" + k.at(1) + "）";
                                  },
                                  code_refs::TextSyntax::formula});
}

std::vector<CSysCsRow> ReadCheckTopics(CDaoDatabase* db) {
    std::vector<CSysCsRow> rows;
    CSysCsRow().ReadList(res::kCsDataCheckTopics, rows, db);
    return rows;
}

int NextTopicNumber(CDaoDatabase* db) {
    // Gaps are not filled: with topics 1, 2 and 7 the answer is 8. Without topics iif supplies 0,
    // so the first number is 1. The number is not reserved; a caller that inserts with it must ask
    // inside its own transaction, as PasteTopics does.
    return static_cast<int>(GetSqlLong(db, "Select iif(Count(*)>0,max(CsN),0) From SysCsTab Where Cs=" +
                                               std::to_string(res::kCsDataCheckTopics))) +
           1;
}

// Numbers are left out, because pasting gives new ones.
std::vector<std::string> TopicClipboardItems(const std::vector<CSysCsRow>& topics) {
    std::vector<std::string> items;
    for (const CSysCsRow& row : topics) {
        items.push_back(row.CsNa);
        items.push_back(row.CsVal);
    }
    return items;
}

std::vector<int> PasteTopics(CDaoDatabase* db, const std::vector<std::string>& items) {
    std::vector<CSysCsRow> rows;
    std::vector<int> numbers;
    // All pasted topics or none, numbered under the write lock so that another copy's topics keep theirs.
    platform::Transaction unit(*db);
    int number = NextTopicNumber(db);
    // Takes the items in pairs: five items give two topics, and with 7 as the highest stored
    // number these become 8 and 9.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        CSysCsRow row;
        row.Set(res::kCsDataCheckTopics, number, items[i], items[i + 1]);
        rows.push_back(row);
        numbers.push_back(number++);
    }
    CSysCsRow().InsertAll(rows, db, platform::dbFailOnError);
    unit.commit();
    return numbers;
}

namespace {

std::string TopicWhat(int number) {
    return "数据关系检测主题“" + std::to_string(number) + "”";
}

// The topic stored under the shown number against what a window showed.
LoadedCopy::State StoredTopicState(CDaoDatabase* db, const CSysCsRow& shown) {
    CSysCsRow now;
    if (CSysCsRow().Read(res::kCsDataCheckTopics, shown.CsN, now, db) < 1) return LoadedCopy::State::Gone;
    // The number is not compared, as it was the key of the search.
    return now.CsNa == shown.CsNa && now.CsVal == shown.CsVal ? LoadedCopy::State::Same
                                                              : LoadedCopy::State::Changed;
}

}  // namespace

bool SaveCheckTopic(CDaoDatabase* db, const CSysCsRow* loaded, const CSysCsRow& topic, std::string& refusal) {
    platform::Transaction unit(*db);
    if (loaded) {
        if (const LoadedCopy::State state = StoredTopicState(db, *loaded); state != LoadedCopy::State::Same) {
            refusal = StaleRecordText(state, TopicWhat(loaded->CsN));
            return false;
        }
    }
    CSysCsRow existing;
    // A topic that keeps its number would find its own row here, so the test runs only for a new
    // topic or a changed number: 5 saved as 5 skips it, 5 saved as 6 looks for 6.
    if ((!loaded || topic.CsN != loaded->CsN) &&
        CSysCsRow().Read(res::kCsDataCheckTopics, topic.CsN, existing, db) > 0) {
        refusal = "此序号的主题已存在！";
        return false;
    }
    // The old row goes only together with the new one's insert.
    if (loaded) CSysCsRow().Delete(res::kCsDataCheckTopics, loaded->CsN, db);
    // Built anew so that the row lands in the topic group whatever group the caller's row carries.
    CSysCsRow row;
    row.Set(res::kCsDataCheckTopics, topic.CsN, topic.CsNa, topic.CsVal);
    CSysCsRow().Insert(row, db, platform::dbFailOnError);
    unit.commit();
    return true;
}

bool DeleteCheckTopic(CDaoDatabase* db, const CSysCsRow& shown, std::string& refusal) {
    platform::Transaction unit(*db);
    // The comparison and the delete share one transaction, so the row that goes is the one just
    // compared.
    if (const LoadedCopy::State state = StoredTopicState(db, shown); state != LoadedCopy::State::Same) {
        refusal = StaleRecordDeleteText(state, TopicWhat(shown.CsN));
        return false;
    }
    CSysCsRow().Delete(res::kCsDataCheckTopics, shown.CsN, db);
    unit.commit();
    return true;
}
