#include "shell/logon_dlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "core/year_file_check.h"
#include "platform/connection_wait.h"
#include "platform/prompt.h"
#include "platform/sql_read_error.h"
#include "res/list_ids.h"
#include "res/logon_ids.h"
#include "shell/kw_app.h"
#include "shell/logon_checks.h"
#include "shell/logon_file_list.h"
#include "shell/logon_operators.h"
#include "shell/logon_year_files.h"
#include "ui/kw_edit.h"
#include "ui/kw_folder_dlg.h"
#include "ui/kw_wait_wnd.h"

namespace {

constexpr int kClockMilliseconds = 1000;
// Zero-padded, so a time never reads "2时29分 7秒".
constexpr const char* kClockFormat = "%4d年%02d月%02d日  %02d时%02d分%02d秒";
// Digits of equal width in the dialog fonts; the "8"s stand for any of them.
constexpr const char* kWidestClock = "8888年88月88日  88时88分88秒";
constexpr int kPathColumn = 2;
// The account-set name column of a file another program holds: its name cannot be read.
constexpr const char* kHeldFileName = "（正被其他程序使用）";
// The list only tells whether a file is held: a held file costs the user a moment, not the seconds a
// command waits for another program's lock. 打开 waits the whole time before it says the file is held.
constexpr int kListingWaitMs = 250;
constexpr int kCodeRole = Qt::UserRole;

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

std::string DataExtension() {
    CRootApp* app = CRootApp::Instance();
    return app ? app->GetDataExtension() : std::string("yqd");
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
    return QString::compare(ToQ(a), ToQ(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

CLogOnDlg::CLogOnDlg(std::string operatorCode, std::string file, std::string rootFolder, QWidget* parent)
    : CKwDlg(res::kDlgLogOn, parent),
      passwordEdit_(new CKwEdit(this)),
      years_(new QComboBox(this)),
      operators_(new QComboBox(this)),
      files_(new CLogOnFileList([this] { OnCommand(res::kIdOk); }, this)),
      folderEdit_(new QLineEdit(this)),
      nextWithFileDialog_(new QCheckBox(QStringLiteral("&G.下次用文件\n对话框打开"), this)),
      clock_(new QLabel(this)),
      timer_(new QTimer(this)) {
    dataFile_.SetFileAndOperator(file, operatorCode);
    dataFile_.SetRootFolder(rootFolder);
    // Enter in any control presses OK.
    SetEnterMovesFocus(false);
    setWindowTitle(QStringLiteral("打开Quibra数据文件"));

    SetControlId(passwordEdit_, res::kLogOnPassword);
    SetControlId(years_, res::kLogOnYears);
    SetControlId(operators_, res::kLogOnOperators);
    SetControlId(files_, res::kLogOnFiles);
    SetControlId(folderEdit_, res::kLogOnFolder);
    SetControlId(nextWithFileDialog_, res::kLogOnNextWithFileDialog);
    SetControlId(clock_, res::kLogOnClock);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    clock_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    clock_->setAlignment(Qt::AlignCenter);
    // As wide as the widest time it can show, so it is never clipped and nothing beside it moves.
    clock_->setFixedWidth(clock_->fontMetrics().horizontalAdvance(QString::fromUtf8(kWidestClock)) +
                          2 * clock_->frameWidth() + clock_->fontMetrics().averageCharWidth() * 2);
    files_->Init();

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("账套组位置:"), this), 0, 0);
    layout->addWidget(folderEdit_, 0, 1, 1, 2);
    layout->addWidget(AddButton(res::kLogOnBrowse, QStringLiteral("&B.浏览")), 0, 3);
    // A label's "&" letter moves the focus to the field beside it.
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    layout->addWidget(label(QStringLiteral("&Y.年度:"), years_), 1, 0);
    layout->addWidget(years_, 1, 1);
    layout->addWidget(clock_, 1, 2, 1, 2);
    layout->addWidget(files_, 2, 0, 1, 4);
    layout->addWidget(label(QStringLiteral("&C.操作员:"), operators_), 3, 0);
    layout->addWidget(operators_, 3, 1);
    layout->addWidget(label(QStringLiteral("&K.口令:"), passwordEdit_), 4, 0);
    layout->addWidget(passwordEdit_, 4, 1);
    // The box carries its own text, so the two never part and a click on the text ticks it.
    layout->addWidget(nextWithFileDialog_, 3, 2, 2, 2);
    // The buttons keep their own width: the grid's stretching middle column must not widen 取消.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&O.打开")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kLogOnSearch, QStringLiteral("&F.搜索")));
    buttons->addWidget(AddButton(res::kLogOnNew, QStringLiteral("&N.新建")));
    layout->addLayout(buttons, 5, 0, 1, 4);

    connect(years_, &QComboBox::currentIndexChanged, this, [this] { OnYearChanged(); });
    connect(operators_, &QComboBox::currentIndexChanged, this, [this] { OnOperatorChanged(); });
    // The views of the list share one selection: a row selected or deselected refills the operators.
    connect(files_->CurrentView().selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { FillOperators(); });
    connect(timer_, &QTimer::timeout, this, [this] { OnClock(); });
}

bool CLogOnDlg::OnCommand(int id) {
    struct Entry {
        int id;
        void (CLogOnDlg::*handler)();
    };
    static constexpr Entry kCommands[] = {
        {res::kLogOnBrowse, &CLogOnDlg::OnBrowse},
        {res::kLogOnSearch, &CLogOnDlg::OnSearch},
        {res::kLogOnNew, &CLogOnDlg::OnNew},
    };
    for (const Entry& entry : kCommands) {
        if (entry.id == id) {
            (this->*entry.handler)();
            return true;
        }
    }
    return CKwDlg::OnCommand(id);
}

void CLogOnDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    passwordEdit_->SetInputMode("STRING 0123456789abcdefghijklmnopqrstuvwxyz", 10);
    timer_->start(kClockMilliseconds);
    OnClock();
    passwordText_.clear();

    const std::string extension = DataExtension();
    const auto opened = [&] {
        const platform::ScopedConnectionWait briefly(kListingWaitMs);
        return dataFile_.Open(dataFile_.GetFilePath(), dataFile_.GetOperatorCode(), false, extension);
    };
    if (opened()) {
        yearText_ = std::to_string(dataFile_.GetYear());
        dataFile_.Close();
    } else if (dataFile_.LastError() == kYearFileHeld) {
        // Held by another program, the file still names its year: the list opens there, showing it held,
        // rather than on the latest year, where it is not listed at all.
        yearText_ = std::to_string(CheckYearFile(dataFile_.GetFilePath(), extension).year);
    } else {
        yearText_.clear();
    }
    folderText_ = dataFile_.GetRootFolder();
    file_ = dataFile_.GetFilePath();
    operatorCode_ = dataFile_.GetOperatorCode();
    files_->AddExtendedStyle(res::kListFullRowSelect | res::kListGridLines);
    files_->SetSingleSelection(true);
    files_->SetViewStyle(listStyle_);
    files_->SetColumns({130, 65, 400}, {"账套名", "主管", "文件名"});
    UpdateData(false);

    CKwWaitWnd wait;
    FillYears();
}

void CLogOnDlg::DoDataExchange(bool save) {
    // The folder field is read by Validate: a folder typed there is listed first, not logged on to.
    if (save) {
        passwordText_ = passwordEdit_->text().toStdString();
    } else {
        folderEdit_->setText(ToQ(folderText_));
        passwordEdit_->setText(ToQ(passwordText_));
    }
}

void CLogOnDlg::FillYears() {
    {
        const QSignalBlocker quiet(years_);
        years_->clear();
        if (const auto range = ScanYearRange(folderText_, DataExtension())) {
            const auto [first, last] = *range;
            if (yearText_.empty()) yearText_ = std::to_string(LocalNow().tm_year + 1900);
            for (int year = first; year <= last; ++year)
                years_->addItem(QString::number(year));
            if (yearText_ > std::to_string(last))
                yearText_ = std::to_string(last);
            else if (yearText_ < std::to_string(first))
                yearText_ = std::to_string(first);
            for (int i = 0; i < years_->count(); ++i) {
                if (years_->itemText(i).startsWith(ToQ(yearText_))) {
                    years_->setCurrentIndex(i);
                    break;
                }
            }
        } else {
            yearText_.clear();
        }
    }
    UpdateData(false);
    FillFileList();
}

void CLogOnDlg::FillFileList() {
    const platform::ScopedConnectionWait briefly(kListingWaitMs);
    int chosen = -1;
    {
        const QSignalBlocker quiet(files_->CurrentView().selectionModel());
        files_->DeleteAllItems();
        if (years_->currentIndex() >= 0) {
            yearText_ = years_->currentText().toStdString();
            const std::string extension = DataExtension();
            for (const std::string& path : FindYearFiles(folderText_, std::stoi(yearText_), extension)) {
                // Files that open are offered, and those another program holds (named as such, to be
                // read again at 打开); files that are not year files are simply not listed.
                CKwDataFile probe;
                const bool opened = probe.Open(path, "101", false, extension);
                if (!opened && probe.LastError() != kYearFileHeld) continue;
                const std::string listed = opened ? probe.GetFilePath() : path;
                const int row = files_->AddRow(
                    {opened ? probe.GetUnitName() : kHeldFileName, probe.GetSupervisor(), listed}, 0);
                if (chosen < 0 && SamePathIgnoringCase(listed, file_)) chosen = row;
            }
        }
        if (chosen < 0 && files_->GetItemCount() > 0) chosen = 0;
        if (chosen >= 0) files_->SelectItem(chosen);
    }
    FillOperators();
}

void CLogOnDlg::FillOperators() {
    passwordText_.clear();
    {
        const QSignalBlocker quiet(operators_);
        operators_->clear();
    }
    UpdateData(false);
    const std::string path = SelectedFile();
    // A file listed as held was waited for just now; its operators are read at 打开.
    if (path.empty() || files_->GetItemText(files_->GetFirstSelected(), 0) == kHeldFileName) return;

    CStr3RecArray list;
    CKwDataFile probe;
    const platform::ScopedConnectionWait briefly(kListingWaitMs);
    if (probe.Open(path, "101", false, DataExtension())) {
        GetOperatorList(list, probe.GetDatabase(), true);
        probe.Close();
    }
    int selected = -1;
    {
        const QSignalBlocker quiet(operators_);
        for (const CStr3Rec& op : list) {
            operators_->addItem(ToQ(op.code + " " + op.name), ToQ(op.code));
            if (selected < 0 && op.code == operatorCode_) selected = operators_->count() - 1;
        }
        if (selected < 0 && operators_->count() >= 2) selected = 1;
        operators_->setCurrentIndex(selected);
    }
    if (selected < 0) return;
    passwordEdit_->setFocus();
}

// A chosen file without operators may be one another program held when the list was read: still held,
// the user is told which file; let go, the list is read again and its operators can be chosen.
bool CLogOnDlg::RereadHeldFile() {
    CKwDataFile probe;
    if (!probe.Open(file_, "101", false, DataExtension())) {
        if (probe.LastError() != kYearFileHeld) return false;
        platform::prompt().message(std::string(platform::kDataFileUnreadable) + "\n文件：" + file_,
                                   platform::Icon::Exclamation);
        files_->setFocus();
        return true;
    }
    probe.Close();
    CKwWaitWnd wait;
    FillFileList();
    return operators_->count() > 0;
}

std::string CLogOnDlg::SelectedFile() const {
    const int row = files_->GetFirstSelected();
    return row < 0 ? std::string() : files_->GetItemText(row, kPathColumn);
}

std::string CLogOnDlg::SelectedOperator() const {
    return operators_->currentIndex() < 0 ? std::string()
                                          : operators_->currentData(kCodeRole).toString().toStdString();
}

void CLogOnDlg::OnYearChanged() {
    if (years_->currentText().toStdString() == yearText_) return;
    CKwWaitWnd wait;
    FillFileList();
}

void CLogOnDlg::OnOperatorChanged() {
    passwordEdit_->setFocus();
    const std::string code = SelectedOperator();
    if (code.empty() || code != operatorCode_) passwordEdit_->clear();
}

std::string CLogOnDlg::TypedFolder() const {
    return folderEdit_->text().trimmed().toStdString();
}

void CLogOnDlg::ListFolder(const std::string& folder) {
    folderText_ = folder;
    yearText_.clear();
    UpdateData(false);
    CKwWaitWnd wait;
    FillYears();
}

void CLogOnDlg::OnBrowse() {
    UpdateData(true);
    CKwFolderDlg folders(TypedFolder());
    if (folders.exec() != Accepted) return;
    if (folders.GetPath() != folderText_) return ListFolder(folders.GetPath());
    UpdateData(false);  // the folder listed, over what was typed
}

void CLogOnDlg::OnSearch() {
    CKwApp* app = CKwApp::Instance();
    const std::optional<AccountSetChoice> found = app ? app->RunAccountSetSearch() : std::nullopt;
    if (!found) return;
    folderText_ = found->folder;
    file_ = found->file;
    yearText_ = std::to_string(LocalNow().tm_year + 1900);
    operatorCode_ = "101";
    UpdateData(false);
    CKwWaitWnd wait;
    FillYears();
}

void CLogOnDlg::OnNew() {
    CKwApp* app = CKwApp::Instance();
    const NewYearFileResult created = app ? app->RunNewYearFileDialog(folderText_) : NewYearFileResult{};
    if (created.folder.empty()) return;
    // The new file's folder becomes the group folder; its year and the administrator are pre-selected.
    folderText_ = created.folder;
    file_ = created.folder;
    yearText_ = created.year;
    operatorCode_ = "101";
    UpdateData(false);
    CKwWaitWnd wait;
    FillYears();
}

void CLogOnDlg::OnClock() {
    const std::tm now = LocalNow();
    char text[64];
    std::snprintf(text, sizeof text, kClockFormat, now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                  now.tm_hour, now.tm_min, now.tm_sec);
    clock_->setText(QString::fromUtf8(text));
}

bool CLogOnDlg::Validate() {
    // A folder typed (Return in its field, or 打开 after typing) is listed: the sets listed are those of
    // another folder than the one the user named, so none of them is opened.
    if (const std::string typed = TypedFolder(); typed != folderText_) {
        ListFolder(typed);
        files_->setFocus();
        return false;
    }
    listStyle_ = files_->GetViewStyle();
    dataFile_.SetDialogMode(nextWithFileDialog_->isChecked() ? 1 : 0);
    dataFile_.SetRootFolder(folderText_);
    platform::Prompt& prompt = platform::prompt();
    if (SelectedFile().empty()) {
        prompt.message("未选择年度文件！", platform::Icon::Exclamation);
        files_->setFocus();
        return false;
    }
    file_ = SelectedFile();
    if (operators_->count() == 0 && RereadHeldFile()) return false;
    if (operators_->currentIndex() < 0) {
        prompt.message("未选择操作员！", platform::Icon::Exclamation);
        operators_->setFocus();
        return false;
    }
    operatorCode_ = SelectedOperator();
    if (!OpenForOperator(dataFile_, file_, operatorCode_, DataExtension())) {
        files_->setFocus();
        return false;
    }
    std::error_code ec;
    std::filesystem::current_path(dataFile_.GetFileFolder(), ec);
    switch (CheckLogOnChoice(dataFile_, previous_, passwordText_)) {
        case LogOnRefusal::WrongPassword:
            passwordEdit_->setFocus();
            return false;
        case LogOnRefusal::DataVersion:
        case LogOnRefusal::Unreadable:
            files_->setFocus();
            return false;
        case LogOnRefusal::None:
            break;
    }
    return true;
}
