/*
 * Prepares a form document: its key, its database, its definition and the working data derived
 * from them. SetFormKey comes first, AttachForm then finds the database and the settings for that
 * key, and InitDocument loads the stored definition or builds and stores a default one. From the
 * definition come the display columns, the work columns with their formulas, and the head and tail
 * note cells. These refer to the definition by index, so it must not be reordered without running
 * InitDocument again.
 */
#include "forms/kw_doc.h"

#include <algorithm>
#include <cstdio>

#include "core/number_text.h"
#include "core/root_app.h"
#include "forms/form_storage.h"

CKwDoc::CKwDoc() {
    RegisterCommands();
}

CKwDoc::~CKwDoc() = default;

void CKwDoc::SetFormKey(int tab, int flag, int form, std::string itemName, int openMode) {
    m_nTab = tab;
    m_nFlag = flag;
    m_nForm = form;
    m_strItemName = std::move(itemName);
    m_nOpenMode = openMode;
    // The parameter has been moved from by now, so the title is taken from the member.
    SetTitle(m_strItemName);
}

void CKwDoc::AttachForm() {
    CRootApp* app = CRootApp::Instance();
    m_pDb = app ? app->GetYearDatabase() : nullptr;
    m_Def.Set(m_pDb, m_nFlag, m_nForm);
    m_nHidden = 0;
    // The spaces on both sides keep numbers apart: " 1 " cannot be found inside " 12 ".
    if (app) app->AttachedModules() += " " + std::to_string(m_nFlag) + " ";
    // Cleared even when there is no settings database, so nothing of an earlier form's settings
    // remains.
    FormSettings().clear();
    if (CDaoDatabase* settings = app ? app->GetSettingsDatabase() : nullptr)
        LoadFormSettings(settings, m_nFlag, m_nForm, FormSettings());
    OnFormAttached();
}

void CKwDoc::InitDocument() {
    // Everything derived is emptied first, because the steps below append; a second call would
    // otherwise double the columns.
    m_Def.Set(m_pDb, m_nFlag, m_nForm);
    m_Def.columns.clear();
    m_Def.topWords.clear();
    m_Def.notes.clear();
    m_HeadNotes.clear();
    m_TailNotes.clear();
    m_DisplayWidths.clear();
    m_DisplayColumns.clear();
    m_Columns.clear();
    m_Rows.clear();
    m_RowMarks.clear();

    const bool stored = m_Def.Load();
    if (stored) {
        m_Def.LoadColumns();
        m_Def.LoadTopWords();
        m_Def.LoadHeadNotes();
        // Only a stored definition has its display flags put right; the defaults are taken as they
        // were defined.
        NormaliseDisplayFlags(&m_Def);
    } else {
        DefineDefaultTitle(&m_Def);
        DefineDefaultColumns(&m_Def);
        DefineDefaultNotes(&m_Def);
    }
    m_bPageSum = m_Def.bPageSum;
    OnDefinitionLoaded(&m_Def);
    // A form without columns ends here: nothing is stored, and the work columns and note cells
    // stay empty.
    if (m_Def.columns.empty()) return;

    for (int i = 0; i < static_cast<int>(m_Def.columns.size()); ++i) {
        const CFormColumn& column = m_Def.columns[i];
        if (!column.IsDisplayed()) continue;
        // The two lists run in parallel by display position. With three columns and the second
        // hidden, m_DisplayColumns holds 0 and 2.
        m_DisplayWidths.push_back(column.DisplayWidth());
        m_DisplayColumns.push_back(i);
    }
    if (!stored) {
        // The default top words name the displayed columns, so they wait until OnDefinitionLoaded
        // has had the definition, and they must be there before it is stored.
        DefineDefaultTopWords(&m_Def);
        // One unit of work, so a failure leaves no half-stored form behind; a first opening elsewhere
        // that stored the form meanwhile keeps its rows (they hold the same defaults).
        m_Def.StoreDefinitionOnce();
    }
    OnInitDocumentDone(&m_Def);
    BuildWorkColumns();
    // Needs the complete list of work columns, since a formula may refer to a later one.
    IncludeFormulas();
    BuildNoteCells(true, m_TailNotes);
    BuildNoteCells(false, m_HeadNotes);
}

void CKwDoc::BuildWorkColumns() {
    // Hidden columns get an entry too, so an index here is the same as in m_Def.columns, and "@NN"
    // counts hidden columns as well.
    for (const CFormColumn& column : m_Def.columns) {
        const CColumnSpec spec = column.ParseColumnSpec();
        m_Columns.push_back(KwColumnWork{spec.align, spec.type, column.EditWidth(), column.nMore,
                                         column.nLess, spec.kind, spec.scale, spec.totalMode, spec.formula});
    }
}

// "@NN" in a formula stands for the formula of column NN (from 1). Columns are taken in rising
// order, so an included formula may already carry one it included itself.
void CKwDoc::IncludeFormulas() {
    const int count = static_cast<int>(m_Columns.size());
    for (int i = 0; i < count; ++i) {
        // Columns of type "0" take no part: their formulas are neither included nor changed.
        if (m_Columns[i].type == "0") continue;
        char mark[16];
        std::snprintf(mark, sizeof mark, "@%02d", i + 1);
        for (int j = 0; j < count; ++j) {
            if (j == i || m_Columns[j].type == "0") continue;
            // If column 1 is "A", column 2 "@01*2" and column 3 "@02+B", the first round makes
            // column 2 "A*2" and the second makes column 3 "A*2+B". The text goes in as it stands,
            // without added brackets.
            m_Columns[j].formula = StrReplace(m_Columns[j].formula, mark, m_Columns[i].formula);
        }
    }
}

