/*
 * Shows the templates above and the lines of the selected one below, and passes the buttons to
 * whichever list is active. The list pair reports selection and state changes: a new template
 * selection refills the line list and its caption, a state change sets the buttons afresh. Opening
 * reads the edit right once, then fills the lists. In use mode OK on the template list ends the
 * dialog with a chosen number; otherwise OK opens the selected row for change.
 */
#include "ledger/entry_template_dlg.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>

#include "core/root_app.h"
#include "res/command_ids.h"
#include "res/ledger_setup_dlg_ids.h"
#include "res/list_ids.h"

namespace {

constexpr std::string_view kEditPermission = "0122";
constexpr const char* kTemplateMark = "▲";
constexpr const char* kLineMark = "▼";

}  // namespace

// The lists get a reference to a dialog still under construction, and pair_ stays null until the
// lists and the mark exist, so nothing may ask for the active list before then.
CZwTemplateDlg::CZwTemplateDlg(CDaoDatabase* db, bool useMode, QWidget* parent)
    : CKwDlg(res::kDlgTemplates, parent),
      db_(db),
      useMode_(useMode),
      templates_(new CZwTemplateList(*this, db, this)),
      lines_(new CZwTemplateEntryList(*this, db, this)),
      caption_(new QLabel(this)),
      mark_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("模板及分录取数公式定义..."));
    SetEnterMovesFocus(false);
    SetControlId(templates_, res::kEntryTemplateList);
    SetControlId(lines_, res::kTemplateLineList);
    SetControlId(caption_, res::kTemplateLineCaption);
    SetControlId(mark_, res::kTemplateListMark);

    auto* layout = new QGridLayout(this);
    layout->addWidget(mark_, 0, 0, Qt::AlignCenter);
    layout->addWidget(templates_, 0, 1);
    layout->addWidget(caption_, 1, 1);
    layout->addWidget(lines_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kTemplateNew, QStringLiteral("&A.新增")));
    buttons->addWidget(AddButton(res::kTemplateModify, QStringLiteral("&M.修改")));
    buttons->addWidget(AddButton(res::kTemplateDelete, QStringLiteral("&D.删除")));
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&O.打开")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")));
    layout->addLayout(buttons, 3, 0, 1, 2);

    pair_ = new CSetupListPair(*templates_, *lines_, *mark_, {kTemplateMark, kLineMark}, this);
    connect(pair_, &CSetupListPair::masterSelectionChanged, this, &CZwTemplateDlg::OnTemplateChanged);
    connect(pair_, &CSetupListPair::stateChanged, this, &CZwTemplateDlg::UpdateButtons);
    // Validate reads the chosen number back from column 0, so the number must stay the first
    // column.
    templates_->SetColumns({80, 280, 140}, {"模板序号", "模板名称", "取数标志"});
    lines_->SetColumns({50, 150, 150, 50, 110, 120},
                       {"序号", "摘   要", "会计科目", "借/贷", "金额取数公式", "取数量外币数公式"});
}

void CZwTemplateDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    CRootApp* app = CRootApp::Instance();
    mayChange_ = app && app->HasPermission(kEditPermission);
    templates_->Refill();
    if (!templates_->Records().empty()) templates_->ShowNumber(templates_->Records().front().m_strNo);
    // Called outright, so that caption and lines are right even when no selection was reported. If
    // the lines are already shown, the equal number makes it return at once.
    OnTemplateChanged();
    for (int id : {res::kTemplateNew, res::kTemplateModify, res::kTemplateDelete})
        control(id)->setEnabled(mayChange_);
    pair_->DrawMark();
    UpdateButtons();
}

// Without the edit right the buttons stay disabled for the life of the dialog.
void CZwTemplateDlg::UpdateButtons() {
    if (!mayChange_) return;
    const CKwListCtrl& active = pair_->Active();
    control(res::kTemplateModify)->setEnabled(active.GetSelectedCount() == 1);
    control(res::kTemplateDelete)->setEnabled(active.GetSelectedCount() > 0);
    // A new line needs exactly one selected template to belong to; a new template needs none.
    control(res::kTemplateNew)->setEnabled(pair_->MasterActive() || templates_->GetSelectedCount() == 1);
}

void CZwTemplateDlg::OnTemplateChanged() {
    if (templates_->GetSelectedCount() != 1) {
        lines_->SetTemplateNumber({});
        caption_->clear();
        lines_->Fill();
        return;
    }
    const auto row = static_cast<std::size_t>(templates_->GetFirstSelected());
    if (row >= templates_->Records().size()) return;
    const CZwTemplateHead& head = templates_->Records()[row];
    // Repeated reports for the same template do not read the lines again; whoever changed them
    // must call Fill itself.
    if (head.m_strNo == lines_->TemplateNumber()) return;
    // Fill reads the lines of the number set here, so the number goes first.
    lines_->SetTemplateNumber(head.m_strNo);
    lines_->Fill();
    caption_->setText(QString::fromStdString("(" + head.m_strNo + ")" + head.m_strName + "的分录："));
}

bool CZwTemplateDlg::OnCommand(int id) {
    if (!pair_->RunButton(id, {res::kTemplateNew, res::kTemplateModify, res::kTemplateDelete}))
        return CKwDlg::OnCommand(id);
    // The command may have changed the rows or the selection the buttons depend on.
    UpdateButtons();
    return true;
}

// OK and Enter: in use mode with the template list active, the selected template is the choice;
// otherwise the active list's row is opened for change and the dialog stays.
bool CZwTemplateDlg::Validate() {
    CKwListCtrl& active = pair_->Active();
    if (active.GetSelectedCount() != 1) return false;
    if (useMode_ && pair_->MasterActive()) {
        chosen_ = templates_->GetItemText(templates_->GetFirstSelected(), 0);
        return true;
    }
    active.SendCommand(res::kCmdModify);
    return false;
}
