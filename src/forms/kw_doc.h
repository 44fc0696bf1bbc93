#pragma once
// The base of every module document: one document bound to one form. It loads the form's
// definition (or has the module define and store a default one), holds the body rows and note cells
// as texts, computes the computed columns through the accounting calculator, applies the column
// scale factors, answers the views' cell requests by area and runs the save and close protocol.
//
// A module document overrides the virtual hooks; the base's defaults give a read-only document with
// one empty row. No window is involved: views reach the document through the cell operations and
// register themselves as KwDocView to take part in the save protocol.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_definition.h"
#include "res/forms_ids.h"
#include "shell/command_router.h"

class CCaculateChild;

// What the document needs of a form view: whether it holds edits not yet saved.
class KwDocView {
  public:
    virtual ~KwDocView() = default;
    virtual bool HasUnsavedEdits() const = 0;
    virtual void ClearUnsavedEdits() = 0;
};

// One cell as the document hands it to a view.
struct KwCellText {
    std::string text;
    std::string type;  // value type of the cell's column, "STRING" for note cells
    int width = 0;     // edit width in characters
    int decimals = 0;  // maximum decimals
};

// The value cells of one line of head or tail notes, by cell index on the line.
struct KwNoteLine {
    std::vector<int> notes;  // definition numbers of the note fields
    std::vector<std::string> texts;
    std::string marks;  // one character per cell
};

// The working data derived from one column of the definition.
struct KwColumnWork {
    std::string align;
    std::string type;
    int editWidth = 0;
    int maxDecimals = 0;
    int minDecimals = 0;
    int kind = kFixedColumn;
    int scale = 0;
    int totalMode = kNoTotal;
    std::string formula;  // after the "@NN" inclusion
};

// The computed columns of a document, ready to evaluate row by row.
struct KwCompiledFormulas {
    std::vector<int> columns;  // display positions, in evaluation order
    std::vector<std::string> formulas;
};

class CKwDoc : public CommandTarget {
  public:
    using Row = std::vector<std::string>;

    CKwDoc();
    ~CKwDoc() override;
    CKwDoc(const CKwDoc&) = delete;
    CKwDoc& operator=(const CKwDoc&) = delete;

    // Set by the template before AttachForm: where the document comes from and how it opens.
    void SetFormKey(int tab, int flag, int form, std::string itemName, int openMode);
    // The template's list of the form's remembered parameters; the document keeps its own when none.
    void SetSettingsList(std::vector<std::string>* list) { m_pSettings = list ? list : &m_OwnSettings; }
    std::vector<std::string>& FormSettings() { return *m_pSettings; }

    // ---- The contract of module documents, in the order the opening calls them.
    virtual void AttachForm();
    virtual void OnFormAttached() {}
    virtual void InitDocument();
    virtual void DefineDefaultTitle(CFormDef* /*def*/) {}
    virtual void DefineDefaultColumns(CFormDef* def) { NormaliseDisplayFlags(def); }
    virtual void OnDefinitionLoaded(CFormDef* /*def*/) {}
    virtual void NormaliseDisplayFlags(CFormDef* def);
    // 0 hide, 1 show, 2 keep the stored flag.
    virtual int GetColumnDisplayRule(CFormDef* /*def*/, int /*column*/) { return 2; }
    virtual void DefineDefaultNotes(CFormDef* /*def*/) {}
    virtual bool IsReadOnly() { return true; }
    // False when the arguments were not handled.
    virtual bool OpenWithArguments(const std::vector<std::string>& /*args*/) { return false; }
    // False cancels the opening.
    virtual bool QueryParameters(int /*mode*/) { return true; }
    virtual void NewData() { AppendEmptyRow(); }
    virtual void LoadData() {}
    // False when there is nothing to evaluate or a formula cannot be prepared (the user was told).
    virtual bool CompileFormulas(CCaculateChild& calc, KwCompiledFormulas& compiled);
    virtual void EvaluateRowFormulas(CCaculateChild& calc, const KwCompiledFormulas& compiled, Row& row);
    virtual void Recalculate();
    virtual void RecalculateNumbers();
    // Answers the displayed column count.
    virtual int MakeEmptyRow(Row& row, std::string& mark) const;
    virtual void AppendEmptyRow();
    virtual void GetNoteFieldValue(int /*note*/, std::string& /*text*/, int /*arg*/) {}
    virtual void DefineDefaultTopWords(CFormDef* def);
    virtual void OnInitDocumentDone(CFormDef* /*def*/) {}
    // One heading block per given column code that is displayed.
    virtual void AddColumnTopWords(CFormDef* def, std::initializer_list<int> codes);
    virtual bool SaveData(bool /*saveAs*/) { return true; }
    // True when closing should ask to save; an empty question means the default one.
    virtual bool GetSavePrompt(std::string& text) {
        text.clear();
        return false;
    }
    virtual bool ShowPropertiesOnNew() { return true; }
    // Areas: "TEXT" body row and display position; "HEAD" head line and cell; any other, tail line
    // and cell. False for a cell that does not exist.
    virtual bool GetCellText(int row, int column, std::string_view area, KwCellText& cell) const;
    virtual bool SetCellText(int row, int column, std::string_view area, const std::string& text);
    // n > 0 appends n empty rows; n <= 0 removes the last -n; at least one row always remains.
    virtual void InsertEmptyRow(int n);
    // Moves the rows first..last by n without changing the row count.
    virtual void InsertEmptyRows(int first, int last, int n);
    virtual std::string GetTextFileName() const;

