/*
 * Drives backup and restore through one dialog whose OK button does the next step. Validate
 * switches on state_: a backup goes from unloading the year file to copying the dump, which can be
 * repeated, and a restore goes from choosing a dump to having rebuilt the year file. Each step
 * updates tips_, folder_ and targetPath_, and UpdateData(false) then shows them through
 * DoDataExchange. Validate returns true only after a successful restore; otherwise it returns
 * false, so the next press can carry on from the new state.
 */
#include "admin/backup_dlg.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "admin/backup_restore.h"
#include "core/kw_mdb_bak.h"
#include "core/number_text.h"
#include "core/op_log.h"
#include "core/root_app.h"
#include "core/sys_cs_row.h"
#include "platform/prompt.h"
#include "platform/whole_file.h"
#include "res/admin_ids.h"
#include "ui/kw_edit.h"
#include "ui/kw_folder_dlg.h"
#include "ui/kw_wait_wnd.h"

namespace fs = std::filesystem;

namespace {

constexpr int kOpBackup = 22;
const std::string kIndent = "    ";

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

CRootApp& App() {
    return *CRootApp::Instance();
}

// Lets a file name be appended directly: "/data" becomes "/data/", "/data/" stays as it is, and an
// empty folder becomes "/".
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string Kilobytes(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw; a file that cannot be measured is shown as 0. The
    // division drops the remainder, so 2047 bytes give 1.
    const auto size = fs::file_size(path, ec);
    return FormatNumber(ec ? 0.0 : static_cast<double>(size / 1024), 0, 0, 0);
}

void Exclaim(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Exclamation);
}

}  // namespace

CCommonFileBox::CCommonFileBox(const std::string& folder, bool choosing, QWidget* parent)
    : QFileDialog(parent, QString(), ToQ(folder)), choosing_(choosing) {
    setFileMode(QFileDialog::ExistingFile);
    setOption(QFileDialog::ReadOnly, true);
    // showEvent looks for Qt's own button box among the child widgets, which a native dialog would
    // not offer.
    setOption(QFileDialog::DontUseNativeDialog, true);
}

void CCommonFileBox::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    if (choosing_) return;
    if (auto* box = findChild<QDialogButtonBox*>())
        if (QPushButton* open = box->button(QDialogButtonBox::Open)) open->setEnabled(false);
}

CBackupDlg::CBackupDlg(int mode, QWidget* parent)
    : CKwDlg(res::kDlgBackup, parent),
      mode_(mode),
      state_(10 * mode),
      tipsEdit_(new QPlainTextEdit(this)),
      targetEdit_(new CKwEdit(this)),
      folderLabel_(new QLabel(this)),
      found_(new QComboBox(this)),
      okButton_(AddButton(res::kIdOk, QStringLiteral("&S.确认"))),
      browseButton_(AddButton(res::kBackupBrowse, QStringLiteral("&B.浏览"))),
      cancelButton_(AddButton(res::kIdCancel, QStringLiteral("&X.取消"))) {
    SetControlId(tipsEdit_, res::kBackupTips);
    SetControlId(targetEdit_, res::kBackupTarget);
    SetControlId(folderLabel_, res::kBackupFolder);
    SetControlId(found_, res::kBackupFound);
    tipsEdit_->setReadOnly(true);
    SetDefaultCommand(res::kIdOk);
    const QDate today = QDate::currentDate();
    CKwDataFile& file = App().GetDataFile();
    // For unit "U" on 5 March 2024, with file year 2023 and extension "abc", this gives
    // "U20240305_2023_abc.bak".
    defaultName_ = DefaultBackupName(file.GetUnitName(), today.year(), today.month(), today.day(),
                                     file.GetYear(), App().GetDataExtension());

    auto* tipsBox = new QGroupBox(QStringLiteral("操作提示"), this);
    (new QVBoxLayout(tipsBox))->addWidget(tipsEdit_);
    auto* layout = new QGridLayout(this);
    layout->addWidget(tipsBox, 0, 0, 1, 4);
    layout->addWidget(folderLabel_, 1, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("备份件："), this), 2, 0);
    layout->addWidget(targetEdit_, 2, 1, 1, 3);
    layout->addWidget(found_, 3, 0, 1, 4);
    layout->addWidget(browseButton_, 4, 0);
    layout->addWidget(AddButton(res::kBackupFileBox, QStringLiteral("&F.文件框")), 4, 1);
    layout->addWidget(okButton_, 4, 2);
    layout->addWidget(cancelButton_, 4, 3);
    // activated fires for a choice made by the user, not for setCurrentIndex, which is why
    // OfferBackup calls OnBackupFileChosen itself.
    connect(found_, qOverload<int>(&QComboBox::activated), this, [this] { OnBackupFileChosen(); });
}

