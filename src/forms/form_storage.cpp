// A form definition in the KwForm* tables of the year file, and the remembered parameters of a form
// in the settings database. Texts go into the statements quoted, so a quote in a caption is stored
// as typed.
#include "forms/form_storage.h"

#include <stdexcept>

#include "core/sys_cs_row.h"
#include "forms/form_definition.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"

using platform::dbFailOnError;
using platform::sqlQuote;

namespace {

// Both LoadFormSettings and SaveFormSettings pass this group, so a new value would leave
// parameters already stored out of reach.
constexpr int kFormSettingsGroup = 9000;
constexpr std::size_t kMaxFormSettings = 1000;  // indexes "  0" to "999"

std::string Num(std::int64_t value) {
    return std::to_string(value);
}

std::int32_t Long(const platform::Statement& row, int column) {
    return static_cast<std::int32_t>(row.int64(column));
}

// " WHERE nFlag=<flag> And nForm=<form>"
std::string KeyOf(int flag, int form) {
    // The leading blank lets the key follow a table name directly, and callers append their Order
    // By or LIMIT after it. Flag 3 and form 12 give " WHERE nFlag=3 And nForm=12".
    return " WHERE nFlag=" + Num(flag) + " And nForm=" + Num(form);
}

// Runs a select and hands each row to `read`; answers the number of rows.
template <typename Read>
int ForEachRow(CDaoDatabase& db, const std::string& sql, Read read) {
    platform::Statement rows(db, sql);
    int count = 0;
    // `read` gets the live statement, so it has to take its values out before the next step. The
    // count rises once `read` returns; a select without rows answers 0.
    for (; rows.step(); ++count)
        read(rows);
    return count;
}

}  // namespace

// Turns a missing database into an SqlError before any statement is built on a null pointer.
CDaoDatabase& CFormDef::db() const {
    if (!m_pDb) throw platform::SqlError("form definition without a database", "");
    return *m_pDb;
}

bool CFormDef::Load() {
    // Reset before reading, so a form without a list row is left blank instead of keeping the
    // values of the one loaded before.
    nOpen = 0;
    nTopNum = 0;
    sFna.clear();
    bPageSum = false;
    const int found =
        ForEachRow(db(), "SELECT Trim(sFna),nOpen,nTopNum FROM KwFormList" + KeyOf(nFlag, nForm) + " LIMIT 1",
                   [this](const platform::Statement& row) {
                       // The title comes in through SetStoredTitle and goes out through
                       // GetStoredTitle in InsertListRow, so a change to the stored form of a
                       // title needs both.
                       SetStoredTitle(row.text(0));
                       nOpen = Long(row, 1);
                       nTopNum = Long(row, 2);
                   });
    return found > 0;
}

int CFormDef::LoadColumns() {
    // Emptied first, or a second load would append. Rows stored with nCol 0, 2 and 5 become
    // positions 0, 1 and 2, and the next SaveColumns writes those positions back, closing the
    // gaps.
    columns.clear();
    // The stored nCol only orders the rows: the definition number is the position read.
    return ForEachRow(db(),
                      "Select nType,nFact,nLess,nMore,Trim(sFormula) From KwFormFormula" +
                          KeyOf(nFlag, nForm) + " Order By nCol",
                      [this](const platform::Statement& row) {
                          columns.emplace_back().Set(Long(row, 0), Long(row, 1), Long(row, 2), Long(row, 3),
                                                     row.text(4));
                      });
}

// SaveTopWords stores no sequence number, so the order in the list after a reload comes from the
// start column and row alone.
int CFormDef::LoadTopWords() {
    topWords.clear();
    return ForEachRow(db(),
                      "Select nCol1,nRow1,nCol2,nRow2,Trim(sWords) From KwFormTopWord" + KeyOf(nFlag, nForm) +
                          " Order By nCol1,nRow1",
                      [this](const platform::Statement& row) {
                          topWords.emplace_back().Set(Long(row, 0), Long(row, 1), Long(row, 2), Long(row, 3),
                                                      row.text(4));
                      });
}

// Adding 100 and keeping the last two digits pads the position for a text comparison: 5 becomes
// 105 and then "05", which sorts before "12".
int CFormDef::LoadHeadNotes() {
    notes.clear();
    // Head notes before tail notes, and within a line left to right by position, whatever the width.
    return ForEachRow(
        db(),
        "Select bIsTail,nRow,nColPecent,bIsUse,bIsSystem,Trim(sNote),Trim(sWords) From KwFormHeadNote" +
            KeyOf(nFlag, nForm) + " Order By bIsTail,nRow,Right(100+nColPecent,2)",
        [this](const platform::Statement& row) {
            notes.emplace_back().Set(Long(row, 0), Long(row, 1), Long(row, 2), Long(row, 3), Long(row, 4),
                                     row.text(5), row.text(6));
        });
}

