#include "shell/about_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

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
    // The name is one line: wrapping would break it inside a word, so the dialog grows to it instead.
    title->setWordWrap(false);
    layout->addWidget(title, 1);
    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")), 0, Qt::AlignRight);
    const int unit = fontMetrics().height();
    setMinimumSize(std::max(unit * 20, title->sizeHint().width() + 2 * unit), unit * 8);
}
