/*
 * Lets the user add a currency's exchange rate for a date or change a stored one, and writes it to
 * the database. OnInitDialog fills the fields from defaults or from the given record, whose date
 * and content it keeps aside. Validate turns the fields back into a record and inserts it, or
 * hands it with the kept values to ReplaceRate, which owns the transaction of a change. A change
 * therefore needs OnInitDialog to have run before Validate.
 */
#include "ledger/rate_dlg.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <cstdio>

#include "core/dates.h"
#include "core/number_text.h"
#include "core/op_log.h"
#include "core/root_app.h"
#include "ledger/currency_dlg_edit.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/ledger_setup_dlg_ids.h"
#include "ui/kw_edit.h"

namespace {

constexpr int kLogCurrencies = 20;
// Both amounts of a rate must reach this, which keeps zero and negative values out.
constexpr double kLeastAmount = 0.000001;

int Number(const CKwEdit* edit) {
    return TextToInt(edit->text().trimmed().toStdString());
}

double Amount(const CKwEdit* edit) {
    // Commas are dropped before the conversion, so "1,234.50" is read as 1234.50.
    return TextToDouble(edit->text().remove(',').trimmed().toStdString());
}

// The year of the open data file, or the calendar year when there is no application object or its
// year is not positive.
int OpenYear() {
    if (CRootApp* app = CRootApp::Instance()) {
        const int year = app->GetDataFile().GetYear();
        if (year > 0) return year;
    }
    return QDate::currentDate().year();
}

}  // namespace

bool ReplaceRate(const std::string& currency, const std::string& oldDate, const CRateRec& rate,
                 CDaoDatabase* db, const CRateRec* loaded, std::string* refusal) {
    platform::Transaction work(*db);
    if (loaded) {
        // Compared inside the transaction that also replaces the row. A null `loaded` skips the
        // comparison, and then `refusal` is never written.
        if (const LoadedCopy::State state = StoredRateState(currency, *loaded, db);
            state != LoadedCopy::State::Same) {
            if (refusal) *refusal = StaleCopyText(state, RateWhat(currency, oldDate));
            return false;
        }
    }
    // The old row goes first so that a rate keeping its date does not collide with itself:
    // changing only the amounts of 20240305 would otherwise find that date taken.
    DeleteRate(currency, oldDate, db);
    if (!InsertRate(currency, rate, db)) {
        // Undoes the delete above, so a refused insert leaves the old rate in place.
        work.rollback();
        return false;
    }
    work.commit();
    return true;
}

CZwRateEditDlg::CZwRateEditDlg(CDaoDatabase* db, std::string currency, CRateRec record, bool add,
                               QWidget* parent)
    : CKwPlaceDlg(res::kDlgRateEdit, parent),
      db_(db),
      currency_(std::move(currency)),
      record_(std::move(record)),
      add_(add),
      year_(new CKwEdit(this)),
      month_(new CKwEdit(this)),
      day_(new CKwEdit(this)),
      foreign_(new CKwEdit(this)),
      home_(new CKwEdit(this)) {
    SetControlId(year_, res::kRateYearEdit);
    SetControlId(month_, res::kRateMonthEdit);
    SetControlId(day_, res::kRateDayEdit);
    SetControlId(foreign_, res::kRateForeignEdit);
    SetControlId(home_, res::kRateHomeEdit);
    year_->setMaxLength(4);
    month_->setMaxLength(2);
    day_->setMaxLength(2);
    for (CKwEdit* amount : {foreign_, home_}) {
        amount->SetInputMode("NUMBER", 12, 2);
        amount->setMaxLength(14);
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("设置时间"), this), 0, 0);
    auto* date = new QHBoxLayout;
    date->addWidget(year_);
    date->addWidget(new QLabel(QStringLiteral("年"), this));
    date->addWidget(month_);
    date->addWidget(new QLabel(QStringLiteral("月"), this));
    date->addWidget(day_);
    date->addWidget(new QLabel(QStringLiteral("日"), this));
    layout->addLayout(date, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("外币数"), this), 1, 0);
    layout->addWidget(foreign_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("本位币数"), this), 2, 0);
    layout->addWidget(home_, 2, 1);
    layout->addWidget(AddButton(res::kRateEditOk, QStringLiteral("&S.确认")), 0, 2);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 1, 2);
}

