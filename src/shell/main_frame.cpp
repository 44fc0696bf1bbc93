#include "shell/main_frame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "core/data_type.h"
#include "res/bar_ids.h"
#include "res/menu_ids.h"
#include "shell/info_box.h"
#include "shell/kw_app.h"
#include "shell/mdi_client.h"
#include "shell/menu_builder.h"
#include "shell/template_box.h"
#include "ui/kw_dlg.h"

namespace {

constexpr int kImageSize = 13;

// The caption buttons' images: a cross that hides the bar, and a bar along the edge the bar floats
// away from (the bottom when docked at a side, the left when docked at the top or bottom).
QList<QIcon> BarButtonImages() {
    const auto draw = [](auto paint) {
        QPixmap image(kImageSize, kImageSize);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 1.5));
        paint(painter);
        return QIcon(image);
    };
    return {
        draw([](QPainter& p) {
            p.drawLine(3, 3, 9, 9);
            p.drawLine(9, 3, 3, 9);
        }),
        draw([](QPainter& p) { p.drawLine(3, 9, 9, 9); }),
        draw([](QPainter& p) { p.drawLine(3, 3, 3, 9); }),
    };
}

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CKwMainFrm::CKwMainFrm(CKwApp& app) : app_(app), router_([this] { return Route(); }) {
    RegisterCommands();
}

CKwMainFrm::~CKwMainFrm() {
    // The client area, its document windows and the bars go in the base classes' destructors, after
    // this part of the frame: a document window still sends its state and title as the client area
    // lets it go, and nothing sent then may reach the frame.
    for (QObject* sender : findChildren<QObject*>())
        sender->disconnect(this);
}

bool CKwMainFrm::LoadFrame() {
    client_ = new CMdiClient(this);
    setCentralWidget(client_);
    connect(client_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        ShowMenus(window ? qobject_cast<QMenu*>(window->property(kMenuBarProperty).value<QObject*>())
                         : nullptr);
        // The main title is made again when the document window is maximised or renamed by its save
        // ("新报表" becomes "(1)费用简表"): the old name must not stay beside the new one.
        if (window) {
            connect(window, &QWidget::windowTitleChanged, this, &CKwMainFrm::OnUpdateFrameTitle,
                    Qt::UniqueConnection);
            connect(window, &QMdiSubWindow::windowStateChanged, this, &CKwMainFrm::OnUpdateFrameTitle,
                    Qt::UniqueConnection);
        }
        OnUpdateFrameTitle();
    });
    LoadBackgroundPicture();
    CreateMenus();
    CreateAccelerators();
    CreateStatusBar();
    CreateToolBar();
    if (!CreateDockingBars()) return false;
    OnUpdateFrameTitle();
    return true;
}

void CKwMainFrm::ShowMaximized() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    showMaximized();
}

void CKwMainFrm::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    CKwDlg::SetControlId(bar, res::kBarStatusBar);
    const char* texts[] = {"", "", "大写", "数字"};
    for (int pane = 0; pane < 4; ++pane) {
        panes_[pane] = new QLabel(QString::fromUtf8(texts[pane]), bar);
        CKwDlg::SetControlId(panes_[pane], pane);
    }
    bar->addWidget(panes_[kPaneMessage], 1);
    const int numWidth = panes_[kPaneNum]->sizeHint().width() + 8;
    panes_[kPaneNum]->setMinimumWidth(numWidth);
    panes_[kPaneCaps]->setMinimumWidth(numWidth);
    panes_[kPaneOperator]->setMinimumWidth(5 * numWidth);
    for (int pane = kPaneOperator; pane <= kPaneNum; ++pane)
        bar->addPermanentWidget(panes_[pane]);
    // The toolkit cannot tell the state of the lock keys: the indicators stay greyed.
    panes_[kPaneCaps]->setEnabled(false);
    panes_[kPaneNum]->setEnabled(false);
}

