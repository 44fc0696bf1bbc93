/*
 * Keeps one window per module type in a shared body and shows the one whose tab is selected.
 * CreateTabs fills types_ and the tab bar in step, so a tab's index is also its type's index.
 * Clicks and calls from code both end in SelectModule, which switches the windows and has the
 * frame change its module menu.
 */
#include "shell/template_box.h"

#include <QEvent>
#include <QFontDatabase>
#include <QMenuBar>
#include <QTabBar>

#include "core/data_type.h"
#include "res/menu_ids.h"
#include "shell/main_frame.h"
#include "shell/module_name_dlg.h"

namespace {

constexpr int kMargin = 3;

void ShowAndEnable(QWidget* window, bool on) {
    if (!window) return;
    window->setVisible(on);
    window->setEnabled(on);
}

}  // namespace

CKwTemplateBox::CKwTemplateBox(CKwMainFrm& frame)
    : CKwBar(&frame, res::kBarTemplateBox, QStringLiteral("文档模板目录"), QSize(250, 200)),
      frame_(frame),
      body_(new QWidget(this)),
      tabs_(new QTabBar(body_)) {
    setWidget(body_);
    // No layout manager is used, so the body's resize events are what trigger LayOut.
    body_->installEventFilter(this);
    CKwDlg::SetControlId(tabs_, res::kTemplateBoxTabs);
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);
    tabs_->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0) SelectModule(index);
    });
}

bool CKwTemplateBox::CreateTabs(const std::vector<CKwDataType*>& types) {
    // Adding the first tab makes it current and would signal SelectModule while the list is still
    // being built.
    const QSignalBlocker quiet(tabs_);
    for (CKwDataType* type : types) {
        if (!type->CreateTemplateWnd(body_)) return false;
        QWidget* window = type->GetTemplateWnd();
        // LayOut places the windows in the body's coordinates, so each must be its direct child.
        if (window && window->parentWidget() != body_) window->setParent(body_);
        types_.push_back(type);
        tabs_->addTab(QString::fromStdString(type->GetLabel()));
        currentWindow_ = window;
        if (types_.size() > 1) ShowAndEnable(window, false);
    }
    // The new windows missed earlier resizes of the body and get their place here.
    LayOut();
    return true;
}

int CKwTemplateBox::CurrentTab() const {
    return tabs_->currentIndex();
}

int CKwTemplateBox::TabCount() const {
    return tabs_->count();
}

CKwDataType* CKwTemplateBox::GetCurrentDataType() const {
    const int index = tabs_->currentIndex();
    if (index < 0 || index >= static_cast<int>(types_.size())) return nullptr;
    return types_[index];
}

void CKwTemplateBox::SelectModule(int index) {
    for (int i = 0; i < static_cast<int>(types_.size()); ++i)
        if (i != index) ShowAndEnable(types_[i]->GetTemplateWnd(), false);
    {
        // Without the blocker, changing the tab would signal currentChanged and enter this method
        // again.
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(index);
    }
    // An index out of range leaves every module window hidden and passes a null type to the frame.
    CKwDataType* type = index >= 0 && index < static_cast<int>(types_.size()) ? types_[index] : nullptr;
    currentWindow_ = type ? type->GetTemplateWnd() : nullptr;
    ShowAndEnable(currentWindow_, true);
    frame_.InsertModuleMenu(type);
}

void CKwTemplateBox::OnRenameModule() {
    CKwDataType* type = GetCurrentDataType();
    if (!type) return;
    CModuleNameDlg dialog(type->GetLabel());
    if (dialog.exec() != QDialog::Accepted) return;
    type->SetLabel(dialog.Name());
    // The label is read back from the type, so the tab shows what the type holds.
    tabs_->setTabText(tabs_->currentIndex(), QString::fromStdString(type->GetLabel()));
    type->SaveLabel();
}

bool CKwTemplateBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_ && event->type() == QEvent::Resize) LayOut();
    return CKwBar::eventFilter(watched, event);
}

// The tabs along the bottom; every module window, shown or not, over the rest.
void CKwTemplateBox::LayOut() {
    const QRect area = body_->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int tabHeight = tabs_->sizeHint().height();
    // QRect::bottom() is top + height - 1, hence the + 1. A body 200 high gives an area from 3 to
    // 196; with tabs 24 high they start at 173 and the page covers 3 to 172.
    tabs_->setGeometry(area.left(), area.bottom() + 1 - tabHeight, area.width(), tabHeight);
    const QRect page(area.left(), area.top(), area.width(), std::max(0, area.height() - tabHeight));
    for (CKwDataType* type : types_)
        if (QWidget* window = type->GetTemplateWnd()) window->setGeometry(page);
}
