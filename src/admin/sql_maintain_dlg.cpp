/*
 * Lets an administrator type, load or save one SQL statement and run it on the open year file.
 * text_ and the edit box are two copies of that statement: DoDataExchange(true) reads the box into
 * text_, DoDataExchange(false) fills the box from it. Validate works on text_ as it stands, so the
 * box must have been exchanged before it is called. It returns false whatever the run gave, which
 * keeps the dialog open for the next statement.
 */
#include "admin/sql_maintain_dlg.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <fstream>
#include <iterator>
#include <optional>

#include "admin/sql_maintain.h"
#include "platform/gbk.h"
#include "platform/kept_file.h"
#include "platform/prompt.h"
#include "platform/whole_file.h"
#include "res/admin_ids.h"
#include "res/ui_ids.h"
#include "ui/kw_wait_wnd.h"

namespace {

constexpr std::string_view kFilter = "SQL语句 (*.sql)";

}  // namespace

CSqlMaintainDlg::CSqlMaintainDlg(CDaoDatabase* db, std::string unitName, QWidget* parent)
    : CKwDlg(res::kDlgSqlMaintain, parent),
      db_(db),
      unitName_(std::move(unitName)),
      edit_(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("SQL语言数据维护"));
    SetControlId(edit_, res::kSqlText);
    auto* layout = new QGridLayout(this);
    layout->addWidget(edit_, 0, 0, 1, 4);
    layout->addWidget(AddButton(res::kSqlLoad, QStringLiteral("&R.读取SQL")), 1, 0);
    layout->addWidget(AddButton(res::kSqlSave, QStringLiteral("&W.保存SQL")), 1, 1);
    QPushButton* run = AddButton(res::kIdOk, QStringLiteral("&E.执行SQL"));
    run->setDefault(true);
    layout->addWidget(run, 1, 2);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")), 1, 3);
}

bool CSqlMaintainDlg::OnCommand(int id) {
    switch (id) {
        case res::kSqlLoad:
            OnLoad();
            return true;
        case res::kSqlSave:
            OnSave();
            return true;
        default:
            return CKwDlg::OnCommand(id);
    }
}

void CSqlMaintainDlg::DoDataExchange(bool save) {
    if (save) {
        text_ = edit_->toPlainText().toStdString();
        return;
    }
    const QSignalBlocker quiet(edit_);
    edit_->setPlainText(QString::fromStdString(text_));
}

void CSqlMaintainDlg::OnLoad() {
    const auto path = platform::prompt().chooseOpenFile("读取SQL", unitName_ + ".sql", kFilter);
    if (!path) return;
    std::ifstream in(*path, std::ios::binary);
    // Nothing is assigned before this point, so a file that cannot be opened leaves the typed
    // statement in place.
    if (!in) return;
    // Statements are exchanged as 8-bit text like every other text file of the program.
    text_ = platform::fromGb18030(std::string(std::istreambuf_iterator<char>(in), {}));
    UpdateData(false);
    edit_->setFocus();
}

void CSqlMaintainDlg::OnSave() {
    // text_ may still hold what was loaded last, so the box is read before the emptiness test and
    // the write.
    UpdateData(true);
    if (text_.empty()) return;
    const auto path = platform::prompt().chooseSaveFile("保存SQL", unitName_ + ".sql", kFilter);
    if (!path) return;
    // Replaced whole: a full disk leaves the former file, and is told; a save cut off leaves nothing the
    // next one does not clear.
    if (const auto failure = platform::WriteKeptFile(*path, platform::toGb18030(text_));
        failure != platform::WholeFileWriter::Failure::None) {
        platform::prompt().message(platform::WriteFailureText(*path, failure), platform::Icon::Stop);
        return;
    }
    edit_->setFocus();
}

bool CSqlMaintainDlg::Validate() {
    // A text of blanks and line ends only is not worth a run, and neither is a dialog without a
    // database.
    if (!db_ || text_.find_first_not_of(" \t\r\n") == std::string::npos) return false;
    // Held in an optional so that the callback can take the wait window away before the question
    // appears. If the run ends without asking, it goes when this method returns.
    std::optional<CKwWaitWnd> wait(std::in_place);
    RunMaintenanceSql(*db_, text_, [&wait] {
        wait.reset();
        return platform::prompt().ask("SQL语句处理完毕！提交吗？");
    });
    return false;
}