bool CBackupDlg::OnCommand(int id) {
    switch (id) {
        case res::kBackupBrowse:
            OnBrowse();
            return true;
        case res::kBackupFileBox:
            OnFileBox();
            return true;
        default:
            return CKwDlg::OnCommand(id);
    }
}

std::string CBackupDlg::SavedFolder() const {
    CSysCsRow row;
    CDaoDatabase* settings = App().GetSettingsDatabase();
    // An empty stored value counts as no folder, just like an absent row or a settings database
    // that is not open.
    if (settings && CSysCsRow(settings).Read(res::kCsBackupFolder, 1, row) > 0 && !row.CsVal.empty())
        return row.CsVal;
    // No floppy drive to default to: the user's home folder stands in for it.
    return QDir::homePath().toStdString();
}

void CBackupDlg::SetTips(const std::string& text) {
    tips_ = text;
    tipsEdit_->setPlainText(ToQ(text));
}

void CBackupDlg::OnInitDialog() {
    targetEdit_->SetInputMode("STRING NOT :*?\"<>|", 260);
    CDaoDatabase* db = App().GetYearDatabase();
    if (mode_ == kRestore) {
        setWindowTitle(QStringLiteral("数据恢复"));
        targetEdit_->hide();
        targetEdit_->setEnabled(false);
        // Stays off until ListBackups or TakeBackupFile has a usable dump to offer.
        okButton_->setEnabled(false);
        okButton_->setText(QStringLiteral("&S.拷贝"));
        folder_ = WithSlash(SavedFolder());
        tips_ = kIndent +
                "恢复数据前应当先从存储介质中选择备份文件，请按“浏览”按扭选择备份文件所处的位置（即所处的文件"
                "夹）。";
    } else {
        setWindowTitle(QStringLiteral("数据备份"));
        found_->hide();
        found_->setEnabled(false);
        // Browsing and naming a target have no use before there is a dump to copy; Unload turns
        // both controls on.
        browseButton_->setEnabled(false);
        targetEdit_->setEnabled(false);
        okButton_->setText(QStringLiteral("&S.卸出数据"));
        // Without an open year file the path stays empty, and Unload returns before using it.
        // Until the unload is done, the disabled target field shows the dump's own path.
        dumpPath_ = targetPath_ = db ? DumpPathOf(db->name()) : std::string();
        folder_ = WithSlash(fs::path(dumpPath_).parent_path().string());
        tips_ = kIndent + "备份数据前应当先从数据库中卸出数据，请按“卸出数据”按扭卸出数据。";
    }
    CKwDlg::OnInitDialog();
    // The folder a restore names is searched at once, as if it had just been browsed to.
    if (mode_ == kRestore) ListBackups();
}

// The target path is the one value read back from the controls; the tips and the folder label are
// output.
void CBackupDlg::DoDataExchange(bool save) {
    if (save) {
        targetPath_ = targetEdit_->text().toStdString();
        return;
    }
    tipsEdit_->setPlainText(ToQ(tips_));
    targetEdit_->setText(ToQ(targetPath_));
    folderLabel_->setText(ToQ(folder_));
}

bool CBackupDlg::Validate() {
    switch (state_) {
        case kNothingUnloaded:
            Unload();
            break;
        // After a copy the state is kCopied, which leads here again, so the same dump can be
        // copied to further places.
        case kUnloaded:
        case kCopied:
            Copy();
            break;
        case kChoosing:
            Restore();
            break;
        case kRestored:
            return true;
        default:
            break;
    }
    UpdateData(false);
    return false;
}

