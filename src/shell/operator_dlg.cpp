/*
 * Shows the operators beside the permissions of the selected one, one tab of permissions at a
 * time. Selecting an operator hands its code and name to the permission list, and changing the tab
 * hands over the tab's index; the list is then refilled where its content changes. Both lists work
 * on one store. When the permission list reports a refused change, both are read again and the
 * operator is selected anew by code.
 */
#include "shell/operator_dlg.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>
#include <cstdio>

#include "core/root_app.h"
#include "res/list_ids.h"
#include "res/operator_ids.h"
#include "shell/operator_lists.h"
#include "shell/operator_store.h"
#include "ui/guarded_command.h"

namespace {

constexpr int kCodeWidth = 60;
constexpr int kNameWidth = 100;
constexpr int kPermissionWidth = 240;

// The code prefix of a module's permission items: its module number as two digits.
std::string ModulePrefix(int module) {
    // Module 3 gives "03" and module 12 gives "12"; the width is a minimum, so 100 would give
    // three digits.
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d", module);
    return prefix;
}

}  // namespace

// The lists' constructors take *store_, so the class must declare store_ ahead of both of them:
// members are initialised in the order of their declaration.
COperatorDlg::COperatorDlg(CRootApp& app, platform::Database& db, QWidget* parent)
    : CKwDlg(res::kDlgOperators, parent),
      app_(app),
      store_(std::make_unique<COperatorStore>(app, db)),
      tabs_(new QTabBar(this)),
      operators_(new COperatorList(*store_, this)),
      permissions_(new CPermissionList(*store_, this)),
      label_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("操作员及其操作权限表"));
    // Enter presses OK, which changes the selected operator.
    SetEnterMovesFocus(false);
    SetControlId(tabs_, res::kOperatorTabs);
    SetControlId(operators_, res::kOperatorList);
    SetControlId(permissions_, res::kPermissionList);
    SetControlId(label_, res::kPermissionLabel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(operators_, 0, 0, 3, 1);
    layout->addWidget(label_, 0, 1);
    layout->addWidget(tabs_, 1, 1);
    layout->addWidget(permissions_, 2, 1);
    layout->addWidget(AddButton(res::kOperatorsClose, QStringLiteral("&X.关闭")), 3, 1, Qt::AlignRight);

    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
    connect(operators_->CurrentView().selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnOperatorSelected(); });
    connect(permissions_, &CPermissionList::Refused, this, [this] { ReadAgain(); });
}

COperatorDlg::~COperatorDlg() = default;

bool COperatorDlg::OnCommand(int id) {
    if (id != res::kOperatorsClose) return CKwDlg::OnCommand(id);
    reject();
    return true;
}

void COperatorDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // The prefixes run parallel to the tabs: "00" belongs to tab 0, the shared permissions, and
    // each module adds one tab and one prefix in the same step. Changing the order of one without
    // the other would show a module's permissions under the wrong tab.
    std::vector<std::string> prefixes{"00"};
    {
        // Removing and adding tabs changes the current tab. Without the blocker OnTabChanged would
        // fill the permission list before it has its columns and items.
        const QSignalBlocker quiet(tabs_);
        while (tabs_->count() > 0)
            tabs_->removeTab(0);
        tabs_->addTab(QStringLiteral("共享权限"));
        for (const auto& type : app_.GetDataTypes()) {
            tabs_->addTab(QString::fromStdString(type->GetLabel()));
            prefixes.push_back(ModulePrefix(type->GetIndex()));
        }
        tabs_->setCurrentIndex(0);
    }

    operators_->Init();
    operators_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    operators_->SetColumns({kCodeWidth, kNameWidth}, {"代码", "姓  名"});
    permissions_->Init();
    permissions_->AddExtendedStyle(res::kListGridLines | res::kListCheckBoxes | res::kListFullRowSelect);
    permissions_->SetColumns({kPermissionWidth}, {"操作权限"});

    std::vector<std::string> codes, names;
    app_.GetPermissionGroups(codes, names);
    permissions_->SetItems(std::move(prefixes), std::move(codes), std::move(names));
    permissions_->SetTab(0);
    // The permission list gets an operator before any row is selected. If the first row has this
    // same code, OnOperatorSelected does not fill the list, so the Fill further down is needed.
    permissions_->SetOperator(std::string(kAdministratorCode), {});

    operators_->Fill();
    operators_->ClearSelection();
    operators_->SelectItem(0);
    permissions_->Fill();
    if (!operators_->Records().empty()) {
        const CStr3Rec& first = operators_->Records().front();
        label_->setText(QString::fromStdString(first.code + " " + first.name + "的操作权限："));
    }
}

// The answer is false in every case, so a modification never counts as a passed validation.
// Renaming an operator need not change the selection, so OnOperatorSelected is called directly to
// bring label and name up to date.
bool COperatorDlg::Validate() {
    operators_->ModifyItem();
    OnOperatorSelected();
    return false;
}

void COperatorDlg::OnOperatorSelected() {
    const int row = operators_->GetFirstSelected();
    // While nothing is selected, as between ClearSelection and SelectItem, the label and the
    // permissions stay as they were.
    if (row < 0 || row >= static_cast<int>(operators_->Records().size())) return;
    const CStr3Rec& op = operators_->Records()[static_cast<std::size_t>(row)];
    // The label follows a rename of the operator already shown, too.
    label_->setText(QString::fromStdString("“" + op.code + op.name + "”的操作权限："));
    // The comparison must come before SetOperator, which replaces the code it looks at. With the
    // same code only the name may have changed, and the permissions are not read again.
    const bool same = op.code == permissions_->OperatorCode();
    permissions_->SetOperator(op.code, op.name);
    if (!same) permissions_->Fill();
}

void COperatorDlg::ReadAgain() {
    ui::RunGuarded("操作员及其操作权限表", [this] {
        // The code is copied first because selecting a row below can change the permission list's
        // operator. If the operator is gone, FindCode's negative answer becomes row 0. The last
        // Fill is needed because OnOperatorSelected skips it for an unchanged code.
        const std::string code = permissions_->OperatorCode();
        operators_->Fill();
        operators_->ClearSelection();
        operators_->SelectItem(std::max(operators_->FindCode(code), 0));
        OnOperatorSelected();
        permissions_->Fill();
    });
}

// The operator stays the same; the tab must be set before the list is filled for it.
void COperatorDlg::OnTabChanged(int tab) {
    permissions_->SetTab(tab);
    permissions_->Fill();
}
