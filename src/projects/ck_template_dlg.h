#pragma once
// Dialog 877 in the project and unit voucher: a template line may name, beside the subject, patterns
// for the first and second project and the unit ("subject\first\second\unit"). A subject kept by
// project or unit gets one PM line per matching combination whose amount formula gives an amount,
// and its voucher line takes their sum. An entry that fails takes its PM lines out with it.
#include <string>
#include <vector>

#include "projects/ck_pm_codes.h"
#include "projects/ck_pm_rec.h"
#include "vouchers/template_use_dlg.h"

class CCkEntryTemplateDlg : public CZwTemplateUseDlg {
    Q_OBJECT

  public:
    using CZwTemplateUseDlg::CZwTemplateUseDlg;

    // The breakdown lines produced; read after OK.
    const CCkPmRecArray& PmLines() const { return m_Pm; }

    void ExpandTemplateLines() override;
    int EvaluateCurrentLine() override;

  private:
    // 1 taken or nothing to take, 0 a formula failed, 2 waits for a later pass.
    int EvaluateCombination(const CZwTemplateLine& line, double& sum);
    void DropCurrentEntry(std::size_t pmBefore);

    std::vector<CZwTemplateLine> m_Combos;
    std::vector<CkPmRange> m_Ranges;  // one per working line
    CCkPmRecArray m_Pm;
};