// The list row decides whether the form exists. Without one the three lists are not touched and
// keep what they held, so callers must check the answer before using them.
bool CFormDef::LoadDefinition() {
    if (!Load()) return false;
    LoadColumns();
    LoadTopWords();
    LoadHeadNotes();
    return true;
}

// Adds the row without removing an earlier one, so the caller must know that none exists:
// StoreDefinitionOnce counts first, ReplaceDefinition deletes first. It belongs inside a larger
// unit of work because a list row alone already makes Load succeed, with no columns behind it.
void CFormDef::InsertListRow() {
    platform::RequireUnitOfWork(db(), "CFormDef::InsertListRow");
    db().execute("Insert into KwFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(" + Num(nFlag) + "," +
                     Num(nForm) + "," + sqlQuote(GetStoredTitle()) + "," + Num(nOpen) + "," + Num(nTopNum) +
                     ")",
                 dbFailOnError);
}

// Replaces the whole set: old rows go, then one row per column is written with its position as
// nCol. The commit comes after the last insert, so the delete never stands as finished work
// without the new rows.
void CFormDef::SaveColumns() {
    platform::Transaction work(db());
    db().execute("Delete From KwFormFormula" + KeyOf(nFlag, nForm), dbFailOnError);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const CFormColumn& c = columns[i];
        db().execute("Insert into KwFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) Values(" +
                         Num(nFlag) + "," + Num(nForm) + "," + Num(static_cast<std::int64_t>(i)) + "," +
                         Num(c.nType) + "," + Num(c.nFact) + "," + Num(c.nLess) + "," + Num(c.nMore) + "," +
                         sqlQuote(c.sFormula) + ")",
                     dbFailOnError);
    }
    work.commit();
}

// An empty list still runs the delete, which is how removing the last heading block reaches the
// database.
void CFormDef::SaveTopWords() {
    platform::Transaction work(db());
    db().execute("Delete From KwFormTopWord" + KeyOf(nFlag, nForm), dbFailOnError);
    for (const CFormTopWord& w : topWords)
        db().execute("Insert into KwFormTopWord(nFlag,nForm,nCol1,nRow1,nCol2,nRow2,sWords) Values(" +
                         Num(nFlag) + "," + Num(nForm) + "," + Num(w.nCol1) + "," + Num(w.nRow1) + "," +
                         Num(w.nCol2) + "," + Num(w.nRow2) + "," + sqlQuote(w.sWords) + ")",
                     dbFailOnError);
    work.commit();
}

void CFormDef::SaveHeadNotes() {
    platform::Transaction work(db());
    db().execute("Delete From KwFormHeadNote" + KeyOf(nFlag, nForm), dbFailOnError);
    for (const CFormHeadNote& n : notes)
        db().execute(
            "Insert into KwFormHeadNote(nFlag,nForm,bIsTail,nRow,nColPecent,bIsUse,bIsSystem,sNote,sWords) "
            "Values(" +
                Num(nFlag) + "," + Num(nForm) + "," + Num(n.bIsTail) + "," + Num(n.nRow) + "," +
                Num(n.nColPecent) + "," + Num(n.bIsUse) + "," + Num(n.bIsSystem) + "," + sqlQuote(n.sNote) +
                "," + sqlQuote(n.sWords) + ")",
            dbFailOnError);
    work.commit();
}

// Each save opens its own Transaction inside this one, so Transaction has to allow nesting. Only
// the list row is a plain insert; the three saves replace what is there.
void CFormDef::StoreDefinition() {
    platform::Transaction work(db());
    InsertListRow();
    SaveColumns();
    SaveTopWords();
    SaveHeadNotes();
    work.commit();
}

// Stores the definition only when the form has no list row yet. The count runs inside the same
// transaction as the writes, and the early return leaves before anything was written.
bool CFormDef::StoreDefinitionOnce() {
    platform::Transaction work(db());
    if (GetSqlLong(m_pDb, "SELECT Count(*) FROM KwFormList" + KeyOf(nFlag, nForm)) > 0) return false;
    StoreDefinition();
    work.commit();
    return true;
}

// The delete must come first, since InsertListRow does not replace. DeleteForm also removes the
// form's width, page and font rows, which StoreDefinition does not write back.
void CFormDef::ReplaceDefinition() {
    platform::Transaction work(db());
    DeleteForm(nFlag, nForm, m_pDb);
    StoreDefinition();
    work.commit();
}

