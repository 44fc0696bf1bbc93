#include "shell/about_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "res/operator_ids.h"

CAboutDlg::CAboutDlg(const std::string& productTitle, const std::string& version, QWidget* parent)
    : CKwDlg(res::kDlgAbout, parent) {
    setWindowTitle(QStringLiteral("关于本软件"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromStdString(productTitle + "(" + version + "版)"), this);
    QFont larger = title->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    title->setFont(larger);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    layout->addWidget(title, 1);
    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")), 0, Qt::AlignRight);
    // Room to read: some thirty characters wide and a few lines high.
    const int unit = fontMetrics().height();
    setMinimumSize(unit * 20, unit * 8);
}