    // ---- Framework side.
    // The shown title: the item's name, cut to 28 GBK bytes plus "..." when longer than 30.
    void SetTitle(const std::string& name);
    const std::string& GetTitle() const { return m_strTitle; }
    const std::string& GetItemName() const { return m_strItemName; }
    virtual bool OnNewDocument() { return true; }
    // A form document is never read from a file.
    bool OnOpenDocument(const std::string& /*path*/) { return false; }
    // Asked before closing: true when the document may close.
    virtual bool SaveModified();
    virtual bool DoFileSave();
    // Stores the form's remembered parameters, then runs the close handler: the template's part,
    // closing the windows and bringing the template box back.
    virtual void OnCloseDocument();
    void SetCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }
    // The close command: SaveModified, then OnCloseDocument when allowed. True when closed.
    bool CloseDocument();
    bool UpdateReadOnly() { return m_bReadOnly = IsReadOnly(); }
    bool IsReadOnlyState() const { return m_bReadOnly; }
    // True when a form view holds unsaved edits and the document is not read-only.
    bool HasUnsavedEdits() const;
    void AddView(KwDocView* view);
    void RemoveView(KwDocView* view);

    // ---- Lookups for modules and views.
    int FindColumn(int code, const CFormDef* def = nullptr) const;
    int FindDisplayColumn(int code, const CFormDef* def = nullptr) const;
    void FillNoteFields(int arg);
    bool ParseNoteRef(std::string_view prompt, int& line, int& cell, bool& isTail) const;
    // Replaces the prompt by its cell's text; empties it and answers false when there is none.
    bool GetNoteText(std::string& prompt) const;
    // The displayed columns with one of the codes, in display order; true when they form one run.
    bool ApplyColumnListV(const CFormDef* def, int& first, std::vector<int>& out,
                          std::initializer_list<int> codes) const;

    // ---- State.
    CDaoDatabase* GetDatabase() const { return m_pDb; }
    int GetTabIndex() const { return m_nTab; }
    int GetModule() const { return m_nFlag; }
    int GetFormNumber() const { return m_nForm; }
    int GetOpenMode() const { return m_nOpenMode; }
    bool GetPageSum() const { return m_bPageSum; }
    const CFormDef& Definition() const { return m_Def; }
    CFormDef& Definition() { return m_Def; }
    int GetDisplayCount() const { return static_cast<int>(m_DisplayColumns.size()); }
    // Definition number of the column at a display position.
    int GetDisplayColumn(int position) const { return m_DisplayColumns.at(position); }
    int GetDisplayWidth(int position) const { return m_DisplayWidths.at(position); }
    const KwColumnWork& GetColumnWork(int column) const { return m_Columns.at(column); }
    // Working data of the column at a display position.
    const KwColumnWork& DisplayedWork(int position) const {
        return m_Columns.at(m_DisplayColumns.at(position));
    }
    int GetHiddenCount() const { return m_nHidden; }
    void SetHiddenCount(int count) { m_nHidden = count; }

    std::vector<Row> m_Rows;
    std::vector<std::string> m_RowMarks;
    std::vector<KwNoteLine> m_HeadNotes;
    std::vector<KwNoteLine> m_TailNotes;

  protected:
    bool m_bPageSum = false;

  private:
    void BuildWorkColumns();
    void IncludeFormulas();
    void BuildNoteCells(bool tail, std::vector<KwNoteLine>& lines) const;
    const CFormDef& Def(const CFormDef* def) const { return def ? *def : m_Def; }
    const KwNoteLine* NoteLine(std::string_view area, int line) const;
    void RegisterCommands();

    CDaoDatabase* m_pDb = nullptr;  // the open year file's; not owned
    int m_nTab = 0;
    int m_nFlag = 0;
    int m_nForm = 0;
    std::string m_strItemName;
    std::string m_strTitle;
    int m_nOpenMode = 0;
    bool m_bReadOnly = true;
    CFormDef m_Def;
    int m_nHidden = 0;
    std::vector<int> m_DisplayWidths;
    std::vector<int> m_DisplayColumns;
    std::vector<KwColumnWork> m_Columns;
    std::vector<KwDocView*> m_Views;  // registered by the views; not owned
    std::vector<std::string> m_OwnSettings;
    std::vector<std::string>* m_pSettings = &m_OwnSettings;
    std::function<void()> m_onClose;
};
