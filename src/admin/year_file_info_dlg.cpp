#include "admin/year_file_info_dlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "core/data_file.h"
#include "core/loaded_copy.h"
#include "core/op_log.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "core/sys_cs_row.h"
#include "platform/prompt.h"
#include "platform/sql_error_kind.h"
#include "platform/sql_file_error.h"
#include "res/admin_ids.h"
#include "ui/guarded_command.h"
#include "ui/kw_edit.h"

namespace {

constexpr int kOpYearInfo = 2;

// The row as the dialog shows it, in the order of ShownRow.
constexpr const char* kShownRowSql = "Select Rtrim(NA),Rtrim(AN),Rtrim(KJ),Rtrim(T1) From Systab";

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

CYearFileInfoDlg::CYearFileInfoDlg(CKwDataFile* file, QWidget* parent)
    : CKwDlg(res::kDlgYearFileInfo, parent),
      file_(file),
      pathLabel_(new QLabel(this)),
      yearLabel_(new QLabel(this)),
      unitEdit_(new CKwEdit(this)),
      legalEdit_(new CKwEdit(this)),
      supervisorEdit_(new CKwEdit(this)),
      identityEdit_(new CKwEdit(this)),
      onButton_(new QRadioButton(QStringLiteral("开"), this)),
      offButton_(new QRadioButton(QStringLiteral("关"), this)),
      okButton_(AddButton(res::kIdOk, QStringLiteral("&S.确认"))) {
    setWindowTitle(QStringLiteral("年度文件信息"));
    SetControlId(pathLabel_, res::kYearInfoFile);
    SetControlId(yearLabel_, res::kYearInfoYear);
    SetControlId(unitEdit_, res::kYearInfoUnit);
    SetControlId(legalEdit_, res::kYearInfoLegal);
    SetControlId(supervisorEdit_, res::kYearInfoSupervisor);
    SetControlId(identityEdit_, res::kYearInfoIdentity);
    SetControlId(onButton_, res::kYearInfoLogOn);
    SetControlId(offButton_, res::kYearInfoLogOff);
    auto* group = new QButtonGroup(this);
    group->addButton(onButton_);
    group->addButton(offButton_);

    auto* layout = new QGridLayout(this);
    const struct {
        const char* label;
        QWidget* field;
    } rows[] = {
        {"文    件:", pathLabel_}, {"年    度:", yearLabel_},      {"单位名称:", unitEdit_},
        {"法人代表:", legalEdit_}, {"业务主管:", supervisorEdit_}, {"标 识 码:", identityEdit_},
    };
    int row = 0;
    for (const auto& r : rows) {
        layout->addWidget(new QLabel(QString::fromUtf8(r.label), this), row, 0);
        layout->addWidget(r.field, row++, 1, 1, 2);
    }
    auto* switchRow = new QHBoxLayout;
    switchRow->addWidget(onButton_);
    switchRow->addWidget(offButton_);
    layout->addWidget(new QLabel(QStringLiteral("日志开关:"), this), row, 0);
    layout->addLayout(switchRow, row++, 1);
    layout->addWidget(okButton_, row, 1);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), row, 2);

    for (CKwEdit* edit : {unitEdit_, legalEdit_, supervisorEdit_, identityEdit_})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    for (QRadioButton* button : {onButton_, offButton_})
        connect(button, &QRadioButton::clicked, this, [this] { UpdateOkButton(); });
}

void CYearFileInfoDlg::OnInitDialog() {
    // The widths of the SYSTAB columns.
    unitEdit_->SetInputMode("MDBSTRING", 40);
    legalEdit_->SetInputMode("MDBSTRING", 8);
    supervisorEdit_->SetInputMode("MDBSTRING", 8);
    identityEdit_->SetInputMode("MDBSTRING", 10);
    // What is stored now, not what the log-on read: another operator may have changed it since, and
    // the save writes only over what the dialog showed.
    unit_ = file_->GetUnitName(true);
    legal_ = file_->GetLegalRepresentative();
    supervisor_ = file_->GetSupervisor();
    identity_ = file_->GetIdentityCode();
    shown_ = LoadedCopy::Of(kShownRowSql, {unit_, identity_, supervisor_, legal_});
    logOn_ = CRootApp::Instance()->IsLogging();
    CKwDlg::OnInitDialog();
    UpdateOkButton();
}

