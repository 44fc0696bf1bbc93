/*
 * Searches folders for account sets on a worker thread and lets the user pick a folder and a year
 * from the results. StartSearch launches the worker, which touches no widget itself: it queues its
 * results to the GUI thread, where the folder list fills and OnSearchDone wraps up. Choosing a
 * folder lists its years, and Validate turns the pair into the path of a year file. stop_ asks the
 * worker to end, while finished_ records that the GUI side is done with the run.
 */
#include "admin/account_set_search_dlg.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <filesystem>
#include <system_error>

#include "admin/account_set_search.h"
#include "core/op_log.h"
#include "core/root_app.h"
#include "res/admin_ids.h"
#include "ui/kw_edit.h"
#include "ui/kw_folder_dlg.h"

namespace {

constexpr int kOpSearch = 4;

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

CNewAccountSetDlg::CNewAccountSetDlg(bool allowOpen, QWidget* parent)
    : CKwDlg(res::kDlgAccountSetSearch, parent),
      allowOpen_(allowOpen),
      locationEdit_(new CKwEdit(this)),
      folders_(new QListWidget(this)),
      years_(new QListWidget(this)),
      searchButton_(AddButton(res::kSearchStart, QStringLiteral("搜索"))),
      openButton_(AddButton(res::kSearchOpen, QStringLiteral("打开"))),
      browseButton_(AddButton(res::kSearchBrowse, QStringLiteral("浏览..."))) {
    setWindowTitle(QStringLiteral("建立新账套"));
    SetControlId(locationEdit_, res::kSearchLocation);
    SetControlId(folders_, res::kSearchFolders);
    SetControlId(years_, res::kSearchYears);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&N.搜索位置："), this), 0, 0);
    layout->addWidget(locationEdit_, 0, 1, 1, 2);
    layout->addWidget(browseButton_, 0, 3);
    layout->addWidget(folders_, 1, 0, 1, 3);
    layout->addWidget(years_, 1, 3);
    layout->addWidget(searchButton_, 2, 1);
    layout->addWidget(openButton_, 2, 2);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")), 2, 3);
    connect(folders_, &QListWidget::currentRowChanged, this, [this](int row) { ChooseFolder(row); });
    // A double click gets here even while the Open button is disabled, so Validate tests
    // allowOpen_ and IsSearching itself.
    connect(years_, &QListWidget::itemDoubleClicked, this, [this] { OnCommand(res::kSearchOpen); });
}

CNewAccountSetDlg::~CNewAccountSetDlg() {
    // The worker's hooks capture this, so the thread is joined before the members go; destroying a
    // joinable std::thread would also terminate the program.
    StopSearch();
}

void CNewAccountSetDlg::OnInitDialog() {
    // A folder is typed with "/" on this system: only the other six characters are kept out.
    locationEdit_->SetInputMode("STRING NOT *?\"><|", 260);
    openButton_->setEnabled(allowOpen_);
    CKwDlg::OnInitDialog();
}

void CNewAccountSetDlg::DoDataExchange(bool save) {
    if (save)
        location_ = locationEdit_->text().toStdString();
    else
        locationEdit_->setText(ToQ(location_));
}

bool CNewAccountSetDlg::OnCommand(int id) {
    switch (id) {
        case res::kSearchStart:
            StartSearch();
            return true;
        case res::kSearchOpen:
            OnOK();
            return true;
        case res::kSearchBrowse: {
            CKwFolderDlg browse(location_);
            // A folder the user chose not to create is no place to search: the old one stays.
            std::error_code missing;
            if (browse.exec() == Accepted && std::filesystem::is_directory(browse.GetPath(), missing)) {
                location_ = browse.GetPath();
                UpdateData(false);
            }
            return true;
        }
        default:
            return CKwDlg::OnCommand(id);
    }
}

void CNewAccountSetDlg::SetSearching(bool on) {
    searchButton_->setEnabled(!on);
    openButton_->setEnabled(!on && allowOpen_);
    browseButton_->setEnabled(!on);
    // The running search writes the folders it visits into this field, so typing is blocked
    // meanwhile.
    locationEdit_->setReadOnly(on);
}

void CNewAccountSetDlg::StartSearch() {
    if (IsSearching()) return;
    // A search that ended by itself leaves its thread joinable, and assigning to a joinable
    // std::thread terminates the program, so the old one is joined first.
    StopSearch();
    UpdateData(true);
    // Clicking a found folder during the search overwrites location_; this copy lets OnSearchDone
    // put the starting place back.
    searchedLocation_ = location_;
    folders_->clear();
    SetSearching(true);
    // Both flags are reset before the thread starts: StopSearch above has just set stop_, and
    // IsSearching needs finished_ to be false.
    stop_ = false;
    finished_ = false;
    const std::vector<std::string> roots =
        location_.empty() ? DefaultSearchRoots() : std::vector<std::string>{location_};
    const std::string extension = CRootApp::Instance()->GetDataExtension();
    worker_ = std::thread([this, roots, extension] {
        AccountSetSearchHooks hooks;
        hooks.visiting = [this](const std::string& folder) {
            QMetaObject::invokeMethod(
                this, [this, folder] { locationEdit_->setText(ToQ(folder)); }, Qt::QueuedConnection);
        };
        hooks.found = [this](const std::string& folder) {
            QMetaObject::invokeMethod(
                this, [this, folder] { folders_->addItem(ToQ(folder)); }, Qt::QueuedConnection);
        };
        SearchAccountSets(roots, extension, stop_, hooks);
        // Queued from the same thread after the found folders, so the list is complete when this
        // call runs.
        QMetaObject::invokeMethod(
            this, [this] { OnSearchDone(); }, Qt::QueuedConnection);
    });
}

void CNewAccountSetDlg::StopSearch() {
    // The GUI thread can wait here because the hooks queue their calls and do not wait for an
    // answer.
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

void CNewAccountSetDlg::WaitForSearch() {
    if (worker_.joinable()) worker_.join();
    // The joined worker's results are still queued calls; this delivers them, OnSearchDone
    // included, without returning to the event loop.
    QCoreApplication::sendPostedEvents(this);
}

void CNewAccountSetDlg::OnSearchDone() {
    // Cancel calls this directly while the worker's own queued call may still be pending;
    // whichever comes second returns here.
    if (finished_) return;
    finished_ = true;
    location_ = searchedLocation_;
    UpdateData(false);
    SetSearching(false);
    CKwDataFile& file = CRootApp::Instance()->GetDataFile();
    const QList<QListWidgetItem*> open = folders_->findItems(ToQ(file.GetFileFolder()), Qt::MatchExactly);
    if (open.isEmpty()) return;
    // A change of row fires ChooseFolder at once, so years_ already holds this folder's years when
    // the next line searches it.
    folders_->setCurrentItem(open.front());
    const QList<QListWidgetItem*> year = years_->findItems(QString::number(file.GetYear()), Qt::MatchExactly);
    if (year.isEmpty()) return;
    years_->setCurrentItem(year.front());
    if (CRootApp::Instance()->GetLogDatabase()) CKwOpLog(kOpSearch, "搜索账套");
}

void CNewAccountSetDlg::ChooseFolder(int row) {
    if (row < 0 || row >= folders_->count()) return;
    location_ = folders_->item(row)->text().toStdString();
    // During a search the field shows the walk's progress, so the chosen folder is kept in
    // location_ without being displayed.
    if (!IsSearching()) UpdateData(false);
    ListYears(location_);
}

void CNewAccountSetDlg::ListYears(const std::string& folder) {
    years_->clear();
    for (const std::string& year : ListAccountSetYears(folder, CRootApp::Instance()->GetDataExtension()))
        years_->addItem(ToQ(year));
    // The last year listed is preselected; OnSearchDone may then move the selection to the open
    // file's year.
    if (years_->count() > 0) years_->setCurrentRow(years_->count() - 1);
}

bool CNewAccountSetDlg::Validate() {
    if (!allowOpen_ || IsSearching()) return false;
    // Cleared before the selection is checked, so a refused choice leaves no path from an earlier
    // one.
    yearFilePath_.clear();
    QListWidgetItem* folder = folders_->currentItem();
    QListWidgetItem* year = years_->currentItem();
    if (!folder || !year) return false;
    location_ = folder->text().toStdString();
    // The extension as the file has it: names differ by case here.
    yearFilePath_ =
        AccountSetYearFile(location_, year->text().toStdString(), CRootApp::Instance()->GetDataExtension());
    return !yearFilePath_.empty();
}

// Cancel during a search stops it; otherwise it closes the dialog.
void CNewAccountSetDlg::reject() {
    if (IsSearching()) {
        StopSearch();
        OnSearchDone();
        return;
    }
    CKwDlg::reject();
}