bool CZwRateEditDlg::OnCommand(int id) {
    // The confirm button has an id of its own and is led to OnOK here; other ids keep the base
    // class's handling.
    if (id != res::kRateEditOk) return CKwPlaceDlg::OnCommand(id);
    OnOK();
    return true;
}

void CZwRateEditDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    if (add_) {
        const QDate today = QDate::currentDate();
        // Only month and day are today's: with the 2023 books open on 5 March 2024 the fields show
        // 2023, 3 and 5.
        year_->setText(QString::number(OpenYear()));
        month_->setText(QString::number(today.month()));
        day_->setText(QString::number(today.day()));
        foreign_->setText(QStringLiteral("100"));
        home_->clear();
    } else {
        // The date tells ReplaceRate which row to remove, and the copy what that row should still
        // hold.
        oldDate_ = record_.T;
        loaded_ = record_;
        const QString t = QString::fromStdString(record_.T);
        // T is cut by position as year, month and day: "20240305" gives "2024", "03" and "05".
        year_->setText(t.mid(0, 4));
        month_->setText(t.mid(4, 2));
        day_->setText(t.mid(6, 2));
        foreign_->setText(QString::fromStdString(FormatNumber(record_.MY1, 0, 2, 2)).remove(','));
        home_->setText(QString::fromStdString(FormatNumber(record_.MY2, 0, 2, 2)).remove(','));
    }
    setWindowTitle(QString::fromUtf8(add_ ? "增加汇率..." : "修改汇率..."));
}

// Answers false so that Validate can return the call directly, with the focus already on the field
// to correct.
bool CZwRateEditDlg::Refuse(const char* text, CKwEdit* field) {
    platform::prompt().show({text, kSetupMessageCaption, platform::Buttons::Ok, platform::Icon::Stop});
    field->setFocus();
    return false;
}

bool CZwRateEditDlg::Validate() {
    const int year = Number(year_);
    const int month = Number(month_);
    const int day = Number(day_);
    if (year < 1990 || year > 9999) return Refuse("设置的年份不合理，输入一数!", year_);
    if (month < 1 || month > 12) return Refuse("设置的月份不合理，输入一数!", month_);
    // Year and month are known to be in range by now, as DaysInMonth needs them; 29 February 2023
    // is refused here.
    if (day < 1 || day > DaysInMonth(year, month)) return Refuse("设置的日期不合理，输入一数!", day_);
    const double foreign = Amount(foreign_);
    if (foreign < kLeastAmount) return Refuse("外币数不合理，输入一数!", foreign_);
    const double home = Amount(home_);
    if (home < kLeastAmount) return Refuse("本位币数不合理，输入一数!", home_);

    char date[48];
    // Zero padding gives the fixed eight digits that OnInitDialog cuts apart: 2024, 3 and 5 become
    // "20240305".
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
    const CRateRec rate{date, foreign, home};
    bool stored = false;
    std::string refusal;
    try {
        stored = add_ ? InsertRate(currency_, rate, db_)
                      : ReplaceRate(currency_, oldDate_, rate, db_, &loaded_, &refusal);
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        return false;
    }
    // A sentence here means the stored rate no longer matches the loaded one; a false result
    // without a sentence is told below as a date already taken.
    if (!refusal.empty()) {
        platform::prompt().message(refusal, platform::Icon::Stop);
        return false;
    }
    if (!stored) return Refuse("当前设置日期的汇率已存在，重新指定一个日期！", year_);
    // Set only once the rate is stored, so Record() still answers the earlier one after a refusal.
    record_ = rate;
    CKwOpLog(kLogCurrencies,
             std::string(add_ ? "设置外币(" : "修改外币(") + currency_ + ")的汇率，时间：" + rate.T);
    return true;
}
