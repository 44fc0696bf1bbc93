/*
 * Extends Qt's own file dialog with a panel of month, date, operator, row choice and unit, and
 * runs the report-out or the load of a unit data file from it. The mode decides the direction:
 * reporting out starts from the open year file's own details and suggests a file name, loading
 * takes the details from the file the user selects. The handlers keep `params_` and the two box
 * states current, and SetControls writes them back to the panel. OK arrives in done(), which
 * gathers the last choices and calls Execute while the dialog is still open.
 */
#include "projects/ck_unit_data_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <ctime>
#include <filesystem>

#include "core/number_text.h"
#include "core/root_app.h"
#include "platform/prompt.h"
#include "projects/ck_dw.h"
#include "projects/ck_type.h"
#include "res/project_ids.h"
#include "res/ui_ids.h"
#include "ui/guarded_command.h"
#include "ui/kw_dlg.h"
#include "ui/kw_edit.h"

using namespace unit_data;

namespace {

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

int CurrentMonth() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mon + 1;
}

// The zero keeps months in order when compared as text ("09" before "10"), and gives ReadMonth a
// fixed two characters to cut.
std::string TwoDigits(int month) {
    return (month < 10 ? "0" : "") + std::to_string(month);
}

// Settings of the dialog per mode: the folder, then the states of the two boxes.
int SettingsItem(int mode, int offset) {
    // Mode 1, for example, would use items 100, 101 and 102; offsets must stay below 100 or two
    // modes would share a row.
    return mode * 100 + offset;
}

// Gives "" both without a settings database and without a stored row; InitParams then keeps its
// default.
std::string StoredSetting(int item) {
    CDaoDatabase* settings = CRootApp::Instance()->GetSettingsDatabase();
    if (!settings) return {};
    CSysCsRow row;
    return CSysCsRow(settings).Read(kGroup, item, row) > 0 ? row.CsVal : std::string();
}

}  // namespace

CCkDataFileDlg::CCkDataFileDlg(int mode, std::string defaultExtension, const std::string& filter,
                               std::string fileName, CDaoDatabase* db, QWidget* parent)
    : QFileDialog(parent), mode_(mode), defaultExtension_(std::move(defaultExtension)), db_(db) {
    // The panel lives in the dialog's own layout, so the dialog is always Qt's.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(mode_ == kLoad ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(mode_ == kLoad ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setDefaultSuffix(ToQ(defaultExtension_));
    // Keeps the part before the first bar: "Data (*.x)|*.x" gives "Data (*.x)". Without a bar,
    // find gives npos and the whole text stays.
    setNameFilter(ToQ(filter.substr(0, filter.find('|'))));
    setWindowTitle(mode_ == kLoad ? QStringLiteral("载入报入数据") : QStringLiteral("报出数据"));
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(BuildPanel(), grid->rowCount(), 0, 1, grid->columnCount());
    // Needs the panel built first, since it sets up the code field.
    InitParams();
    if (!fileName.empty()) selectFile(ToQ(fileName));
    // Connected last, so that selecting the initial folder and file above does not call
    // OnFileNameChange.
    connect(this, &QFileDialog::currentChanged, this,
            [this](const QString& path) { OnFileNameChange(path.toStdString()); });
}

QWidget* CCkDataFileDlg::BuildPanel() {
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    month_ = new QComboBox(panel);
    date_ = CKwDlg::SunkenLabel(panel, res::kUnitDataDate);
    operator_ = CKwDlg::SunkenLabel(panel, res::kUnitDataOperator);
    ownBox_ = new QCheckBox(QStringLiteral("&B.含账簿记录"), panel);
    reportedInBox_ = new QCheckBox(QStringLiteral("&R.含报入报表"), panel);
    code_ = new CKwEdit(panel);
    name_ = new QLineEdit(panel);
    name_->setReadOnly(true);
    CKwDlg::SetControlId(month_, res::kUnitDataMonth);
    CKwDlg::SetControlId(ownBox_, res::kUnitDataOwnEntries);
    CKwDlg::SetControlId(reportedInBox_, res::kUnitDataReportedIn);
    CKwDlg::SetControlId(code_, res::kUnitDataCode);
    CKwDlg::SetControlId(name_, res::kUnitDataName);
    grid->addWidget(new QLabel(QStringLiteral("报告期："), panel), 0, 0);
    grid->addWidget(month_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("报出时间："), panel), 0, 2);
    grid->addWidget(date_, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("操作员："), panel), 0, 4);
    grid->addWidget(operator_, 0, 5);
    grid->addWidget(ownBox_, 1, 0, 1, 2);
    grid->addWidget(reportedInBox_, 1, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("单  位："), panel), 2, 0);
    grid->addWidget(code_, 2, 1);
    grid->addWidget(name_, 2, 2, 1, 4);
    // activated, clicked and textEdited come from the user's actions, not from setCurrentIndex,
    // setChecked or setText, so the handlers can rewrite the controls without calling themselves
    // again.
    connect(month_, &QComboBox::activated, this, [this] { OnMonthCloseUp(); });
    connect(ownBox_, &QCheckBox::clicked, this, [this] { OnRangeClick(res::kUnitDataOwnEntries); });
    connect(reportedInBox_, &QCheckBox::clicked, this, [this] { OnRangeClick(res::kUnitDataReportedIn); });
    connect(code_, &QLineEdit::textEdited, this, [this] { OnUnitCodeChange(); });
    return panel;
}

