#pragma once
// Dialog 874 edits a template's number, name and fetch flag; dialog 873 one line of a template with
// its account and its amount and quantity formulas.
#include <string>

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
    CZwTemplateEditDlg(CDaoDatabase* db, std::string templateNumber, CZwTemplateLine line, bool add,
                       QWidget* parent = nullptr);

    // The line as stored by OK.
    const CZwTemplateLine& Line() const { return line_; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    void ChooseAccount();

    CDaoDatabase* db_;
    std::string template_;
    CZwTemplateLine line_;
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
