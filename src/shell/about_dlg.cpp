#include "shell/about_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "res/operator_ids.h"

CAboutDlg::CAboutDlg(const std::string& productTitle, const std::string& version, QWidget* parent)
    : CKwDlg(res::kDlgAbout, parent) {
    setWindowTitle(QStringLiteral("关于本软件"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(productTitle + "(" + version + "版)"), this));
    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")), 0, Qt::AlignRight);
}
