#pragma once
// Dialog 945: one relation of a category, the ledger account and one source code per item caption.
// OK checks the account and the codes and writes the relation; a refused relation keeps the dialog
// open.
#include <vector>

#include "generator/pz_maker.h"
#include "ui/kw_place_dlg.h"

class CKwEdit;
class QGridLayout;

class CPzMakerLinkEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    CPzMakerLinkEditDlg(int n, const CPzMaker& maker, CDaoDatabase* source, QWidget* parent = nullptr);

    void SetSourceIndex(int fn) { fn_ = fn; }
    void SetCategory(int rn) { rn_ = rn; }
    void SetNewMode(bool add) { add_ = add; }
    void SetTexts(const PzRelation& texts);
    const PzRelation& Texts() const { return texts_; }

    // Edit 0 the account, 1 to n the source codes (tests).
    CKwEdit* Edit(int i) const;
    bool OnCommand(int id) override;
    void setVisible(bool visible) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    void BuildControls();
    bool Fail(const char* text, int edit);
    void ReadEdits();

    int n_;
    const CPzMaker& maker_;
    CDaoDatabase* source_;
    int fn_ = 0;
    int rn_ = 0;
    bool add_ = true;
    PzRelation texts_;
    PzRelation opening_;
    // The code changes' step the account field was shown, typed or chosen at: its store refuses an
    // account a change since moved.
    code_moves::Step accountAt_ = 0;
    QGridLayout* grid_;
    std::vector<CKwEdit*> edits_;
};
