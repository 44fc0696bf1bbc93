#pragma once
// The data-relationship check without its window: the topics (SysCsTab group 9005 of the year
// file), their evaluation for one month and the pasting of copied topics.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "core/sys_cs_row.h"

// Row states of a check, kept while the dialog is open; they are the rows' icon indexes.
enum DataCheckState : int {
    kCheckNotRun = 0,
    kCheckError = 1,   // the formula could not be evaluated
    kCheckPassed = 2,  // its absolute value is below 0.1
    kCheckFailed = 3,
};

DataCheckState CheckStateOf(bool evaluated, double value);
// The state in words, for the row's tip and its printed number: the icon's colour is not all a
// reader has.
const char* CheckStateText(int state);

// Writes the framework's standard variables when module 0 has none in KWVAR.
void EnsureCheckVariables(CDaoDatabase* db);

// Evaluates each formula with the accounting calculator on the year file for the first day of the
// month, with the variables of module 0, table 0. Answers the states in the formulas' order.
std::vector<DataCheckState> EvaluateDataChecks(CDaoDatabase* db, int year, int month,
                                               const std::vector<std::string>& formulas);

// Codes that the formulas name (themselves or through the variables of module 0) and that the year
// file's chart, project and unit lists or entry types do not have: one line per code, "<topic>：...",
// with `where` naming each formula's topic. `missing` gets, per formula, whether it names one; such a
// topic does not pass, whatever its value.
std::vector<std::string> MissingTopicCodes(CDaoDatabase* db, const std::vector<std::string>& where,
                                           const std::vector<std::string>& formulas,
                                           std::vector<bool>& missing);

// Puts the topics' formulas (SysCsTab group 9005) on the map of code references.
void RegisterCheckTopicCodePlaces();

// The topic rows ordered by number.
std::vector<CSysCsRow> ReadCheckTopics(CDaoDatabase* db);
// One above the highest topic number, 1 when there is none.
int NextTopicNumber(CDaoDatabase* db);
// Two items per topic: its text and its formula.
std::vector<std::string> TopicClipboardItems(const std::vector<CSysCsRow>& topics);
// Stores a topic of the topic dialog in one unit of work. `loaded` is the topic as the dialog opened
// on it, none for a new one: a topic another operator changed, deleted or renumbered meanwhile is
// refused, and so is a number another topic holds (also one another copy took a moment before);
// `refusal` then says which and nothing is written. Throws platform::SqlError when a write fails.
bool SaveCheckTopic(CDaoDatabase* db, const CSysCsRow* loaded, const CSysCsRow& topic, std::string& refusal);
// Deletes the topic only as the list showed it; else false with `refusal`.
bool DeleteCheckTopic(CDaoDatabase* db, const CSysCsRow& shown, std::string& refusal);
// Inserts the topics of the items (text, formula pairs; an unpaired last item is ignored) under
// new numbers in one unit of work. Answers the numbers given.
std::vector<int> PasteTopics(CDaoDatabase* db, const std::vector<std::string>& items);
