/*
 * Lists the year files of an account-set folder and lets the user add a year or delete one. A
 * change of the path clears the typed year and refills the list; that list then decides whether
 * the create button is enabled and which years a new file can be copied from. Creating and
 * deleting both ask first, act on the disk, and then bring the list and the button back in step
 * with it. The text fields' signals are blocked wherever code sets them, so that each refresh runs
 * once, in a fixed order.
 */
#include "admin/new_year_file_dlg.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <filesystem>

#include "admin/new_year_file.h"
#include "core/root_app.h"
#include "platform/file_holders.h"
#include "platform/prompt.h"
#include "res/admin_ids.h"
#include "ui/kw_edit.h"
#include "ui/kw_folder_dlg.h"
#include "ui/kw_wait_wnd.h"

namespace fs = std::filesystem;

namespace {

constexpr char kFirstYear[] = "1990";
// Tested before the text comparison with the first year, which agrees with number order only at
// equal length: "200" would sort after "1990".
constexpr std::size_t kYearLength = 4;

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

CRootApp& App() {
    return *CRootApp::Instance();
}

// The year file the program works in now, which must not be deleted under it.
bool IsOpenYearFile(const std::string& path) {
    const CKwDataFile& open = App().GetDataFile();
    std::error_code ec;
    // Compares the files themselves, so another spelling of the path or a link still matches. An
    // error, such as a missing file, gives false instead of throwing.
    return App().GetYearDatabase() && fs::equivalent(path, open.GetFilePath(), ec);
}

}  // namespace

CNewYearFileDlg::CNewYearFileDlg(QWidget* parent, std::string folderWhenNoneOpen)
    : CKwDlg(res::kDlgNewYearFile, parent),
      pathEdit_(new CKwEdit(this)),
      yearEdit_(new CKwEdit(this)),
      years_(new QListWidget(this)),
      createButton_(AddButton(res::kIdOk, QStringLiteral("&N.新建"))) {
    setWindowTitle(QStringLiteral("建立新年度数据文件"));
    SetControlId(pathEdit_, res::kNewYearPath);
    SetControlId(yearEdit_, res::kNewYearYear);
    SetControlId(years_, res::kNewYearList);
    // The order matters beyond display: ListedYears reads the items from top to bottom, and
    // ChooseSourceYear needs its years sorted.
    years_->setSortingEnabled(true);
    years_->installEventFilter(this);
    const std::string& folder = App().GetDataFile().GetFileFolder();
    // The folder passed in counts only while the open data file has no folder.
    path_ = folder.empty() ? std::move(folderWhenNoneOpen) : folder;

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("路径:"), this), 0, 0);
    layout->addWidget(pathEdit_, 0, 1, 1, 2);
    layout->addWidget(AddButton(res::kNewYearBrowse, QStringLiteral("&B.浏览")), 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("输入新建年度:"), this), 1, 0);
    layout->addWidget(yearEdit_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("已有年度文件->"), this), 2, 0);
    layout->addWidget(years_, 2, 1, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("删除：按 Delete 键"), this), 2, 2, 1, 2);
    layout->addWidget(
        new QLabel(QStringLiteral("    注意：当建立了新年\n度文件后，请使用年末转\n账功能转账。\n"
                                  "    删除年度文件之前请\n做好备份。"),
                   this),
        3, 2, 1, 2);
    layout->addWidget(createButton_, 4, 1);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")), 4, 2);

    connect(pathEdit_, &QLineEdit::textChanged, this, [this] { OnPathChanged(); });
    connect(yearEdit_, &QLineEdit::textChanged, this, [this] { OnYearChanged(); });
}

bool CNewYearFileDlg::OnCommand(int id) {
    if (id == res::kNewYearBrowse) {
        OnBrowse();
        return true;
    }
    return CKwDlg::OnCommand(id);
}

void CNewYearFileDlg::OnInitDialog() {
    pathEdit_->SetInputMode("MDBSTRING", 260);
    yearEdit_->SetInputMode("STRING DIGIT", 4);
    {
        // Text set during the base initialisation would already start OnPathChanged. The call
        // below fills the list once, and also when the path stays empty and Qt sends no signal.
        const QSignalBlocker quiet(pathEdit_);
        CKwDlg::OnInitDialog();
    }
    OnPathChanged();
}

void CNewYearFileDlg::DoDataExchange(bool save) {
    if (save) {
        path_ = pathEdit_->text().toStdString();
        year_ = yearEdit_->text().toStdString();
    } else {
        pathEdit_->setText(ToQ(path_));
        yearEdit_->setText(ToQ(year_));
    }
}

void CNewYearFileDlg::OnPathChanged() {
    path_ = pathEdit_->text().toStdString();
    year_.clear();
    {
        // Clearing the field would otherwise run OnYearChanged against the list of the previous
        // folder; it runs at the end, after the refill.
        const QSignalBlocker quiet(yearEdit_);
        yearEdit_->clear();
    }
    FillYearList();
    OnYearChanged();
}

void CNewYearFileDlg::OnYearChanged() {
    year_ = yearEdit_->text().toStdString();
    // With 2023 listed, "2024" enables the button, while "2023", "1989" and "202" do not.
    createButton_->setEnabled(year_.size() == kYearLength && year_ >= kFirstYear && !IsListed(year_));
}