void CKwMainFrm::CreateToolBar() {
    struct Picture {
        int id;
        QStyle::StandardPixmap pixmap;
    };
    static constexpr Picture kPictures[] = {
        {res::kCmdFileNew, QStyle::SP_FileIcon},
        {res::kCmdFileOpen, QStyle::SP_DialogOpenButton},
        {res::kCmdAbout, QStyle::SP_MessageBoxInformation},
        {res::kCmdContextHelp, QStyle::SP_TitleBarContextHelpButton},
    };
    toolBar_ = new QToolBar(QStringLiteral("工具栏"), this);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    CKwDlg::SetControlId(toolBar_, res::kBarToolBar);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolButton& button : MainToolBar()) {
        if (button.id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = toolBar_->addAction(Text(button.tip));
        SetCommandId(*action, button.id);
        action->setToolTip(Text(button.tip));
        for (const Picture& picture : kPictures)
            if (picture.id == button.id) action->setIcon(style()->standardIcon(picture.pixmap));
    }
    connect(toolBar_, &QToolBar::actionTriggered, this, &CKwMainFrm::OnActionTriggered);
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

bool CKwMainFrm::CreateDockingBars() {
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
    setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    const QList<QIcon> images = BarButtonImages();

    templateBox_ = new CKwTemplateBox(*this);
    templateBox_->SetImageList(images);
    std::vector<CKwDataType*> types;
    for (const auto& type : app_.GetDataTypes())
        types.push_back(type.get());
    if (!templateBox_->CreateTabs(types)) return false;
    templateBox_->DockInto(res::kDockBarLeft);

    infoBox_ = new COutBox(this);
    infoBox_->SetImageList(images);
    infoBox_->DockInto(res::kDockBarBottom);
    infoBox_->hide();
    return true;
}

QWidget* CKwMainFrm::Bar(int barId) const {
    switch (barId) {
        case res::kBarTemplateBox:
            return templateBox_;
        case res::kBarInfoBox:
            return infoBox_;
        case res::kBarToolBar:
            return toolBar_;
        case res::kBarStatusBar:
            return statusBar();
        default:
            return nullptr;
    }
}

void CKwMainFrm::ShowControlBar(int barId, bool show) {
    if (QWidget* bar = Bar(barId)) bar->setVisible(show);
}

bool CKwMainFrm::IsBarVisible(int barId) const {
    const QWidget* bar = Bar(barId);
    return bar && !bar->isHidden();
}

QMdiSubWindow* CKwMainFrm::ActiveChild() const {
    // The current window, also while another top-level window (a dialog) has the focus.
    return client_ ? client_->currentSubWindow() : nullptr;
}

void CKwMainFrm::OnUpdateFrameTitle() {
    CKwDataFile& file = app_.GetDataFile();
    const CDaoDatabase* db = file.GetDatabase();
    QString title =
        QString::fromStdString(app_.GetProductTitle() + "(" + app_.GetVersionText() + ")：" +
                               file.GetUnitName() + "(" + (db ? db->name() : std::string()) + ")");
    // A maximised document window's name the toolkit adds itself, as " - [name]", and again after
    // every change of either title: added here too, the old name would stay beside the new one.
    if (const QMdiSubWindow* child = ActiveChild();
        child && !child->isMaximized() && !child->windowTitle().isEmpty())
        title += QStringLiteral(" - ") + child->windowTitle();
    setWindowTitle(title);
    if (panes_[kPaneOperator])
        panes_[kPaneOperator]->setText(
            QString::fromStdString("操作：" + file.GetOperatorCode() + "," + file.GetOperatorName()));
}

QString CKwMainFrm::StatusPaneText(int pane) const {
    return pane >= 0 && pane < 4 && panes_[pane] ? panes_[pane]->text() : QString();
}

void CKwMainFrm::SetMessageText(const QString& text) {
    if (!panes_[kPaneMessage]) return;
    panes_[kPaneMessage]->setText(text);
    panes_[kPaneMessage]->repaint();
}

void CKwMainFrm::ShowMenus(QMenu* bar) {
    QMenuBar* menus = menuBar();
    if (bar) {
        if (!showingChildMenus_) ownMenus_ = menus->actions();
        for (QAction* action : menus->actions())
            menus->removeAction(action);
        for (QAction* action : bar->actions()) {
            menus->addAction(action);
            if (QMenu* menu = action->menu()) WatchMenu(*menu);
        }
        showingChildMenus_ = true;
    } else if (showingChildMenus_) {
        for (QAction* action : menus->actions())
            menus->removeAction(action);
        menus->addActions(ownMenus_);
        ownMenus_.clear();
        showingChildMenus_ = false;
    }
    menus->update();
}

void CKwMainFrm::InsertModuleMenu(CKwDataType* type) {
    QMenuBar* bar = menuBar();
    // Only the menu put in here goes: a document window's bar may have five menus of its own, and
    // the frame's menus kept aside while it shows must not bring an earlier module's menu back.
    if (moduleMenu_) {
        QAction* earlier = moduleMenu_->menuAction();
        bar->removeAction(earlier);
        ownMenus_.removeAll(earlier);
        moduleMenu_ = nullptr;
    }
    if (!ActiveChild() && !showingChildMenus_ && type) {
        if (QMenu* setup = type->GetModuleMenu()) {
            setup->setTitle(QStringLiteral("设置(&S)"));
            const QList<QAction*> menus = bar->actions();
            bar->insertMenu(menus.size() > 1 ? menus[1] : nullptr, setup);
            WatchMenu(*setup);
            moduleMenu_ = setup;
        }
    }
    bar->update();
}

void CKwMainFrm::OnChildWindowClosed() {
    if (!client_ || !client_->subWindowList().isEmpty()) return;
    ShowMenus(nullptr);
    ShowControlBar(res::kBarToolBar, true);
    ShowControlBar(res::kBarStatusBar, true);
    if (!app_.IsTemplateBoxVisible()) app_.ShowTemplateBox(true);
    CKwDataType* type = app_.GetCurrentDataType();
    InsertModuleMenu(type);
    if (QWidget* window = type ? type->GetTemplateWnd() : nullptr)
        window->setFocus();
    else if (templateBox_)
        templateBox_->setFocus();
}
