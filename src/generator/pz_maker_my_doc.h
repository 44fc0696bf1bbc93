#pragma once
// The balance comparison "会计账簿与相关账簿余额对照表" (module 110): for one relation category of a
// data source, each relation with its ledger account's balance up to a month's end, the balance of
// its source items in the inventory data file, and the difference, grouped by account. Read-only.
#include <memory>
#include <string>

#include "forms/kw_doc.h"
#include "forms/kw_doc_template.h"
#include "forms/kw_forth_view.h"
#include "generator/pz_maker.h"
#include "ledger/zw_data_type.h"

class CPzMakerMyDoc : public CKwDoc {
  public:
    enum Column { kAccount = 1, kName = 2, kItems = 3, kLedger = 30, kSource = 31, kDifference = 32 };

    void OnFormAttached() override;
    void DefineDefaultTitle(CFormDef* def) override;
    void DefineDefaultColumns(CFormDef* def) override;
    int GetColumnDisplayRule(CFormDef* def, int column) override;
    void DefineDefaultNotes(CFormDef* def) override;
    bool QueryParameters(int mode) override;
    void LoadData() override { FillData(); }

    void FillData();
    // The head item "时间": "%d年 %d月末"; every other keeps `text`.
    std::string GetHeadText(const std::string& note, const std::string& text) const;
    // A row's cell by column code; "" for a column not displayed.
    std::string Cell(int row, int code) const;

    int m_nSource = 0;
    int m_nCategory = 0;
    int m_nMonth = 1;
    CPzMaker m_maker;
    std::unique_ptr<CDaoDatabase> m_srcDb;

  private:
    void PutCell(Row& row, int code, const std::string& text) const;
    void SetCell(int row, int code, const std::string& text);
    void GroupByAccount();
};

class CPzMakerMyView : public CForthView {
    Q_OBJECT

  public:
    explicit CPzMakerMyView(CPzMakerMyDoc* doc, QWidget* parent = nullptr);
    void ResetLayout() override;

  protected:
    void PrepareNoteField(CFormHeadNote& note) override;

  private:
    CPzMakerMyDoc* doc_;
};

// The template of the ledger's row 110, for CZwDataType::SetTemplateMaker(110, ...).
std::unique_ptr<CKwDocTemplate> MakeBalanceComparisonTemplate(const LedgerTemplateRow& row);
