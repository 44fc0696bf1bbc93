#include "shell/info_box.h"

#include <QListWidget>

#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "ui/kw_dlg.h"

COutBox::COutBox(QMainWindow* frame)
    : CKwBar(frame, res::kBarInfoBox, QStringLiteral("信息框"), QSize(150, 100)),
      list_(new QListWidget(this)) {
    CKwDlg::SetControlId(list_, res::kInfoBoxList);
    list_->setFlow(QListView::TopToBottom);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setUniformItemSizes(true);
    list_->setGridSize(QSize(kColumnWidth, list_->fontMetrics().height() + 2));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setSortingEnabled(false);
    setWidget(list_);
}

void COutBox::Clear() {
    list_->clear();
}

void COutBox::AddLine(std::string_view text) {
    list_->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void ShowInfoLines(const std::vector<std::string>& lines) {
    CKwApp* app = CKwApp::Instance();
    CKwMainFrm* frame = app ? app->GetMainFrame() : nullptr;
    if (lines.empty() || !frame || !frame->InfoBox()) return;
    frame->InfoBox()->Clear();
    for (const std::string& line : lines)
        frame->InfoBox()->AddLine(line);
    frame->ShowControlBar(res::kBarInfoBox, true);
}
