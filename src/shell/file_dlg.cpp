/*
 * Lets the user pick a data file and log on to it in one dialog, by adding an operator and
 * password panel to Qt's file dialog. Another file picked in the list, found by search or newly
 * made reaches OnFileNameChange, which probes it, keeps it in dataFile_ and has EnableChoice and
 * FillOperators reload the panel. OK runs through accept to OnFileNameOK, which opens dataFile_
 * for the chosen operator and checks the password. The panel's texts live in members that
 * UpdateData copies to the controls, so a member must be set before UpdateData(false) is called.
 */
#include "shell/file_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "core/path_helpers.h"
#include "platform/prompt.h"
#include "res/logon_ids.h"
#include "shell/kw_app.h"
#include "shell/logon_checks.h"
#include "ui/guarded_command.h"
#include "ui/kw_dlg.h"

namespace {

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

// The description of a filter "<description>(*.ext)|*.ext||": the text before its first "(", or the
// whole filter when that comes first or not at all.
std::string DescriptionOf(const std::string& filter) {
    const std::size_t paren = filter.find('(');
    return paren != std::string::npos && paren > 0 ? filter.substr(0, paren) : filter;
}

std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[48];
    // tm_year counts from 1900 and tm_mon from 0: a tm_year of 124 with a tm_mon of 0 is shown as
    // year 2024, month 1.
    std::snprintf(text, sizeof text, "%d 年 %d 月 %d 日", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

}  // namespace

CKwzwFileDlg::CKwzwFileDlg(std::string operatorCode, bool openDialog, std::string defaultExtension,
                           std::string fileName, std::string filter, QWidget* parent)
    : QFileDialog(parent),
      operatorCode_(std::move(operatorCode)),
      defaultExtension_(std::move(defaultExtension)),
      filterDescription_(DescriptionOf(filter)),
      initialFile_(fileName) {
    // The account-set panel lives in the dialog's own layout, so the dialog is always Qt's.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(openDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(QFileDialog::ExistingFile);
    setDefaultSuffix(ToQ(defaultExtension_));
    // Qt takes the description with its pattern in brackets and nothing more: "D(*.x)|*.x||" is
    // cut at the first "|" to "D(*.x)". A filter without "|" is passed whole.
    setNameFilter(ToQ(filter.substr(0, filter.find('|'))));
    setWindowTitle(ToQ("打开" + filterDescription_));
    if (!fileName.empty()) {
        setDirectory(ToQ(std::filesystem::path(fileName).parent_path().string()));
        selectFile(ToQ(fileName));
    }
    // Reads the member operatorCode_, because the parameter was moved from in the initialiser
    // list; fileName was copied there and is still usable.
    dataFile_.SetFileAndOperator(fileName, operatorCode_);

    // rowCount() is the first row below Qt's own widgets, and the panel spans the full width.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(BuildPanel(), grid->rowCount(), 0, 1, grid->columnCount());
    // Qt's own edit and buttons get ids as well, so control() finds them like the panel's;
    // EnableChoice looks up the OK button this way.
    if (QLineEdit* edit = FileNameEdit()) CKwDlg::SetControlId(edit, res::kFileNameEdit);
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : buttons->buttons()) {
            const auto role = buttons->buttonRole(button);
            if (role == QDialogButtonBox::AcceptRole) CKwDlg::SetControlId(button, res::kIdOk);
            if (role == QDialogButtonBox::RejectRole) CKwDlg::SetControlId(button, res::kIdCancel);
        }
    }
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
        // The dialog repeats its notice while it loads a folder: only another file is news.
        if (initialised_ && path.toStdString() != dataFile_.GetFilePath())
            OnFileNameChange(path.toStdString());
    });
}