void CKwDoc::BuildNoteCells(bool tail, std::vector<KwNoteLine>& lines) const {
    lines.assign(m_Def.GetNoteRowCount(tail, true), KwNoteLine{});
    for (int n = 0; n < static_cast<int>(m_Def.notes.size()); ++n) {
        const CFormHeadNote& note = m_Def.notes[n];
        // Only system notes of the wanted end get a cell, and a row outside the counted lines is
        // passed over.
        if ((note.bIsTail != 0) != tail || note.bIsSystem == 0) continue;
        if (note.nRow < 0 || note.nRow >= static_cast<int>(lines.size())) continue;
        KwNoteLine& line = lines[note.nRow];
        // notes, texts and marks grow together, so one cell number serves all three.
        line.notes.push_back(n);
        line.texts.emplace_back();
        line.marks += '0';
    }
}

void CKwDoc::NormaliseDisplayFlags(CFormDef* def) {
    auto& columns = def->columns;
    // Rule 1 shows a column by storing its code plus 100, rule 0 hides it with the bare code, and
    // 2, the starting value, leaves it as stored. Code 7 thus becomes 107 or 7.
    std::vector<int> rules(columns.size(), 2);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        CFormColumn& column = columns[i];
        const int code = column.Code();
        if (code == 0) continue;
        rules[i] = GetColumnDisplayRule(def, i);
        if (rules[i] == 1) column.nType = code + 100;
        if (rules[i] == 0) column.nType = code;
    }
    if (std::ranges::any_of(columns, [](const CFormColumn& c) { return c.IsDisplayed(); })) return;
    // With no column displayed, the first one that no rule hides is shown. If the rules hide them
    // all, none is.
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (columns[i].Code() == 0 || rules[i] == 2) {
            columns[i].nType = columns[i].Code() + 100;
            return;
        }
    }
}

void CKwDoc::DefineDefaultTopWords(CFormDef* def) {
    def->topWords.clear();
    int position = 0;
    for (const CFormColumn& column : def->columns) {
        if (!column.IsDisplayed()) continue;
        ++position;
        CFormTopWord word;
        // Positions count from 1 and skip hidden columns, so the words follow each other without
        // gaps.
        word.Set(position, 1, position, def->nTopNum, column.ParseColumnSpec().name);
        def->topWords.push_back(word);
    }
}

void CKwDoc::AddColumnTopWords(CFormDef* def, std::initializer_list<int> codes) {
    for (const int code : codes) {
        const int position = def->FindDisplayColumn(code);
        // A code that is not displayed gets no word. The position found counts from 0, hence the
        // plus 1 below.
        if (position < 0) continue;
        CFormTopWord word;
        word.Set(position + 1, 1, position + 1, def->nTopNum,
                 def->columns[def->FindColumn(code)].ParseColumnSpec().name);
        def->topWords.push_back(word);
    }
}

int CKwDoc::FindColumn(int code, const CFormDef* def) const {
    return Def(def).FindColumn(code);
}

int CKwDoc::FindDisplayColumn(int code, const CFormDef* def) const {
    return Def(def).FindDisplayColumn(code);
}

void CKwDoc::FillNoteFields(int arg) {
    for (auto* lines : {&m_HeadNotes, &m_TailNotes})
        for (KwNoteLine& line : *lines)
            for (std::size_t cell = 0; cell < line.notes.size(); ++cell)
                GetNoteFieldValue(line.notes[cell], line.texts[cell], arg);
}

bool CKwDoc::ParseNoteRef(std::string_view prompt, int& line, int& cell, bool& isTail) const {
    // Head notes are searched before tail notes, and the first match wins when a prompt occurs
    // twice. Without a match the output arguments stay untouched.
    for (const bool tail : {false, true}) {
        const auto& lines = tail ? m_TailNotes : m_HeadNotes;
        for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
            const auto& notes = lines[l].notes;
            for (int c = 0; c < static_cast<int>(notes.size()); ++c) {
                if (m_Def.notes[notes[c]].sNote != prompt) continue;
                line = l;
                cell = c;
                isTail = tail;
                return true;
            }
        }
    }
    return false;
}

bool CKwDoc::GetNoteText(std::string& prompt) const {
    // The prompt is both input and output: the cell's text replaces it, or it is emptied when no
    // note matches.
    int line = 0;
    int cell = 0;
    bool tail = false;
    if (!ParseNoteRef(prompt, line, cell, tail)) {
        prompt.clear();
        return false;
    }
    prompt = (tail ? m_TailNotes : m_HeadNotes)[line].texts[cell];
    return true;
}

bool CKwDoc::ApplyColumnListV(const CFormDef* def, int& first, std::vector<int>& out,
                              std::initializer_list<int> codes) const {
    // Collects the listed codes in display order, not in the order of the list, and tells whether
    // they stand side by side. With 5, 7 and 9 displayed, the list {9, 7} gives first 1, out 7 and
    // 9, and true; {5, 9} gives first 0 and false. With no match first stays -1, out is empty and
    // the result is true, so callers must look at first too.
    out.clear();
    first = -1;
    int previous = -1;
    bool unbroken = true;
    int position = -1;
    for (const CFormColumn& column : Def(def).columns) {
        if (!column.IsDisplayed()) continue;
        ++position;
        if (std::ranges::find(codes, column.Code()) == codes.end()) continue;
        out.push_back(column.Code());
        if (first < 0) first = position;
        if (previous >= 0 && position != previous + 1) unbroken = false;
        previous = position;
    }
    return unbroken;
}
