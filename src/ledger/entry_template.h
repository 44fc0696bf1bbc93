#pragma once
// Entry templates: numbered, named lists of voucher lines whose amounts come from formulas.
// A template's head is a row of AutDir, its lines are the rows of AutCer with the same N.
// Every function takes the database to work on, so the same code serves the open year file and a
// second year file opened for a copy. None of them shows a message: they answer by their result and
// the dialogs word the failures. Each change, however many statements it takes, is one unit of work.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"
#include "core/loaded_copy.h"

// One row of AutDir.
class CZwTemplateHead {
  public:
    std::string m_strNo;    // template number as decimal text; the key
    std::string m_strName;  // at most 40 GBK bytes
    int m_nFlag = 0;        // fetch flag, a digit 0 to 9 kept for the voucher side

    void Clear() { *this = CZwTemplateHead{}; }
    bool operator==(const CZwTemplateHead&) const = default;

    // Answers the template's name, or an empty text when there is no such template (the record is
    // then left as it was); on success the record takes number, name and flag.
    std::string Load(std::string_view number, CDaoDatabase* db);

    // Copies template `number` with all its lines from `src` into `dst` under the same number, using
    // this record as work record. False, and nothing copied, when the source has no such template or
    // the number exists in the destination already. Lines the destination refuses are skipped.
    bool CopyAutTemplate(std::string_view number, CDaoDatabase* dst, CDaoDatabase* src);
};

// One row of AutCer.
class CZwTemplateLine {
  public:
    std::string m_strNo;               // line number as decimal text, unique within its template
    std::string m_strSummary;          // MRY, at most 40 bytes
    std::string m_strAccount;          // KNO, account code or pattern, at most 200 bytes
    int m_nDirection = 1;              // 1 debit, -1 credit
    int m_nOption = 0;                 // 0: all sub-accounts of the account, 1: only those in use
    std::string m_strFormula;          // FML, amount formula, at most 250 bytes
    std::string m_strQuantityFormula;  // FMLNU, quantity or foreign-amount formula, may be empty

    void Clear() { *this = CZwTemplateLine{}; }
    bool operator==(const CZwTemplateLine&) const = default;

    // F keeps direction and option in one number: direction × (option + 1).
    int PackedF() const { return m_nDirection * (m_nOption + 1); }
    void UnpackF(long f);

    // Copies line `lineNumber` of template `srcTemplate` in `src` into template `dstTemplate` of `dst`
    // under the same line number, using this record as work record. False when the source has no such
    // line or the line number exists in the destination template already.
    bool CopyAutCer(std::string_view dstTemplate, CDaoDatabase* dst, std::string_view srcTemplate,
                    std::string_view lineNumber, CDaoDatabase* src);
};

using CZwTemplateHeadArray = std::vector<CZwTemplateHead>;
using CZwTemplateLineArray = std::vector<CZwTemplateLine>;

// The value of a template or line number typed as text: a whole number of digits only. Numbers that
// are not are refused by every function below without touching the tables, so a dialog that wants
// its own message for them asks here first.
std::optional<std::int64_t> ParseTemplateNumber(std::string_view text);

// Template directory.
int ListAutDir(CZwTemplateHeadArray& heads, CDaoDatabase* db);  // appends in numeric order; new size
int FindAutDir(std::string_view number, const CZwTemplateHeadArray& heads);  // index, 0 when absent
long NextAutDirNumber(CDaoDatabase* db);                                     // highest number + 1
bool InsertAutDir(const CZwTemplateHead& head, CDaoDatabase* db);  // false: number exists or refused
// Renumbering moves the template's lines with it, in the same unit of work.
// Given the head as the window loaded it, a head gone or changed since is refused and `stale` (when
// given) says which; nothing is written then.
bool UpdateAutDir(std::string_view oldNumber, const CZwTemplateHead& head, CDaoDatabase* db,
                  const CZwTemplateHead* loaded = nullptr, LoadedCopy::State* stale = nullptr);
// The head and all its lines; the same check for a head the list showed. Given the lines as shown
// too, lines added, changed or deleted since are refused and `linesStale` (when given) is Changed.
bool DeleteAutDir(std::string_view number, CDaoDatabase* db, const CZwTemplateHead* loaded = nullptr,
                  LoadedCopy::State* stale = nullptr, const CZwTemplateLineArray* loadedLines = nullptr,
                  LoadedCopy::State* linesStale = nullptr);

// What the user is told of a template (or a template's line) found changed, or gone from its number,
// when his save or delete came to it.
std::string StaleTemplateText(LoadedCopy::State stale, std::string_view number, bool deleting);
std::string StaleTemplateLineText(LoadedCopy::State stale, std::string_view templateNumber,
                                  std::string_view lineNumber, bool deleting);

// Template lines.
int ListAutCer(std::string_view templateNumber, CZwTemplateLineArray& lines, CDaoDatabase* db);
// The lines of every template, by template number, in one read.
std::map<std::string, CZwTemplateLineArray> ListAllAutCer(CDaoDatabase* db);
int FindAutCer(std::string_view lineNumber, const CZwTemplateLineArray& lines);  // 0 when absent
long NextAutCerNumber(std::string_view templateNumber, CDaoDatabase* db);
bool InsertAutCer(std::string_view templateNumber, const CZwTemplateLine& line, CDaoDatabase* db);
// The same check for a line loaded by the window.
bool UpdateAutCer(std::string_view templateNumber, std::string_view oldLineNumber,
                  const CZwTemplateLine& line, CDaoDatabase* db, const CZwTemplateLine* loaded = nullptr,
                  LoadedCopy::State* stale = nullptr);
// A line numbers may have moved under: given the line as the list showed it, only that line goes.
bool DeleteAutCer(std::string_view templateNumber, std::string_view lineNumber, CDaoDatabase* db,
                  const CZwTemplateLine* loaded = nullptr, LoadedCopy::State* stale = nullptr);