QWidget* CKwzwFileDlg::BuildPanel() {
    auto* panel = new QWidget(this);
    operators_ = new QComboBox(panel);
    password_ = new QLineEdit(panel);
    unitLabel_ = CKwDlg::SunkenLabel(panel, res::kPanelUnitName);
    dateLabel_ = CKwDlg::SunkenLabel(panel, res::kPanelDate);
    yearLabel_ = CKwDlg::SunkenLabel(panel, res::kPanelYear);
    nextWithLogOnDialog_ = new QCheckBox(QStringLiteral("下次用账套组框打开"), panel);
    auto* search = new QPushButton(QStringLiteral("搜索"), panel);
    auto* create = new QPushButton(QStringLiteral("新建"), panel);
    CKwDlg::SetControlId(operators_, res::kPanelOperators);
    CKwDlg::SetControlId(password_, res::kPanelPassword);
    CKwDlg::SetControlId(nextWithLogOnDialog_, res::kPanelNextWithLogOnDialog);
    CKwDlg::SetControlId(search, res::kPanelSearch);
    CKwDlg::SetControlId(create, res::kPanelNew);
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(10);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("单位名："), panel), 0, 0);
    grid->addWidget(unitLabel_, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("操作员："), panel), 1, 0);
    grid->addWidget(operators_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("年度："), panel), 1, 2);
    grid->addWidget(yearLabel_, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("操作员口令："), panel), 2, 0);
    grid->addWidget(password_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("时  间："), panel), 2, 2);
    grid->addWidget(dateLabel_, 2, 3);
    grid->addWidget(nextWithLogOnDialog_, 3, 0, 1, 2);
    grid->addWidget(search, 3, 2);
    grid->addWidget(create, 3, 3);

    // activated is emitted for a user's choice and not for setCurrentIndex, so FillOperators can
    // select an entry without moving the focus.
    connect(operators_, &QComboBox::activated, this, [this] { password_->setFocus(); });
    connect(search, &QPushButton::clicked, this, [this] { ui::RunGuarded("搜索", [this] { OnSearch(); }); });
    connect(create, &QPushButton::clicked, this, [this] { ui::RunGuarded("新建", [this] { OnNew(); }); });
    return panel;
}

QWidget* CKwzwFileDlg::control(int id) const {
    // Searches all descendants, Qt's own widgets included, and returns the first one with the id,
    // or null.
    for (QWidget* child : findChildren<QWidget*>())
        if (CKwDlg::ControlId(child) == id) return child;
    return nullptr;
}

QLineEdit* CKwzwFileDlg::FileNameEdit() const {
    // This is the object name Qt gives the edit internally, not part of its public interface, so
    // callers test the result for null.
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void CKwzwFileDlg::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising. The flag
    // is set after OnInitDialog, so currentChanged notices sent by the constructor or during the
    // initialisation are ignored.
    if (event->spontaneous() || initialised_) return;
    OnInitDialog();
    initialised_ = true;
}

void CKwzwFileDlg::OnInitDialog() {
    setWindowTitle(ToQ("打开" + filterDescription_));
    setLabelText(QFileDialog::Accept, QStringLiteral("确定"));
    setLabelText(QFileDialog::Reject, QStringLiteral("放弃"));
    // A file is chosen in the list, not typed.
    if (QLineEdit* edit = FileNameEdit()) edit->setReadOnly(true);
    dateText_ = TodayText();
    UpdateData(false);
    // The path equals the one dataFile_ already has, so the probe is skipped and the call goes
    // straight to EnableChoice, which fills the panel for the initial file.
    OnFileNameChange(dataFile_.GetFilePath());
}

// With save it reads back just the password, the one text the user types. Without save it writes
// all four texts, so a password being typed is replaced by passwordText_.
void CKwzwFileDlg::UpdateData(bool save) {
    if (save) {
        passwordText_ = password_->text().toStdString();
        return;
    }
    unitLabel_->setText(ToQ(unitName_));
    dateLabel_->setText(ToQ(dateText_));
    yearLabel_->setText(ToQ(yearText_));
    password_->setText(ToQ(passwordText_));
}

void CKwzwFileDlg::OnFileNameChange(const std::string& path) {
    QLineEdit* edit = FileNameEdit();
    if (edit) edit->setText(ToQ(path));
    if (path != dataFile_.GetFilePath()) {
        // Opening a separate object leaves dataFile_ untouched until the new file has proved to
        // open; on failure the edit goes back to the former path.
        CKwDataFile probe;
        if (probe.Open(path, "", false, defaultExtension_)) {
            dataFile_ = probe;  // the file, year, texts and default operator, not the connection
        } else if (edit) {
            edit->setText(ToQ(dataFile_.GetFilePath()));
        }
    }
    // Runs after a failed probe too: the former file's operators are then loaded again and the
    // password is emptied.
    EnableChoice();
}

void CKwzwFileDlg::EnableChoice() {
    const bool enabled = !dataFile_.GetFilePath().empty();
    operators_->setEnabled(enabled);
    password_->setEnabled(enabled);
    if (QWidget* ok = control(res::kIdOk)) ok->setEnabled(enabled);
    if (!enabled) return;
    password_->setFocus();
    // Cleared before the file is opened, so that a failed open in FillOperators does not leave
    // another file's unit name on show.
    unitName_.clear();
    UpdateData(false);
    FillOperators();
}

