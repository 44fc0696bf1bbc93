/*
 * Runs one voucher from seeded input fields to a stored record, leaving the entry lines to a
 * derived dialog. Opening proposes a number, year and month; DoDataExchange moves text between the
 * edits and the members. Validate works on those members, so the edits must have been copied into
 * them beforehand. It then checks the date, calls MakeLines and CheckLines, stores the result and
 * finally calls OnVoucherMade. A refusal returns false and leaves the dialog open with the entries
 * kept for another try.
 */
#include "vouchers/make_voucher_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>

#include "core/number_text.h"
#include "core/root_app.h"
#include "ledger/voucher_class.h"
#include "platform/prompt.h"
#include "res/make_voucher_ids.h"
#include "res/ui_ids.h"
#include "ui/kw_edit.h"
#include "ui/kw_wait_wnd.h"
#include "vouchers/make_voucher.h"
#include "vouchers/voucher_store.h"

namespace {

constexpr const char* kDigits = "STRING DIGIT";
constexpr const char* kNumberCharacters = "STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Without an application object this gives 0; the year field then shows "0", which the date check
// refuses.
int OpenYear() {
    CRootApp* app = CRootApp::Instance();
    return app ? app->GetDataFile().GetYear() : 0;
}

std::string TwoDigits(const std::string& month) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", TextToInt(month));
    return text;
}

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// The starting month goes straight into the head's TT, where MonthText and the first number
// proposal read it. The database pointer is kept, not owned, and must outlive the dialog.
CMakeVoucherDlg::CMakeVoucherDlg(CDaoDatabase* db, std::string month, std::string caption, QWidget* parent)
    : CKwPlaceDlg(res::kDlgMakeVoucher, parent), m_db(db), m_caption(std::move(caption)) {
    // Unreviewed, made here, not fetched.
    const std::string zero(1, '0');
    m_head.LY = zero;
    m_head.MK = zero;
    m_head.bz = zero;
    m_head.TT = std::move(month);
    setWindowTitle(QStringLiteral("生成会计记账凭证"));
    // Each edit gets the dialog as its Qt parent, which deletes it; the member pointers are plain
    // references to it.
    auto edit = [this](int id) {
        auto* e = new CKwEdit(this);
        SetControlId(e, id);
        return e;
    };
    year_ = edit(res::kIdcMakeVoucherYear);
    month_ = edit(res::kIdcMakeVoucherMonth);
    day_ = edit(res::kIdcMakeVoucherDay);
    number_ = edit(res::kIdcMakeVoucherNumber);
    attachments_ = edit(res::kIdcMakeVoucherAttachments);
    descriptionView_ = new QPlainTextEdit(this);
    descriptionView_->setReadOnly(true);
    SetControlId(descriptionView_, res::kIdcMakeVoucherDescription);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&1.制作时间："), this), 0, 0);
    layout->addWidget(year_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("年"), this), 0, 2);
    layout->addWidget(month_, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("月"), this), 0, 4);
    layout->addWidget(day_, 0, 5);
    layout->addWidget(new QLabel(QStringLiteral("日"), this), 0, 6);
    layout->addWidget(new QLabel(QStringLiteral("&2.凭 证 号："), this), 1, 0);
    layout->addWidget(number_, 1, 1, 1, 3);
    layout->addWidget(AddButton(res::kIdcMakeVoucherMaxNumber, QStringLiteral("&B.最大号")), 1, 4, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("&3.附 件 数："), this), 2, 0);
    layout->addWidget(attachments_, 2, 1, 1, 3);
    layout->addWidget(descriptionView_, 3, 0, 1, 7);
    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("确认(&S)")), 4, 3, 1, 2);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消(&X)")), 4, 5, 1, 2);
}

bool CMakeVoucherDlg::OnCommand(int id) {
    if (id == res::kIdcMakeVoucherMaxNumber) {
        OnMaxNumber();
        return true;
    }
    return CKwPlaceDlg::OnCommand(id);
}

void CMakeVoucherDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    if (!m_caption.empty()) setWindowTitle(Text(m_caption));
    year_->SetInputMode(kDigits, 4);
    month_->SetInputMode(kDigits, 2);
    day_->SetInputMode(kDigits, 2);
    attachments_->SetInputMode(kDigits, 4);
    number_->SetInputMode(kNumberCharacters, 4);
    // The number is proposed for the starting month with an empty class. The day stays empty, and
    // an empty day is refused, so the user has to enter one.
    m_head.CER = NextVoucherNumber("", m_head.TT, m_db);
    m_year = std::to_string(OpenYear());
    m_month = m_head.TT;
    // Comes last because it copies the members into the edits; values seeded after it would not
    // appear.
    DoDataExchange(false);
}

void CMakeVoucherDlg::DoDataExchange(bool save) {
    // The number is bound directly to the head's CER, so a typed number reaches the store without
    // a further copy. The date texts stay apart from the head until they have been checked.
    const std::pair<CKwEdit*, std::string*> fields[] = {{year_, &m_year},
                                                        {month_, &m_month},
                                                        {day_, &m_day},
                                                        {number_, &m_head.CER},
                                                        {attachments_, &m_attachments}};
    for (const auto& [edit, text] : fields) {
        if (save)
            *text = edit->text().toStdString();
        else
            edit->setText(Text(*text));
    }
    // The description goes one way, to the view. Text given to SetDescription appears at the next
    // exchange with `save` false.
    if (!save) descriptionView_->setPlainText(Text(m_description));
}

void CMakeVoucherDlg::OnMaxNumber() {
    // Saving first keeps what the user has typed, since the exchange below rewrites every field.
    DoDataExchange(true);
    m_month = TwoDigits(m_month);
    // The typed number supplies the class and the month field supplies the month. The head's TT is
    // not used, as it still holds the month from the start or from the last accepted date.
    m_head.CER = NextVoucherNumber(FindVoucherClassOfNumber(m_head.CER, m_db), m_month, m_db);
    DoDataExchange(false);
    number_->setFocus();
}

void CMakeVoucherDlg::Refuse(const std::string& text, QWidget* focus) {
    platform::prompt().show({text, "", platform::Buttons::Ok, platform::Icon::Stop});
    if (focus) focus->setFocus();
}

bool CMakeVoucherDlg::CheckLines() {
    // Merging happens in m_lines itself, so Lines() afterwards returns the merged, ordered lines.
    const std::string message = CheckVoucherLines(m_lines, m_db);
    if (message.empty()) return true;
    Refuse(message, message == kNoValidLines ? year_ : nullptr);
    return false;
}

bool CMakeVoucherDlg::Validate() {
    const VoucherDateCheck date = CheckMadeVoucherDate(m_year, m_month, m_day, m_head, m_db);
    // Done before the refusal is shown, so the padded date texts appear even when the date is bad.
    DoDataExchange(false);
    if (!date.message.empty()) {
        // Indexed by VoucherDateField, so the order must follow that enum: kMonth is 2 and selects
        // month_.
        CKwEdit* const focus[] = {nullptr, year_, month_, day_};
        Refuse(date.message, focus[static_cast<int>(date.field)]);
        return false;
    }
    // An empty count is refused, but an entered "0" passes.
    if (m_attachments.empty()) {
        Refuse("未录入附件数！", attachments_);
        return false;
    }
    m_head.PN = TextToInt(m_attachments);
    m_head.OPP = CurrentOperatorCode();
    CKwWaitWnd wait;
    // A refused attempt leaves its lines behind. Without this clear a second try would merge old
    // and new, turning an amount of 100 into 200.
    m_lines.clear();
    if (!MakeLines()) return false;
    if (!CheckLines()) return false;
    // DoneAlready is called within the store's transaction, after the closed-month test and before
    // the header is inserted.
    const std::string refusal = StoreMadeVoucher(m_head, m_lines, m_db, [this] { return DoneAlready(); });
    if (!refusal.empty()) {
        wait.Hide();
        // The field is chosen by the wording: both number refusals from the store contain this
        // term, while a closed month leads to the day. Rewording those messages changes where the
        // focus goes.
        QWidget* focus = refusal.find("凭证号") != std::string::npos ? number_ : day_;
        Refuse(refusal, focus);
        return false;
    }
    // The voucher is already committed here, so a failure in the derived dialog's hook cannot take
    // it back.
    OnVoucherMade();
    wait.Hide();
    platform::prompt().show({kVoucherMade, "", platform::Buttons::Ok, platform::Icon::Information});
    return true;
}