void CFormDef::DeleteForm(int flag, int form, CDaoDatabase* db) {
    if (!db) throw platform::SqlError("form definition without a database", "");
    const std::string key = KeyOf(flag, form);
    const std::string printKey = " WHERE nFlag=" + Num(flag) + " AND ";
    // The print tables hold the form number as text in SFIELDMODE, so form 12 is matched as a
    // quoted "12" and not as a number.
    const std::string mode = sqlQuote(Num(form));
    const std::string statements[] = {
        "Delete From KwFormList" + key,
        "Delete From KwFormFormula" + key,
        "Delete From KwFormTopWord" + key,
        "Delete From KwFormHeadNote" + key,
        "DELETE FROM FIELDWIDTH" + printKey + "RTrim(SFIELDMODE) = " + mode,
        "DELETE FROM KWPAGESET" + printKey + "SFIELDMODE=" + mode,
        "DELETE FROM KWFONT" + printKey + "SFIELDMODE=" + mode,
    };
    // The definition and its print settings go in one commit, so a later form given the same
    // number does not inherit old widths or fonts.
    platform::Transaction work(*db);
    for (const std::string& sql : statements)
        db->execute(sql, dbFailOnError);
    work.commit();
}

// Deletes only if the stored title still equals the one the operator saw, reading it again inside
// the transaction that deletes. Answers an empty string after a delete, otherwise the message to
// show.
std::string CFormDef::DeleteFormAsShown(int flag, int form, const std::string& shownTitle, CDaoDatabase* db) {
    if (!db) throw platform::SqlError("form definition without a database", "");
    platform::Transaction work(*db);
    CFormDef stored;
    stored.Set(db, flag, form);
    // Stays Gone when the list row is missing or its nOpen is 0; the titles are compared only for
    // a row that passes both tests.
    LoadedCopy::State state = LoadedCopy::State::Gone;
    if (stored.Load() && stored.nOpen != 0)
        state = stored.sFna == shownTitle ? LoadedCopy::State::Same : LoadedCopy::State::Changed;
    if (state != LoadedCopy::State::Same)
        return StaleDeleteText(state, FormDisplayName(shownTitle, flag, form));
    DeleteForm(flag, form, db);
    work.commit();
    return {};
}

int LoadFormSettings(CDaoDatabase* settings, int flag, int form, std::vector<std::string>& texts) {
    return CSysCsRow(settings).ReadValues(kFormSettingsGroup, flag, form, texts);
}

// Comparing loaded CFormDef objects would not do, because the Load methods trim their texts and
// would hide a change in outer blanks.
LoadedCopy ReadStoredForm(CDaoDatabase* db, int flag, int form) {
    const std::string key = KeyOf(flag, form);
    // Every column, untrimmed and in a full order, so that any stored change shows.
    return LoadedCopy::Read(
        db, {"Select sFna,nOpen,nTopNum From KwFormList" + key + " Order By sFna,nOpen,nTopNum",
             "Select nCol,nType,nFact,nLess,nMore,sFormula From KwFormFormula" + key +
                 " Order By nCol,nType,nFact,nLess,nMore,sFormula",
             "Select nCol1,nRow1,nCol2,nRow2,sWords From KwFormTopWord" + key +
                 " Order By nCol1,nRow1,nCol2,nRow2,sWords",
             "Select bIsTail,nRow,nColPecent,bIsUse,bIsSystem,sNote,sWords From KwFormHeadNote" + key +
                 " Order By bIsTail,nRow,nColPecent,bIsUse,bIsSystem,sNote,sWords"});
}

// Title "A", flag 3 and form 12 give 文档模板“A”（模板号3，序号12）; an empty title drops its quotation marks
// too.
std::string FormDisplayName(const std::string& title, int flag, int form) {
    return "文档模板" + (title.empty() ? std::string() : "“" + title + "”") + "（模板号" + Num(flag) +
           "，序号" + Num(form) + "）";
}

void SaveFormSettings(CDaoDatabase* settings, int flag, int form, const std::vector<std::string>& texts) {
    // Checked before ReplaceList, so a refused list leaves the stored one as it was. Exactly 1000
    // texts pass.
    if (texts.size() > kMaxFormSettings)
        throw std::length_error("form settings hold at most " + Num(kMaxFormSettings) + " texts");
    CSysCsRow(settings).ReplaceList(kFormSettingsGroup, flag, form, texts, settings);
}