void CYearFileInfoDlg::DoDataExchange(bool save) {
    if (save) {
        unit_ = unitEdit_->text().toStdString();
        legal_ = legalEdit_->text().toStdString();
        supervisor_ = supervisorEdit_->text().toStdString();
        identity_ = identityEdit_->text().toStdString();
        logOn_ = onButton_->isChecked();
        return;
    }
    // Filling the edits one by one must not read the others back half filled.
    const QSignalBlocker quiet[] = {QSignalBlocker(unitEdit_), QSignalBlocker(legalEdit_),
                                    QSignalBlocker(supervisorEdit_), QSignalBlocker(identityEdit_)};
    pathLabel_->setText(ToQ(file_->GetFilePath()));
    yearLabel_->setText(QString::number(file_->GetYear()));
    unitEdit_->setText(ToQ(unit_));
    legalEdit_->setText(ToQ(legal_));
    supervisorEdit_->setText(ToQ(supervisor_));
    identityEdit_->setText(ToQ(identity_));
    (logOn_ ? onButton_ : offButton_)->setChecked(true);
}

void CYearFileInfoDlg::UpdateOkButton() {
    UpdateData(true);
    const bool changed = identity_ != file_->GetIdentityCode() || unit_ != file_->GetUnitName() ||
                         supervisor_ != file_->GetSupervisor() || legal_ != file_->GetLegalRepresentative() ||
                         logOn_ != CRootApp::Instance()->IsLogging();
    okButton_->setEnabled(!unit_.empty() && !supervisor_.empty() && changed);
}

bool CYearFileInfoDlg::Validate() {
    return SaveYearInfo();
}

bool CYearFileInfoDlg::SaveYearInfo() {
    CDaoDatabase* db = file_->GetDatabase();
    const bool saved = ui::RunGuarded("确认", [&] {
        try {
            platform::Transaction work(*db);
            RefuseStaleCopy(db, shown_, "年度文件信息");
            // Bound values: the texts go in as typed, whatever characters they hold.
            db->execute("Update Systab Set NA=?,AN=?,KJ=?,T1=?", {unit_, identity_, supervisor_, legal_});
            work.commit();
        } catch (const platform::SqlError& error) {
            // A held or full file is told as every command tells it; a rule of the file that refused
            // the row in the program's words, not the engine's.
            if (platform::failedOnTheFile(error)) throw;
            throw StoreRefusal("年度文件信息未能保存，原有信息保持不变：" +
                               platform::saveFailureReason(error));
        }
    });
    if (!saved) return false;
    file_->SetYearFileInfo(unit_, supervisor_, legal_, file_->GetT13());
    file_->SetIdentityCode(identity_);
    CKwOpLog(kOpYearInfo, "修改主体及主管名为：" + unit_ + " 和 " + supervisor_);
    // The dialog stays open when the switch could not be stored, the year information already saved.
    return logOn_ == CRootApp::Instance()->IsLogging() || SetLogSwitch(logOn_);
}

bool CYearFileInfoDlg::SetLogSwitch(bool on) {
    CRootApp& app = *CRootApp::Instance();
    CDaoDatabase* settings = app.GetSettingsDatabase();
    const CSysCsRow rows(settings);
    CSysCsRow off;
    off.Set(0, 0, "日志开关", "0");
    // The stored switch changes whole or not at all: a settings file that cannot take the row (a
    // full disk, another program's lock) keeps the switch as it was, and the user is told.
    const auto store = [&](bool logging) {
        if (!settings) return true;
        try {
            if (logging) {
                platform::Transaction work(*settings);
                rows.Delete(0, 0);
                work.commit();
            } else {
                rows.Replace(off);
            }
            return true;
        } catch (const platform::SqlError& error) {
            platform::prompt().message(platform::namingTheFile(std::string("日志开关未能保存，日志仍为") +
                                                                   (logging ? "关闭" : "打开") + "！\n" +
                                                                   platform::saveFailureReason(error),
                                                               error),
                                       platform::Icon::Stop);
            return false;
        }
    };
    if (!on) {
        if (!store(false)) return false;
        app.SetLogging(false);
        CKwOpLog::EndWork(file_->GetOperatorText());
        return true;
    }
    // A log that cannot be opened or created (another program's lock, a full disk) leaves logging
    // off, saying why; the program goes on.
    app.SetLogging(true);
    std::string why;
    try {
        if (CKwOpLog::BeginWork(file_->GetOperatorText())) {
            if (store(true)) return true;
            app.SetLogging(false);
            return false;
        }
    } catch (const platform::SqlError& error) {
        why = "\n" + platform::saveFailureReason(error);
    }
    app.SetLogging(false);
    platform::prompt().message("日志文件无法打开，日志开关仍为关闭！" + why, platform::Icon::Stop);
    return store(false);
}
