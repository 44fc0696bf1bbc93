/*
 * Reads and writes forms, each a definition with its print settings, and looks up which form
 * numbers KwFormList holds. A CFormCopy is loaded from one database and can be stored in another,
 * under a number the caller gives or the next free one.
 */
#include "forms/user_forms.h"

#include "platform/database.h"

namespace {

constexpr std::string_view kCopyMark = "复件_";

}  // namespace

bool LoadFormCopy(CDaoDatabase* db, int flag, int form, CFormCopy& out) {
    out.def = CFormDef(db, flag, form);
    // On failure out.def has already been replaced, while out.print is left as it was.
    if (!out.def.LoadDefinition()) return false;
    out.print.Load(db, flag, std::to_string(form));
    return true;
}

void StoreFormCopy(CDaoDatabase* db, const CFormCopy& copy, int form, int openMark) {
    // Works on a second copy, so the caller's keeps its database and number; Set points this one
    // at the target before anything is stored.
    CFormDef def = copy.def;
    def.Set(db, def.nFlag, form);
    def.nOpen = openMark;
    platform::Transaction work(*db);
    def.StoreDefinition();
    copy.print.Save(db, def.nFlag, std::to_string(form));
    work.commit();
}

int StoreFormCopyAtFreeNumber(CDaoDatabase* db, const CFormCopy& copy, int first) {
    // The search for a number and the store share this transaction. StoreFormCopy opens its own
    // inside it, so transactions have to nest.
    platform::Transaction work(*db);
    const int form = FreeFormNumber(db, copy.def.nFlag, first);
    StoreFormCopy(db, copy, form, 1);
    work.commit();
    return form;
}

std::string CopyTitle(const std::string& title) {
    // A title that already has the mark is returned unchanged, so a copy of a copy does not repeat
    // it.
    return title.starts_with(kCopyMark) ? title : std::string(kCopyMark) + title;
}

bool IsFormListed(CDaoDatabase* db, int flag, int form) {
    return GetSqlLong(db, "SELECT Count(*) AS Expr1000 FROM KwFormList WHERE nFlag=" + std::to_string(flag) +
                              " And nForm=" + std::to_string(form)) > 0;
}

int FreeFormNumber(CDaoDatabase* db, int flag, int first) {
    int form = first;
    // From first = 1 with 1, 2 and 4 listed, the answer is 3. Forms with an open mark of 0 occupy
    // their numbers too.
    while (IsFormListed(db, flag, form))
        ++form;
    return form;
}

std::vector<std::pair<int, std::string>> ReadUserForms(CDaoDatabase* db, int flag) {
    std::vector<std::pair<int, std::string>> forms;
    KW_Dbset set(1, 0, 1, db);
    set.m_strLongName = {"nForm"};
    set.m_strTextName = {"Expr1000"};
    set.Open("SELECT Trim(sFna),nForm FROM KwFormList WHERE nFlag=" + std::to_string(flag) +
             " And nOpen<>0 ORDER BY nForm");
    for (; !set.IsEOF(); set.MoveNext()) {
        std::string title = set.m_strValue[0];
        // A leading TAB carries the per-page totals flag and is not part of the title.
        if (title.starts_with('\t')) title.erase(0, 1);
        forms.emplace_back(set.m_lValue[0], std::move(title));
    }
    return forms;
}

std::vector<std::pair<int, int>> ReadFormKeys(CDaoDatabase* db) {
    std::vector<std::pair<int, int>> keys;
    KW_Dbset set(2, 0, 0, db);
    set.m_strLongName = {"nFlag", "nForm"};
    // Takes forms whatever their open mark, unlike ReadUserForms.
    set.Open("SELECT nFlag,nForm FROM KwFormList Order by nFlag,nForm");
    for (; !set.IsEOF(); set.MoveNext())
        keys.emplace_back(set.m_lValue[0], set.m_lValue[1]);
    return keys;
}
