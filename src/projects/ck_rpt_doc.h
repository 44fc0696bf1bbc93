#pragma once
// The project and unit detail table "项目、单位明细表" (template row 261): a read-only form document
// that lays PM out as a tree of rows, up to three row elements out of the first project, the second
// project, the unit and the subject, nested in the chosen order, with amount columns whose formulas
// the project calculator evaluates for each row over the PM sums read once per load. The conditions
// are asked in dialog 960 at every opening and remembered as the form's twenty parameter texts.
#include <array>
#include <string>
#include <vector>

#include "forms/kw_doc.h"
#include "projects/ck_calc.h"
#include "projects/ck_rpt_conditions.h"
#include "projects/ck_rpt_data.h"

class CCkRptDoc : public CKwDoc {
  public:
    // Column codes of the table's columns (the amount columns have code 0).
    enum ColumnCode {
        kLevelColumn = 1,
        kUnitColumn = 21,
        kNameColumn = 30,
        kSubjectColumn = 31,
        kProjectColumn = 40
    };

    void OnFormAttached() override;
    void DefineDefaultTitle(CFormDef* def) override;
    void DefineDefaultColumns(CFormDef* def) override;
    int GetColumnDisplayRule(CFormDef* def, int column) override;
    void DefineDefaultNotes(CFormDef* def) override;
    bool QueryParameters(int mode) override;
    void LoadData() override;
    void DefineDefaultTopWords(CFormDef* def) override;
    // A stored form whose key columns belong to another row layout gets the columns of this one (its
    // amount columns kept), with their headings, and is stored so.
    void OnDefinitionLoaded(CFormDef* def) override;
    void OnInitDocumentDone(CFormDef* def) override;

    // The three row keys of a body row (its hidden cells).
    CkRowKeys RowKeys(const Row& row) const;
    // True when `lower` lies below `upper` in the tree: for every level with an element and a key in
    // `upper`, the key of `lower` begins with it.
    bool IsBelow(const Row& upper, const Row& lower) const;
    // The text of a generated head field; other fields keep `text`.
    std::string HeadText(const std::string& note, const std::string& text) const;

    CCkRptConditions m_Cond;
    std::array<std::string, 3> m_Captions;
    std::array<std::vector<CkKeyEntry>, 3> m_KeyLists;
    CkPmGroups m_Groups;

  private:
    void StoreConditions();
    void LoadRows();
    struct KeyColumn {
        int type;
        int widths;
        std::string spec;
    };
    // The columns of the row elements, in the order of the levels.
    std::vector<KeyColumn> KeyColumns() const;
    bool m_bLayoutRebuilt = false;
    void BuildRows(std::size_t level, int namePosition, CkRowKeys& keys, std::array<int, 3>& levels);
    bool HasMatchingGroup(const CkRowKeys& keys) const;
    void FillKeyColumns();
    void ComputeAmounts();
    void RemoveEmptyRows();
    // The deepest level with an element and a key; -1 for a row without keys.
    int DeepestLevel(const CkRowKeys& keys) const;
};
