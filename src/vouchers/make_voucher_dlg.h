#pragma once
// Dialog 796: the base of dialogs that compute the entry lines of one new voucher. It asks the date,
// number and attachment count, lets the derived dialog make the lines, merges, orders and checks
// them and stores the voucher unreviewed. It closes with OK only after a voucher was stored.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"
#include "ui/kw_place_dlg.h"
#include "vouchers/voucher_head.h"

class CKwEdit;
class QPlainTextEdit;

class CMakeVoucherDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // `month` is the business month the voucher starts in, two digits; a non-empty caption replaces
    // the title.
    CMakeVoucherDlg(CDaoDatabase* db, std::string month, std::string caption, QWidget* parent = nullptr);

    bool OnCommand(int id) override;
    const CVoucherHead& Head() const { return m_head; }
    const std::vector<CPzLine>& Lines() const { return m_lines; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

    // Merges, orders and checks the lines; false (with the message shown) when they cannot be stored.
    virtual bool CheckLines();
    // Fills the empty line list; false to stop (the derived dialog shows its own message).
    virtual bool MakeLines() { return false; }
    virtual void OnVoucherMade() {}
    // The step's own refusal when another window or program did it since the lines were made; asked
    // inside the unit of work that stores the voucher. "" to go on.
    virtual std::string DoneAlready() { return {}; }

    void SetDescription(const std::string& text) { m_description = text; }
    CDaoDatabase* Database() const { return m_db; }
    const std::string& MonthText() const { return m_head.TT; }
    std::vector<CPzLine>& LineList() { return m_lines; }

  private:
    void OnMaxNumber();
    void Refuse(const std::string& text, QWidget* focus);

    CDaoDatabase* m_db;
    std::string m_caption;
    std::string m_year, m_month, m_day, m_attachments, m_description;
    CVoucherHead m_head;
    std::vector<CPzLine> m_lines;

    CKwEdit* year_ = nullptr;
    CKwEdit* month_ = nullptr;
    CKwEdit* day_ = nullptr;
    CKwEdit* number_ = nullptr;
    CKwEdit* attachments_ = nullptr;
    QPlainTextEdit* descriptionView_ = nullptr;
};
