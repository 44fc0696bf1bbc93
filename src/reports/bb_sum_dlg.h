#pragma once
// Dialog 839 "报表汇总": the settings and the source-report program of the open sub-table, the source
// list generated from the program or typed, and "汇总(&S)", which adds the sources into the working
// copy of the sub-table's texts. The view stores that copy after OK.
#include <string>
#include <vector>

#include "reports/bb_sum.h"
#include "ui/kw_dlg.h"

class CBbSpin;
class CKwbbDoc;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class CBbSumDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CBbSumDlg(CKwbbDoc& document, QWidget* parent = nullptr);

    const std::vector<std::string>& Texts() const { return m_texts; }
    const std::string& TargetName() const { return m_strTarget; }
    // 0 the program, 1 the source list.
    void ShowView(int view);
    int View() const { return m_nView; }
    std::string EditText() const;
    void SetEditText(const std::string& text);
    void SetSettings(int reduction, int decimals, bool clearTarget);
    bool OnCommand(int id) override;

  protected:
    bool Validate() override;
    void done(int result) override;

  private:
    void StoreEdit();
    // Shows the program (0) or the source list (1) without storing the edit first.
    void Present(int view);
    BbSumContext Context() const;
    void Generate();
    void ConfirmProgram(bool ask);
    BbSumSettings Current() const;

    CKwbbDoc& m_doc;
    std::string m_strStored;
    std::string m_strTemplate;
    std::string m_strProgram;
    std::string m_strSources;
    std::string m_strTarget;
    std::vector<std::string> m_texts;
    int m_nView = 0;
    CBbSpin* m_pReduction = nullptr;
    QLineEdit* m_pReductionName = nullptr;
    QSpinBox* m_pDecimals = nullptr;
    QCheckBox* m_pClear = nullptr;
    QPlainTextEdit* m_pEdit = nullptr;
    QPushButton* m_pShowProgram = nullptr;
    QPushButton* m_pShowSources = nullptr;
};
