#pragma once
// Dialog 876: adds a voucher class or changes one's code and name. All class codes share one length
// (1 or 2 characters); once other classes or vouchers exist a code must have theirs.
#include <string>

#include "core/data_access.h"
#include "ledger/pz_line.h"
#include "ui/kw_place_dlg.h"

class CKwEdit;
class QLabel;

// What the dialog says when the class code refuses a character.
inline std::string CodeHint(int length) {
    return "类别字只能用数字0-9或大写字母A-Z（不能用汉字或小写字母），最多" + std::to_string(length) +
           "个字符。";
}

class CZwCerClsEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // `start` gives the name (and, to change a class, the code) the dialog starts with.
    CZwCerClsEditDlg(CDaoDatabase* db, CStr2Rec start, bool add, QWidget* parent = nullptr);

    // The class as stored after OK.
    const CStr2Rec& Record() const { return record_; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    // The length every class code must have now.
    int RequiredLength() const;
    long Count(const char* sql) const;
    void UpdateOk();
    void ShowCodeHint();
    void Fail(const char* text, CKwEdit* focus);

    CDaoDatabase* db_;
    CStr2Rec record_;
    bool add_;
    std::string openedCode_;
    CStr2Rec opened_;  // the class as shown, to tell another operator's change at the save
    int requiredLength_ = 2;

    CKwEdit* code_ = nullptr;
    CKwEdit* name_ = nullptr;
    QLabel* codeHint_ = nullptr;
};
