/*
 * Lists the transfer items, marks those whose tables already hold data in the open file, and runs
 * the selected ones. The constructor looks for the source file and opens it; OnInitDialog then
 * fills the list, or closes the dialog when there is no source. The OK button, through Validate,
 * and opening a list row both end in Transfer, which copies on the interface thread and passes the
 * dialog itself as the receiver of status texts. Row numbers index items_, so the list and that
 * vector have to be refilled together, as FillItems does.
 */
#include "admin/year_end_dlg.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "core/data_file.h"
#include "core/op_log.h"
#include "core/root_app.h"
#include "platform/prompt.h"
#include "res/admin_ids.h"
#include "res/command_ids.h"
#include "ui/kw_wait_wnd.h"

namespace {

constexpr int kOpYearEnd = 6;
constexpr int kIconEmpty = 612;
constexpr int kIconFilled = 613;

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Only the open item (as "结转"), the separator after the first four items and the items from
// select-all on stay.
void CYearEndList::AdjustContextMenu(QMenu& popup) {
    // This is a copy of the menu's list, so removing actions below does not shift the positions,
    // and i == 4 still means the fifth original entry.
    const QList<QAction*> actions = popup.actions();
    bool fromSelectAll = false;
    for (int i = 0; i < actions.size(); ++i) {
        QAction* action = actions[i];
        const int id = action->data().toInt();
        if (id == res::kCmdSelectAll) fromSelectAll = true;
        if (id == res::kCmdOpen) {
            action->setText(QStringLiteral("结转"));
            // The open item leaves the loop body here, before the test that would remove it.
            continue;
        }
        if (fromSelectAll || (i == 4 && action->isSeparator())) continue;
        popup.removeAction(action);
    }
}

void CYearEndList::GetIcons(std::vector<int>& ids) const {
    // The order matters: FillItems passes 0 for empty tables and 1 for filled ones as positions in
    // this list.
    ids = {kIconEmpty, kIconFilled};
}

void CYearEndList::OpenItem() {
    // Transfer works on all selected rows, not just on the one that was opened.
    dialog_.Transfer();
}

CYearEndDlg::CYearEndDlg(CKwDataFile* file, QWidget* parent)
    : CKwPlaceDlg(res::kDlgYearEnd, parent),
      file_(file),
      list_(new CYearEndList(*this, this)),
      status_(new QLabel(this)),
      arrow_(new QLabel(QStringLiteral("==========>>"), this)),
      progress_(new QProgressBar(this)),
      okButton_(AddButton(res::kIdOk, QStringLiteral("结转(&S)"))),
      timer_(new QTimer(this)) {
    setWindowTitle(QStringLiteral("年末转账"));
    SetSaveOnCancel(true);
    SetControlId(list_, res::kYearEndItems);
    SetControlId(status_, res::kYearEndStatus);
    SetControlId(progress_, res::kYearEndProgress);
    SetControlId(arrow_, res::kYearEndArrow);
    // With an empty result source_ stays null and sourceYear_ empty, which HasSource and
    // OnInitDialog rely on.
    const std::string source = FindSourceFile(file->GetFileFolder(), file->GetYear(), file->GetExtension());
    if (!source.empty()) {
        source_ = std::make_unique<CDaoDatabase>(source);
        // The four characters after the last folder separator: the year.
        sourceYear_ = source.substr(source.find_last_of('/') + 1, 4);
    }
    auto* layout = new QGridLayout(this);
    auto* unitLabel = new QLabel(ToQ(file->GetUnitName()), this);
    auto* sourceLabel = new QLabel(ToQ(sourceYear_), this);
    auto* targetLabel = new QLabel(QString::number(file->GetYear()), this);
    SetControlId(unitLabel, res::kYearEndUnit);
    SetControlId(sourceLabel, res::kYearEndSourceYear);
    SetControlId(targetLabel, res::kYearEndTargetYear);
    layout->addWidget(new QLabel(QStringLiteral("账   套:"), this), 0, 0);
    layout->addWidget(unitLabel, 0, 1, 1, 3);
    layout->addWidget(sourceLabel, 1, 0);
    // The arrow and the progress bar share these grid cells, so just one of them may be visible at
    // a time; Transfer swaps them.
    layout->addWidget(arrow_, 1, 1, 1, 2);
    layout->addWidget(progress_, 1, 1, 1, 2);
    layout->addWidget(targetLabel, 1, 3);
    layout->addWidget(list_, 2, 0, 1, 4);
    layout->addWidget(status_, 3, 0, 1, 4);
    layout->addWidget(okButton_, 4, 2);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("关闭(&X)")), 4, 3);
    progress_->hide();
    progress_->setRange(1, 100);
    progress_->setValue(1);
    connect(timer_, &QTimer::timeout, this, [this] {
        // The bar shows activity, not a share of the work: it climbs 1, 4, 7 up to 100, and the
        // next step, 103, wraps to 1. QProgressBar ignores values outside its range, so without
        // the wrap it would stand still at the end.
        const int next = progress_->value() + 3;
        progress_->setValue(next > progress_->maximum() ? progress_->minimum() : next);
    });
}

