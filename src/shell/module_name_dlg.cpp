/*
 * Lets the user edit one module name, moving the text between name_ and the edit field in
 * DoDataExchange. Name() therefore changes only when an exchange with save set has run, not while
 * the user types.
 */
#include "shell/module_name_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "res/menu_ids.h"

CModuleNameDlg::CModuleNameDlg(std::string name, QWidget* parent)
    : CKwDlg(res::kDlgModuleName, parent), name_(std::move(name)), edit_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("修改软件模块名称"));
    SetControlId(edit_, res::kModuleNameEdit);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("软件模块名称："), this), 0, 0);
    layout->addWidget(edit_, 0, 1, 1, 2);
    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")), 1, 1);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 1, 2);
    layout->setColumnStretch(0, 1);
}

void CModuleNameDlg::DoDataExchange(bool save) {
    if (save) {
        // The text is taken as typed, with no trimming or length check, and converted to UTF-8, as
        // it is read in the other direction.
        name_ = edit_->text().toStdString();
    } else {
        edit_->setText(QString::fromStdString(name_));
    }
}
