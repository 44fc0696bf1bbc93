#pragma once
// Dialog 874 edits a template's number, name and fetch flag; dialog 873 one line of a template with
// its account and its amount and quantity formulas.
#include <optional>
#include <string>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "ledger/entry_template.h"
#include "ui/kw_place_dlg.h"

class CKwEdit;
class QCheckBox;
class QComboBox;
class QRadioButton;

class CZwTemplateNameDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // `head` is the template changed, or the one a new template starts from.
    CZwTemplateNameDlg(CDaoDatabase* db, CZwTemplateHead head, bool add, QWidget* parent = nullptr);

    // The template as stored by OK.
    const CZwTemplateHead& Head() const { return head_; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    CDaoDatabase* db_;
    CZwTemplateHead head_;
    bool add_;
    std::string openedNumber_;
    CKwEdit* number_;
    CKwEdit* name_;
    QComboBox* flag_;
};

class CZwTemplateEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // `shownAt`: the code changes' step the line's codes were read at (the line list's); none, the
    // step the dialog opens at.
    CZwTemplateEditDlg(CDaoDatabase* db, std::string templateNumber, CZwTemplateLine line, bool add,
                       QWidget* parent = nullptr, std::optional<code_moves::Step> shownAt = std::nullopt);

    // The line as stored by OK, and the step its codes stand at.
    const CZwTemplateLine& Line() const { return line_; }
    code_moves::Step TypedAt() const { return typedAt_; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    void ChooseAccount();
    // Inside the store's unit of work: the codes of `line` typed before a change made since by another
    // program, carried to the codes that change gave their accounts, in `line` and in the fields;
    // answers what the user is told then (the line is not stored), "" when no code moved.
    std::string FollowTypedCodes(CZwTemplateLine& line);

    CDaoDatabase* db_;
    std::string template_;
    CZwTemplateLine line_;
    std::optional<code_moves::Step> shownAt_;
    code_moves::Step typedAt_ = 0;  // the code changes' step the fields' codes were typed at
    bool add_;
    std::string openedNumber_;
    CKwEdit* number_;
    CKwEdit* summary_;
    CKwEdit* account_;
    QCheckBox* allSubs_;
    QCheckBox* usedSubs_;
    QRadioButton* debit_;
    QRadioButton* credit_;
    CKwEdit* formula_;
    CKwEdit* quantity_;
};