bool CBackupDlg::Unload() {
    CDaoDatabase* db = App().GetYearDatabase();
    if (!db) return false;
    {
        CKwWaitWnd wait;
        // On failure state_ stays kNothingUnloaded and the copy controls stay off, so the next OK
        // tries the unload again.
        if (!CKwMDBBak(db).WriteFile(dumpPath_)) return false;
    }
    browseButton_->setEnabled(true);
    targetEdit_->setEnabled(true);
    okButton_->setText(QStringLiteral("&S.拷贝"));
    tips_ = kIndent + "已成功地卸出数据！\r\n" + kIndent + "备份件长度为：" + Kilobytes(dumpPath_) +
            "千字节。\r\n" + kIndent + "准备好备份介质，系统为您默认3.5英寸1.4M软盘，" +
            "若不是默认备份介质，请按“浏览”按扭找出您的备份文件存放位置。" +
            "然后请按“拷贝”按扭拷贝备份文件。\r\n" + kIndent + "此时您也可以使用其它备份工具将文件“" +
            dumpPath_ + "”拷贝到您的介质上" + "(如光盘刻录程序)，若这样，现在您即可退出！";
    // Up to here folder_ was the year file's own folder, where the dump lies; from now on it is
    // the destination for copies.
    folder_ = WithSlash(SavedFolder());
    targetPath_ = folder_ + defaultName_;
    state_ = kUnloaded;
    return true;
}

void CBackupDlg::Copy() {
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) {
        Exclaim("“" + folder_ + "”不存在！");
        return;
    }
    if (fs::exists(targetPath_, ec) && !platform::prompt().ask("“" + targetPath_ + "”已存在，覆盖它吗？"))
        return;
    bool copied = false;
    // Stays None when source and target turn out to be the same file, so that case gets the
    // general failure message rather than the disk-full one.
    auto failure = platform::WholeFileWriter::Failure::None;
    {
        // equivalent returns false for a target that does not exist yet, so a first copy goes
        // ahead. The inner block closes the wait window before a failure is reported.
        CKwWaitWnd wait;
        // The dump must never be copied onto itself; an older backup at the target is replaced only by a
        // whole copy.
        copied = !fs::equivalent(dumpPath_, targetPath_, ec) &&
                 platform::CopyFileWhole(dumpPath_, targetPath_, &failure);
    }
    if (!copied) {
        Exclaim(failure == platform::WholeFileWriter::Failure::DiskFull ? DiskFullText(targetPath_)
                                                                        : "拷贝失败！");
        // A failed copy is logged and leaves state_ unchanged, so OK can retry; a declined
        // overwrite or an absent folder returns earlier and logs nothing.
        CKwOpLog(kOpBackup, "数据备份失败。");
        return;
    }
    CKwOpLog(kOpBackup, "成功地进行了数据备份。");
    tips_ = kIndent + "备份成功，若还想拷贝一个备件，请更换存储介质(或位置)后，再按“拷贝”按扭拷贝！";
    state_ = kCopied;
}

void CBackupDlg::OnBrowse() {
    CKwFolderDlg folders(folder_);
    if (folders.exec() != Accepted) return;
    ChooseFolder(folders.GetPath());
}

void CBackupDlg::ChooseFolder(const std::string& folder) {
    UpdateData(true);
    folder_ = WithSlash(folder);
    // The target is rebuilt from the default name, so a file name the user typed does not survive
    // a change of folder.
    targetPath_ = folder_ + defaultName_;
    if (CDaoDatabase* settings = App().GetSettingsDatabase()) {
        CSysCsRow row;
        // Both modes store the folder in the same settings row that SavedFolder reads, so a
        // restore opens where the last backup was browsed to, and the reverse.
        row.Set(res::kCsBackupFolder, 1, "", folder_);
        CSysCsRow(settings).Replace(row);
    }
    // Only a restore still being chosen searches the new folder; a backup just takes it as its
    // destination.
    if (state_ == kChoosing) ListBackups();
    UpdateData(false);
}