// The OK button belongs to Qt's button box and carries no id of ours, so it is found by its accept
// role; the panel's controls are found by the ids BuildPanel gave them. Null when nothing matches.
QWidget* CCkDataFileDlg::control(int id) const {
    if (id == res::kIdOk) {
        if (auto* buttons = findChild<QDialogButtonBox*>())
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) return button;
        return nullptr;
    }
    for (QWidget* widget :
         {static_cast<QWidget*>(month_), static_cast<QWidget*>(date_), static_cast<QWidget*>(operator_),
          static_cast<QWidget*>(ownBox_), static_cast<QWidget*>(reportedInBox_), static_cast<QWidget*>(code_),
          static_cast<QWidget*>(name_)})
        if (CKwDlg::ControlId(widget) == id) return widget;
    return nullptr;
}

void CCkDataFileDlg::InitParams() {
    code_->SetInputMode("MDBSTRING", GetCkParam(CCkParamList::kUnitCodeItem));
    typedAt_ = code_moves::Latest(db_);
    params_ = EmptyUnitDataParams();
    // Without a stored folder the dialog starts beside the year file, never in the process's folder.
    folder_ = StoredSetting(SettingsItem(mode_, 0));
    std::error_code error;
    if (folder_.empty() || !std::filesystem::is_directory(folder_, error))
        folder_ = std::filesystem::path(db_->name()).parent_path().string();
    setDirectory(ToQ(folder_));
    // Both boxes start checked for a report-out and unchecked for a load, where the file's
    // parameters set them later.
    ownEntries_ = reportedIn_ = mode_ == kReportOut;
    if (mode_ != kReportOut) return;
    FillOwnUnitDataParams(params_);
    // A stored "0" clears a box; a setting never stored leaves it checked.
    for (auto [offset, state] : {std::pair{1, &ownEntries_}, {2, &reportedIn_}})
        if (const std::string stored = StoredSetting(SettingsItem(mode_, offset)); !stored.empty())
            *state = TextToInt(stored) != 0;
}

// The set-up runs at the first showing only, so hiding and showing the dialog again keeps the
// user's choices.
void CCkDataFileDlg::showEvent(QShowEvent* event) {
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QFileDialog::showEvent(event);
}

void CCkDataFileDlg::OnInitDialog() {
    const bool reporting = mode_ == kReportOut;
    // Filled again so that the date and operator are those of the showing. This also empties the
    // month, which OnMonthCloseUp below takes from the list.
    if (reporting) FillOwnUnitDataParams(params_);
    setLabelText(QFileDialog::Accept, reporting ? QStringLiteral("&O.导出") : QStringLiteral("&O.载入"));
    code_->setReadOnly(reporting);
    month_->clear();
    for (int month = 1; month <= 12; ++month)
        month_->addItem(ToQ(TwoDigits(month) + " 月"));
    month_->setCurrentIndex(reporting ? CurrentMonth() - 1 : -1);
    month_->setEnabled(reporting);
    // Must come before OnMonthCloseUp: that reads the boxes back into the states, and boxes not
    // yet set would wipe out the stored ones.
    SetControls();
    OnMonthCloseUp();
    ownBox_->setEnabled(reporting);
    reportedInBox_->setEnabled(reporting);
    // No box was clicked here: if both stored states are off, the own rows get checked.
    if (reporting) OnRangeClick(0);
    // The date and the operator came after the window took its size: it grows to show them whole.
    for (QLabel* field : {date_, operator_})
        field->setMinimumWidth(field->sizeHint().width());
    layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
}

void CCkDataFileDlg::SetControls() {
    code_->setText(ToQ(params_[kUnitCode].CsVal));
    name_->setText(ToQ(params_[kUnitName].CsVal));
    date_->setText(ToQ(params_[kDate].CsVal));
    operator_->setText(ToQ(params_[kOperator].CsVal));
    ownBox_->setChecked(ownEntries_);
    reportedInBox_->setChecked(reportedIn_);
}

void CCkDataFileDlg::ReadBoxes() {
    ownEntries_ = ownBox_->isChecked();
    reportedIn_ = reportedInBox_->isChecked();
}

// "03 月" gives "03"; the digits are one byte each, so the cut never splits a character. No
// selection gives "".
std::string CCkDataFileDlg::ReadMonth() const {
    return month_->currentIndex() < 0 ? std::string() : month_->currentText().toStdString().substr(0, 2);
}

// "03" selects index 2; a number outside 1 to 12, such as 13, leaves the list without a selection.
void CCkDataFileDlg::SelectMonth(const std::string& month) {
    const int number = TextToInt(month);
    month_->setCurrentIndex(number >= 1 && number <= 12 ? number - 1 : -1);
}