void CNewYearFileDlg::OnBrowse() {
    CKwFolderDlg folders(pathEdit_->text().toStdString());
    if (folders.exec() != Accepted) return;
    {
        // Setting an unchanged text sends no signal, so the refresh is called directly: choosing
        // the same folder again rereads it.
        const QSignalBlocker quiet(pathEdit_);
        pathEdit_->setText(ToQ(folders.GetPath()));
    }
    OnPathChanged();
}

void CNewYearFileDlg::FillYearList() {
    years_->clear();
    // Runs at each edit of the path; a folder that is incomplete or can't be read simply gives an
    // empty list.
    for (const std::string& year : ListYearFiles(path_, App().GetDataExtension()))
        years_->addItem(ToQ(year));
}

std::vector<std::string> CNewYearFileDlg::ListedYears() const {
    std::vector<std::string> listed;
    for (int i = 0; i < years_->count(); ++i)
        listed.push_back(years_->item(i)->text().toStdString());
    return listed;
}

bool CNewYearFileDlg::IsListed(const std::string& year) const {
    return !years_->findItems(ToQ(year), Qt::MatchExactly).isEmpty();
}

void CNewYearFileDlg::ShowStop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

bool CNewYearFileDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == years_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        OnListKey();
    // Every key then gets the list's own handling.
    return CKwDlg::eventFilter(watched, event);
}

void CNewYearFileDlg::OnListKey() {
    QListWidgetItem* item = years_->currentItem();
    // In Qt an item can be current without being selected; Delete acts only on one that is both.
    if (!item || !item->isSelected()) return;
    const std::string year = item->text().toStdString();
    const std::string file = YearFilePath(path_, year, App().GetDataExtension());
    const platform::Message question{
        file + "\n真的要删除此年度数据文件吗？", {}, platform::Buttons::YesNo, platform::Icon::Question, 1};
    if (platform::prompt().show(question) != platform::Answer::Yes) return;
    std::error_code ec;
    // A year file in use, here or by another program, is not deleted: everything done in it from now
    // on would be thrown away.
    if (platform::openInAnotherProcess(file)) {
        ShowStop("年度数据文件：\n" + file +
                 "\n正被其他程序使用，不能删除！\n请其他程序退出该文件后再删除。");
        return;
    }
    // The order matters: the program's own open file must be ruled out before the removal is
    // tried. A file already gone also counts as a failure, because remove then returns false.
    if (IsOpenYearFile(file) || !fs::remove(file, ec)) {
        ShowStop("删除年度数据文件：\n" + file + "\n失败！");
        return;
    }
    // takeItem hands over ownership of the item, so it is deleted here.
    delete years_->takeItem(years_->row(item));
    // The deleted year may be the one typed in, which can now be created again.
    OnYearChanged();
}

bool CNewYearFileDlg::Validate() {
    CreateYearFile();
    // False even after success, so that the dialog can go on to another year.
    return false;
}

void CNewYearFileDlg::CreateYearFile() {
    if (year_.size() != kYearLength || IsListed(year_)) return;
    const platform::Message question{"真的要在：\n" + path_ + "\n位置下建立" + year_ + "年的数据文件吗？",
                                     {},
                                     platform::Buttons::YesNo,
                                     platform::Icon::Question,
                                     1};
    if (platform::prompt().show(question) != platform::Answer::Yes) return;
    // Creates missing folder levels, so it waits for the user's yes. The result ends in "/" and
    // may differ from the typed path.
    const std::optional<std::string> folder = MakeYearFolder(path_);
    if (!folder) {
        ShowStop("账套文件夹名无效！");
        return;
    }
    NewYearFileOutcome outcome;
    {
        CKwWaitWnd wait;
        // With 2021 and 2023 listed, 2024 is copied from 2023, and 2022 or 2020 from 2021. An
        // empty list gives a file with the default rows.
        outcome = BuildYearFile(App(), *folder, year_, ListedYears());
    }
    const std::string why = outcome.reason.empty() ? std::string() : "\n" + outcome.reason;
    switch (outcome.error) {
        case NewYearFileError::CannotCreate:
            ShowStop("创建年度文件“" + outcome.file + "” 失败！" + why);
            yearEdit_->setFocus();
            return;
        case NewYearFileError::CannotOpenSource:
            ShowStop("打开年度文件“" + outcome.file + "” 失败！" + why);
            return;
        case NewYearFileError::CannotCopy:
            ShowStop("从年度文件“" + outcome.file + "”拷贝信息失败！" + why);
            return;
        case NewYearFileError::None:
            break;
    }
    createdFolder_ = *folder;
    // Copied before OnPathChanged clears year_; the copy then finds the new item in the refilled
    // list.
    createdYear_ = year_;
    platform::prompt().message("年度文件“" + outcome.file + "” 创建成功！", platform::Icon::Information);
    OnPathChanged();
    const QList<QListWidgetItem*> created = years_->findItems(ToQ(createdYear_), Qt::MatchExactly);
    if (!created.isEmpty()) years_->setCurrentItem(created.front());
    yearEdit_->setFocus();
}