void CBackupDlg::ListBackups() {
    std::vector<std::string> usable;
    {
        CKwWaitWnd wait;
        // The first pass walks the whole tree and filters by file name; the second opens each
        // candidate and reads it, which can take a while on a large tree.
        usable = UsableBackups(FindBackupCandidates(folder_, App().GetDataExtension()));
    }
    found_->clear();
    for (const std::string& path : usable)
        found_->addItem(ToQ(path));
    okButton_->setEnabled(!usable.empty());
    // The first entry follows the order of the directory walk, so it is not necessarily the newest
    // backup.
    if (!usable.empty()) OfferBackup(0);
    UpdateData(false);
}

// The browse button stays on: the list may come from the folder named at opening, and the user
// must still be able to look elsewhere.
void CBackupDlg::OfferBackup(int index) {
    found_->setCurrentIndex(index);
    okButton_->setEnabled(true);
    okButton_->setText(QStringLiteral("&S.恢复数据"));
    OnBackupFileChosen();
}

void CBackupDlg::OnFileBox() {
    CCommonFileBox box(folder_, state_ == kChoosing, this);
    // The chosen file counts only in a restore that is still choosing. In a backup the box is just
    // for looking around, so even an accepted file is dropped.
    if (box.exec() != Accepted || state_ != kChoosing || box.selectedFiles().isEmpty()) return;
    TakeBackupFile(box.selectedFiles().front().toStdString());
}

void CBackupDlg::TakeBackupFile(const std::string& path) {
    // A file picked by hand skips the name filter of the folder search, but its content must pass
    // the same test.
    if (UsableBackups({path}).empty()) {
        Exclaim("所选择源文件，不是可用备份件！");
        return;
    }
    // A file already in the list is selected again instead of being added twice. A new one goes to
    // the end: with three entries present it gets index 3.
    int index = found_->findText(ToQ(path));
    if (index < 0) {
        found_->addItem(ToQ(path));
        index = found_->count() - 1;
    }
    OfferBackup(index);
}

// Tests the file again at the moment of use, since it may have been changed or removed after it
// was listed. An empty list fails without a message.
bool CBackupDlg::SelectedIsUsable() {
    if (found_->count() == 0) return false;
    if (found_->currentIndex() < 0) {
        Exclaim("未选择源文件！");
        return false;
    }
    if (UsableBackups({found_->currentText().toStdString()}).empty()) {
        Exclaim("所选择源文件，不是可用备份件！");
        return false;
    }
    return true;
}

void CBackupDlg::OnBackupFileChosen() {
    if (!SelectedIsUsable()) return;
    const std::string path = found_->currentText().toStdString();
    CKwMDBBak header(App().GetYearDatabase());
    // The result needs no check here: SelectedIsUsable has just made the same header read on this
    // path with success.
    header.ReadFile(path, CKwMDBBak::kHeader);
    tips_ = kIndent + "这是一个可用备份件：\r\n" + kIndent + "备份件长度为：" + Kilobytes(path) +
            "千字节。\r\n" + kIndent + "原始数据文件名：" + header.GetSourceName() + "\r\n" + kIndent +
            "数据文件的主体：" + header.GetUnit() + "\r\n" + kIndent + "原备份人：" + header.GetOperator() +
            "\r\n" + kIndent + "备份时间：" + ShownBackupTime(header.GetTime()) + "\r\n" + kIndent +
            "请按“恢复数据”按扭即可将所选备份件中的数据" + "替换您当前年度文件中的数据！";
    UpdateData(false);
}

void CBackupDlg::Restore() {
    if (!SelectedIsUsable()) return;
    bool restored = false;
    {
        CKwWaitWnd wait;
        restored = RestoreYearFile(App(), found_->currentText().toStdString());
    }
    // RestoreYearFile tells the user about its own failures. state_ stays kChoosing, so the same
    // or another backup can be tried.
    if (!restored) return;
    // With this state the next OK makes Validate return true. Cancel and the list are disabled
    // because the year file has been replaced and the user is to log on again.
    state_ = kRestored;
    cancelButton_->setEnabled(false);
    found_->setEnabled(false);
    okButton_->setText(QStringLiteral("&S.重新注册"));
}
