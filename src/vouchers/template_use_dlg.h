#pragma once
// Dialog 877: one entry template turned into voucher lines for the voucher being entered. The account
// patterns of its lines expand into lowest-level accounts; then each line's amount, quantity and
// summary formulas are evaluated as of the voucher's date, and the line is shown beside its formulas.
// A formula may name a pass ("1:..."): its line waits until every line of the earlier passes was gone
// through, and then reads their debit and credit totals (p() and dp()); the current line's account
// is pk().
//
// A line whose formula fails is not taken, and the run stops on it so that its error stays in view.
#include <string>
#include <vector>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "forms/acc_calc.h"
#include "ledger/entry_template.h"
#include "ledger/pz_line.h"
#include "ui/kw_dlg.h"

class CKwListCtrl;
class QCheckBox;
class QPushButton;

class CZwTemplateUseDlg : public CKwDlg {
    Q_OBJECT

  public:
    // Result rows of the list.
    enum ListRow { kSummaryRow = 0, kAccountRow = 2, kDirectionRow = 4, kAmountRow = 6, kQuantityRow = 8 };

    CZwTemplateUseDlg(std::string templateNumber, int year, int month, int day, CDaoDatabase* db,
                      QWidget* parent = nullptr);

    // The lines taken, in the order they were taken; read after OK.
    const std::vector<CPzLine>& Lines() const { return m_Lines; }
    // The code changes' step the template's lines, and the accounts their patterns select, were read
    // at: the step the lines' accounts were typed at.
    code_moves::Step ReadAt() const { return m_ReadAt; }
    CKwListCtrl& ResultList() const { return *m_pList; }
    const std::string& StepCaption() const { return m_strStepCaption; }
    bool OnCommand(int id) override;

    // ---- The steps, in their order.
    virtual bool LoadTemplateLines();
    virtual void ExpandTemplateLines();
    virtual void InitCalculator();
    virtual void Start();
    virtual void UpdateStepButton();
    virtual void Advance();
    // 2 when the line waits for a later pass, 1 when it was taken or yielded nothing, 0 when one of
    // its formulas failed.
    virtual int EvaluateCurrentLine();
    virtual void TogglePause();

  protected:
    void OnInitDialog() override;
    // The step button: start, go on, or, with every line taken, log and close.
    bool Validate() override;
    // EvaluateCurrentLine's work; `sum`, when given, is the amount the line takes in place of its
    // own formula's (the sum of its breakdown).
    int EvaluateEntryLine(const double* sum);
    std::string ErrorText() const;
    void ShowLine(const CZwTemplateLine& line, const std::string& summary, const std::string& amount,
                  const std::string& quantity);

    QPushButton* m_pStep;
    CKwListCtrl* m_pList;
    QCheckBox* m_pPause;
    std::string m_strNumber;
    std::string m_strName;
    CDaoDatabase* m_pDb;
    int m_nYear, m_nMonth, m_nDay;
    bool m_bPause = false;
    CCaculateChild m_Calc;
    CZwTemplateLineArray m_Working;
    std::vector<CPzLine> m_Lines;
    code_moves::Step m_ReadAt = 0;
    int m_nTaken = 0;
    int m_nCurrent = -1;
    std::string m_strStepCaption;
};