void CKwzwFileDlg::FillOperators() {
    // The file's base name serves as the year, matching OnNew, which builds its path from folder,
    // year and extension.
    yearText_ = GetFileBaseName(dataFile_.GetFilePath());
    passwordText_.clear();
    // The operators are read through a copy; dataFile_ takes the result over at the end, once the
    // copy's connection is closed.
    CKwDataFile copy(dataFile_);
    if (!copy.Open(copy.GetFilePath(), copy.GetOperatorCode(), false, defaultExtension_)) {
        UpdateData(false);
        return;
    }
    unitName_ = copy.GetUnitName();
    operators_->clear();
    int remembered = -1;
    KW_Dbset set(0, 0, 2, copy.GetDatabase());
    set.m_strTextName = {"Expr1000", "Expr1001"};
    // In the numeric order of the codes, so 99 comes before 101.
    set.Open("SELECT RTRIM(OPNO),RTRIM(NA) FROM OPR ORDER BY VAL(OPNO)");
    for (; !set.IsEOF(); set.MoveNext()) {
        const std::string& code = set.m_strValue[0];
        char item[64];
        // Codes are right-aligned to three places: "1" becomes "  1  " and "101" becomes "101  ".
        // The bare code is kept as the item's data, which OnFileNameOK reads.
        std::snprintf(item, sizeof item, "%3s  ", code.c_str());
        operators_->addItem(ToQ(item + set.m_strValue[1]), ToQ(code));
        // The item just added has the index count() - 1; the first match wins.
        if (remembered < 0 && code == operatorCode_) remembered = operators_->count() - 1;
    }
    // The set reads through the copy's database, so it is closed before the copy.
    set.Close();
    copy.Close();
    // When the given operator is not in this file, the second entry is selected: with codes 1, 2
    // and 101 that is 2. With fewer than two entries none is selected, and OnFileNameOK asks for a
    // choice.
    if (remembered < 0) remembered = operators_->count() >= 2 ? 1 : -1;
    operators_->setCurrentIndex(remembered);
    dataFile_ = copy;
    UpdateData(false);
}

void CKwzwFileDlg::ChooseFile(const std::string& path) {
    selectFile(ToQ(path));
    if (QLineEdit* edit = FileNameEdit()) edit->setText(ToQ(path));
    // selectFile may already have sent currentChanged and so loaded the file; the comparison then
    // spares a second load.
    if (path != dataFile_.GetFilePath()) OnFileNameChange(path);
}

void CKwzwFileDlg::OnNew() {
    CKwApp* app = CKwApp::Instance();
    const NewYearFileResult created =
        app ? app->RunNewYearFileDialog(directory().absolutePath().toStdString()) : NewYearFileResult{};
    if (created.folder.empty()) return;
    // No separator is inserted, so the folder must end with one: "/a/" and "2024" give "/a/2024."
    // plus the extension.
    ChooseFile(created.folder + created.year + "." + defaultExtension_);
}

void CKwzwFileDlg::OnSearch() {
    CKwApp* app = CKwApp::Instance();
    const std::optional<AccountSetChoice> found = app ? app->RunAccountSetSearch() : std::nullopt;
    // A search that returns no account set leaves the current choice as it is.
    if (found) ChooseFile(found->file);
}

bool CKwzwFileDlg::OnFileNameOK() {
    UpdateData(true);
    // Unchecked keeps this dialog for the next log-on; checked switches to the log-on dialog.
    dataFile_.SetDialogMode(nextWithLogOnDialog_->isChecked() ? 0 : 1);
    if (operators_->currentIndex() < 0) {
        platform::prompt().message("没有选择操作员！", platform::Icon::Exclamation);
        return false;
    }
    // The operator is looked up by the code itself: the item's padded text would name no operator
    // for a short code and let the data file choose another one.
    const std::string code = operators_->currentData().toString().toStdString();
    // Must come before CheckLogOnChoice, which is given dataFile_ as opened for this operator.
    if (!OpenForOperator(dataFile_, dataFile_.GetFilePath(), code, defaultExtension_)) return false;
    const LogOnRefusal refusal = CheckLogOnChoice(dataFile_, previous_, passwordText_);
    if (refusal == LogOnRefusal::WrongPassword) password_->setFocus();
    if (refusal != LogOnRefusal::None) return false;
    // The dialog hands back a data file without an open connection.
    dataFile_.Close();
    return true;
}

void CKwzwFileDlg::accept() {
    // The chosen file has just opened as a year file, which is all the file dialog's own check asks;
    // its check would read the file-name edit again, which the list's completion may have changed.
    bool chosen = false;
    // chosen turns true by a normal return of OnFileNameOK alone, so an exception in it cannot
    // close the dialog as accepted.
    ui::RunGuarded("打开", [&] { chosen = OnFileNameOK(); });
    if (chosen) QDialog::accept();
}
