/*
 * Asks for confirmation of a month's closing in a small window. OnInitDialog works out the month
 * and its caption, the base class's initialisation follows, and DoDataExchange puts the caption in
 * the label. OnOK hands over to CloseNextMonth, which determines the month again by itself, so the
 * month shown here is for display only.
 */
#include "ledger/month_closing_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "core/root_app.h"
#include "ledger/month_closing.h"
#include "platform/prompt.h"

namespace {

int OpenYear() {
    CRootApp* app = CRootApp::Instance();
    return app ? app->GetDataFile().GetYear() : 0;
}

}  // namespace

CZwCloseMonthDlg::CZwCloseMonthDlg(CDaoDatabase* db, QWidget* parent)
    : CKwDlg(res::kDlgCloseMonth, parent), db_(db) {
    setWindowTitle(QString::fromStdString(platform::applicationTitle()));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QString::fromUtf8("警告：\r    结账后，将永远不能操纵本月的\r    数据，请慎重地作出你的选择。")
            .replace('\r', '\n'),
        this));
    layout->addWidget(new QLabel(QString::fromUtf8("当前可以结账的月份是："), this));
    monthLabel_ = new QLabel(this);
    SetControlId(monthLabel_, res::kIdcCloseMonthText);
    layout->addWidget(monthLabel_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(res::kIdOk, QString::fromUtf8("&S.确认")));
    QPushButton* cancel = AddButton(res::kIdCancel, QString::fromUtf8("&X.取消"));
    // Enter therefore cancels; closing a month takes a deliberate choice of the other button.
    cancel->setDefault(true);
    SetDefaultCommand(res::kIdCancel);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void CZwCloseMonthDlg::OnInitDialog() {
    month_ = NextClosingMonth(db_);
    // The text comparison works because the month has two digits: with December closed it is "13",
    // which sorts after "12". The dialog then ends before a caption is built.
    if (month_ > "12") {
        platform::prompt().message(kYearAlreadyClosed);
        EndDialog(Rejected);
        return;
    }
    caption_ = ClosingMonthCaption(OpenYear(), month_);
    CKwDlg::OnInitDialog();
}

void CZwCloseMonthDlg::DoDataExchange(bool save) {
    if (!save) monthLabel_->setText(QString::fromStdString(caption_));
}

void CZwCloseMonthDlg::OnOK() {
    QWidget* ok = control(res::kIdOk);
    ok->setEnabled(false);
    // A closing that failed (another program holding the file, say) keeps the dialog open: OK is
    // there again for another try.
    const auto enableAgain = qScopeGuard([ok] { ok->setEnabled(true); });
    // Every outcome that returns ends the dialog, a refusal or a declined question as Rejected;
    // only an exception skips this call.
    EndDialog(CloseNextMonth(db_) == CloseOutcome::Closed ? Accepted : Rejected);
}
