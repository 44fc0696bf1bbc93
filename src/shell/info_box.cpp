/*
 * Shows text lines in a list that fills column after column, and keeps the columns wide enough for
 * the longest line. The width follows signals of the list's own model: inserted rows can only
 * widen the grid, and an emptied list returns it to the default. ShowInfoLines replaces the whole
 * content for one report and then brings the bar up.
 */
#include "shell/info_box.h"

#include <QListWidget>
#include <QStyle>

#include <algorithm>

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
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setSortingEnabled(false);
    ResetColumns();
    QAbstractItemModel* rows = list_->model();
    connect(rows, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { FitColumns(first, last); });
    // Taking out single rows keeps the width, even when the widest one goes; only the last removal
    // resets it. Clear() arrives as a model reset instead, hence the separate connection below.
    connect(rows, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (list_->count() == 0) ResetColumns();
    });
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { ResetColumns(); });
    setWidget(list_);
}

// Starts from the present width, so the result never shrinks. With a focus margin of 2 pixels the
// allowance is 2 * 2 + 8 = 12: a text of 500 pixels makes every column 512 wide, one of 340 leaves
// 360.
void COutBox::FitColumns(int first, int last) {
    // Room for the item's own margins on both sides of the text.
    const int margin = 2 * list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 8;
    const QFontMetrics metrics = list_->fontMetrics();
    int widest = columnWidth_;
    for (int row = first; row <= last; ++row)
        if (const QListWidgetItem* item = list_->item(row))
            widest = std::max(widest, metrics.horizontalAdvance(item->text()) + margin);
    if (widest == columnWidth_) return;
    columnWidth_ = widest;
    list_->setGridSize(QSize(columnWidth_, metrics.height() + 2));
}

void COutBox::ResetColumns() {
    columnWidth_ = kColumnWidth;
    list_->setGridSize(QSize(columnWidth_, list_->fontMetrics().height() + 2));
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
    // An empty report leaves the earlier lines standing and does not bring up the box.
    if (lines.empty() || !frame || !frame->InfoBox()) return;
    frame->InfoBox()->Clear();
    for (const std::string& line : lines)
        frame->InfoBox()->AddLine(line);
    frame->ShowControlBar(res::kBarInfoBox, true);
}