void CCkDataFileDlg::OnMonthCloseUp() {
    if (mode_ != kReportOut) return;
    ReadBoxes();
    params_[kMonth].CsVal = ReadMonth();
    // With unit name N, month 03 and extension ckbb the suggestion is "N_03.ckbb"; it replaces the
    // name selected before. Without an identity code nothing is suggested.
    if (!params_[kUnitCode].CsVal.empty())
        selectFile(ToQ(params_[kUnitName].CsVal + "_" + params_[kMonth].CsVal + "." + defaultExtension_));
}

// A box has already changed when its click arrives, so both unchecked means the clicked one was
// the last one on.
void CCkDataFileDlg::OnRangeClick(int id) {
    // A click never leaves both unchecked: it is undone; with both unchecked before, the own rows count.
    if (!ownBox_->isChecked() && !reportedInBox_->isChecked()) {
        if (id == res::kUnitDataOwnEntries)
            ownBox_->setChecked(true);
        else if (id == res::kUnitDataReportedIn)
            reportedInBox_->setChecked(true);
        else
            ownBox_->setChecked(true);
    }
    // Read after the correction, so the states never hold both off.
    ReadBoxes();
}

// Looks the unit up at each edit; a code that is not found, such as one half typed, shows an empty
// name.
void CCkDataFileDlg::OnUnitCodeChange() {
    if (mode_ != kLoad) return;
    params_[kUnitCode].CsVal = code_->text().toStdString();
    // Read first: a change landing before the unit is read is then taken as one made after.
    typedAt_ = code_moves::Latest(db_);
    CCkDw unit;
    params_[kUnitName].CsVal = unit.Load(params_[kUnitCode].CsVal, db_) ? unit.NA : std::string();
    SetControls();
}

void CCkDataFileDlg::OnFileNameChange(const std::string& path) {
    // A repeated signal for the same path is ignored; reading the file again would overwrite a
    // unit code typed since.
    if (mode_ != kLoad || QString::compare(ToQ(path), ToQ(lastPath_), Qt::CaseInsensitive) == 0) return;
    lastPath_ = path;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return;
    typedAt_ = code_moves::Latest(db_);  // the file's unit code takes the field
    // The result is not needed: a file that cannot be read leaves empty parameters, which clear
    // the panel, and LoadUnitData tells the reason at OK.
    ReadUnitDataParams(path, params_);
    // SetControls does not touch the month, so it is selected separately.
    SelectMonth(params_[kMonth].CsVal);
    ownEntries_ = params_[kOwnEntries].CsVal == "1";
    reportedIn_ = params_[kReportedIn].CsVal == "1";
    SetControls();
}

void CCkDataFileDlg::StoreSettings() const {
    CDaoDatabase* settings = CRootApp::Instance()->GetSettingsDatabase();
    if (!settings) return;
    const CSysCsRow store(settings);
    // The order must match the offsets InitParams reads: 0 the folder, 1 the own rows, 2 the
    // reported-in rows. For a load only the folder is read back.
    const std::string values[] = {folder_, ownEntries_ ? "1" : "0", reportedIn_ ? "1" : "0"};
    for (int offset = 0; offset < 3; ++offset) {
        CSysCsRow row;
        row.Set(kGroup, SettingsItem(mode_, offset), "", values[offset]);
        store.Replace(row);
    }
}

bool CCkDataFileDlg::Execute() {
    // Copied before the run, because LoadUnitData first replaces all of `params_` with the file's
    // parameters and then puts this code in.
    const std::string code = code_->text().toStdString();
    // An error ends here as a message; the dialog stays open with the choices made.
    const bool ran = ui::RunGuarded(windowTitle().toStdString(), [&] {
        // Stored before the work, so the folder and boxes are remembered even when the report-out
        // or load is refused.
        StoreSettings();
        if (mode_ == kReportOut)
            ReportOutUnitData(db_, path_, params_, ownEntries_, reportedIn_);
        else
            LoadUnitData(db_, path_, code, params_, &typedAt_);
    });
    if (mode_ == kReportOut && ran) return true;
    // A load leaves the file's parameters in `params_`, with the new code if the unit was recoded
    // meanwhile; the panel shows them for the next OK.
    SelectMonth(params_[kMonth].CsVal);
    SetControls();
    return ran;
}

// Cancelling passes straight through and stores nothing. An accepted load never reaches the base
// class, so the dialog stays open for another file; a report-out closes it when Execute returns
// true.
void CCkDataFileDlg::done(int result) {
    if (result != QDialog::Accepted) {
        QFileDialog::done(result);
        return;
    }
    ReadBoxes();
    folder_ = directory().absolutePath().toStdString();
    const QStringList files = selectedFiles();
    path_ = files.isEmpty() ? std::string() : files.front().toStdString();
    if (mode_ == kReportOut) params_[kMonth].CsVal = ReadMonth();
    if (Execute() && mode_ == kReportOut) QFileDialog::done(result);
}
