#pragma once
// The operator dialog (811): code and name of a new operator, or of one being changed. It checks
// what was typed and makes the change itself when OK is pressed.
#include <string>

#include "ui/kw_place_dlg.h"

class CKwEdit;
class COperatorStore;

class COperatorEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    COperatorEditDlg(COperatorStore& store, std::string code, std::string name, bool isNew,
                     QWidget* parent = nullptr);

    // The code proposed for the next new operator becomes both the code and the old code.
    void ProposeCode(const std::string& code);
    void SetName(const std::string& name) { name_ = name; }

    const std::string& Code() const { return code_; }
    const std::string& Name() const { return name_; }
    const std::string& OldCode() const { return oldCode_; }
    // After OK: whether the code or the name differs from what the dialog was opened with.
    bool Changed() const { return code_ != oldCode_ || name_ != oldName_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    bool Refuse(const std::string& text, QWidget* field);

    COperatorStore& store_;
    CKwEdit* codeEdit_;
    CKwEdit* nameEdit_;
    std::string code_;
    std::string name_;
    std::string oldCode_;
    std::string oldName_;
    bool isNew_;
};