CYearEndDlg::~CYearEndDlg() = default;

void CYearEndDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    if (!source_) {
        platform::prompt().message("无最近十年内的年度数据文件，无法结转!", platform::Icon::Stop);
        // The rejection is queued for the event loop, so this handler returns before the dialog
        // closes.
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    list_->Init();
    list_->SetColumns({400}, {"结转项目"});
    FillItems();
}

void CYearEndDlg::FillItems() {
    // The marks are read before the list is emptied: a read that fails leaves the list as it was.
    std::vector<TransferItem> items = CollectTransferItems(*CRootApp::Instance());
    std::vector<int> icons;
    // An item is marked as filled as soon as one of its tables has a row.
    for (const TransferItem& item : items)
        icons.push_back(TablesEmpty(file_->GetDatabase(), item.tables) ? 0 : 1);
    list_->DeleteAllItems();
    items_ = std::move(items);
    for (std::size_t i = 0; i < items_.size(); ++i)
        list_->AddRow({items_[i].name}, icons[i]);
}

// Called during the copy with progress texts. User input is held back while events are processed,
// so no click can start a second transfer inside the running one, but the timer still fires and
// moves the bar.
void CYearEndDlg::SetStatusText(std::string_view text) {
    status_->setText(ToQ(std::string(text)));
    // The copy runs on this thread: let the status and the progress bar show.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool CYearEndDlg::Validate() {
    Transfer();
    // False keeps the dialog open after a transfer, so that further items can be carried.
    return false;
}

void CYearEndDlg::Transfer() {
    std::vector<TransferItem> chosen;
    // The items are copied out of items_, because FillItems replaces that vector before the report
    // is shown.
    for (const int row : list_->GetSelectedIndexes())
        if (row >= 0 && row < static_cast<int>(items_.size()))
            chosen.push_back(items_[static_cast<std::size_t>(row)]);
    if (chosen.empty()) {
        platform::prompt().message("未选择结转项目！", platform::Icon::None);
        return;
    }
    TransferOutcome outcome;
    {
        // The wait window lives only in this block and is gone before a message appears; outcome
        // is declared outside so that it survives.
        CKwWaitWnd wait;
        okButton_->setEnabled(false);
        arrow_->hide();
        progress_->show();
        timer_->start(10);
        outcome = TransferItems(*CRootApp::Instance(), chosen, source_.get(), file_->GetDatabase(), this);
        try {
            // The marks are read again because the copies may have filled tables that were empty.
            FillItems();
        } catch (const platform::SqlError&) {
            // Another program holds the file for itself: the list keeps its marks, the report follows.
        }
        status_->clear();
        timer_->stop();
        progress_->hide();
        arrow_->show();
    }
    const std::string years = sourceYear_ + "到" + std::to_string(file_->GetYear());
    const std::string report = TransferReport(outcome);
    const std::string notice = outcome.notice.empty() ? std::string() : "\n" + outcome.notice;
    // An empty report means that no item failed and the batch did not stop. The notice about
    // openings is independent of that and is added to either message.
    if (report.empty()) {
        CKwOpLog(kOpYearEnd, "转账：" + years);
        // A notice raises the icon to an exclamation mark, although the transfer itself went
        // through.
        platform::prompt().message("结转完毕！" + notice,
                                   notice.empty() ? platform::Icon::None : platform::Icon::Exclamation);
    } else {
        CKwOpLog(kOpYearEnd, "转账失败：" + years);
        platform::prompt().message(report + notice, platform::Icon::Stop);
    }
    // The button stays disabled until the user has closed the result message.
    okButton_->setEnabled(true);
}
