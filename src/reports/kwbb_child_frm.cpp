/*
 * Builds the window of one report around four panes of the same document and ties its bars, keys
 * and menu to the program's command route. A click or key hands a command id to the application.
 * In the other direction a timer asks the route (pane, document commands, this window, main frame,
 * application) for the state of each button. m_pView, the active pane, is the state they share:
 * focus moves it, and the route and the format boxes act on it. Bars, panes and status labels must
 * exist before the callbacks that use them are attached, which fixes the order of the constructor.
 */
#include "reports/kwbb_child_frm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "core/data_type.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/kwbb_view.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/menu_ids.h"
#include "res/report_group_ids.h"
#include "res/report_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "shell/menu_builder.h"
#include "ui/kw_dlg.h"

namespace {

// The key after the tab is part of the item's text. The shortcuts this window claims are
// registered in CreateAccelerators, so a changed key has to be changed in both places.
constexpr MenuItem kFileMenu[] = {
    {res::kCmdFileSave, "保存(&S)\tCtrl+S"},
    {res::kCmdFileSaveAs, "另存为(&A)..."},
    {res::kCmdReportSaveAsText, "保存成文本文档 ..."},
    {},
    {res::kCmdSaveFormatFile, "表保存格式：文件"},
    {res::kCmdSaveFormatDatabase, "表保存格式：数据库"},
    {},
    {res::kCmdPageSetup, "打印页面设置(&L)..."},
    {res::kCmdPrint, "打印(&P)...\tCtrl+P"},
    {res::kCmdPrintPreview, "打印预览(&V)"},
    {},
    {res::kCmdFileClose, "关闭(&C)"},
};
constexpr MenuItem kEditMenu[] = {
    {res::kCmdUndo, "撤消(&U)\tCtrl+Z"},
    {res::kCmdRedo, "恢复撤消(&R)\tCtrl+Y"},
    {},
    {res::kCmdInsertRowsCols, "增加行、栏 ..."},
    {res::kCmdDeleteRowsCols, "删除行、栏 ..."},
    {},
    {res::kCmdReportCalc, "报表计算(&R)...\tF5"},
    {res::kCmdReportSum, "报表汇总(&H)...\tF8"},
    {res::kCmdReportAudit, "报表审核(&S)...\tF7"},
    {},
    {res::kCmdCalculator, "计算器(D)...\tF12"},
};
constexpr MenuItem kViewMenu[] = {
    {res::kCmdFormatBar, "对话栏(&D)"},
    {},
    {res::kCmdEditMother, "母表正文编辑状态\tF2"},
    {res::kCmdEditSub, "子表正文编辑状态\tF3"},
    {res::kCmdEditFetch, "取数公式编辑状态\tF4"},
    {res::kCmdEditAudit, "审核公式编辑状态"},
    {},
    {res::kCmdPrintByRow, "逐行打印状态(&H)"},
    {res::kCmdPrintByCol, "逐栏打印状态(&L)"},
};
constexpr MenuItem kFormatMenu[] = {
    {res::kCmdFontDialog, "字体 ..."},
    {res::kCmdLineDialog, "表线、背景色 ..."},
    {res::kCmdAlignDialog, "单元格版面 ..."},
    {res::kCmdNumFormat, "单元格数值格式..."},
    {},
    {res::kCmdRowColSize, "设置行高、栏宽 ..."},
};
constexpr MenuItem kFillMenu[] = {
    {res::kCmdTemplateVariables, "变量表..."},
    {res::kCmdReportPasswords, "报表加密..."},
};
// CreateMenu reads the text and the popup of these entries, not their id, so 0 serves for all of
// them.
constexpr MenuItem kMenu304[] = {
    {0, "文件(&F)", kFileMenu},   {0, "编辑(&E)", kEditMenu}, {0, "查看(&V)", kViewMenu},
    {0, "格式(&O)", kFormatMenu}, {0, "填制(&R)", kFillMenu},
};

// An id of 0 makes a separator. The text is used both as the button's caption and as its tool tip.
// These buttons start as not checkable; ApplyState changes that once a command reports itself
// checked.
constexpr ToolButton kMainButtons[] = {
    {res::kCmdFileNew, "新建"},
    {res::kCmdFileOpen, "打开"},
    {res::kCmdFileSave, "保存"},
    {0, {}},
    {res::kCmdEditMother, "母表状态"},
    {res::kCmdEditSub, "子表状态"},
    {res::kCmdEditFetch, "取数公式状态"},
    {res::kCmdEditAudit, "审核公式状态"},
    {0, {}},
    {res::kCmdPrintByRow, "逐行打印"},
    {res::kCmdPrintByCol, "逐栏打印"},
    {0, {}},
    {res::kCmdPrintPreview, "打印预览"},
    {res::kCmdPrint, "打印"},
    {0, {}},
    {res::kCmdReportCalc, "报表计算"},
    {res::kCmdReportAudit, "报表审核"},
    {res::kCmdReportSum, "报表汇总"},
    {res::kCmdCalculator, "计算器"},
    {0, {}},
    {res::kCmdCut, "剪切"},
    {res::kCmdCopy, "复制"},
    {res::kCmdPaste, "粘贴"},
    {0, {}},
    {res::kCmdUndo, "撤消"},
    {res::kCmdRedo, "重新执行"},
    {0, {}},
    {res::kCmdAbout, "关于"},
    {res::kCmdContextHelp, "帮助"},
    {0, {}},
    {res::kCmdFrameThick, "框粗"},
    {res::kCmdFrameThin, "框细"},
    {0, {}},
    {res::kCmdGridThick, "网粗"},
    {res::kCmdGridThin, "网细"},
    {res::kCmdGridNone, "去掉网格线"},
    {res::kCmdLinesNone, "去掉边框线"},
};

// The format bar by position: a box (id 1070-1072 with its width), a separator or a button.
struct FormatItem {
    // Not read for separators: the constructor tests the kind first, so their 1070 does not clash
    // with a box.
    int id;
    int kind;  // 0 separator, 1 box, 2 check button, 3 push button
    // Minimum width in pixels, applied to boxes alone; the 10 of the separators has no effect.
    int width;
    // May be null for separators only, as the other kinds turn it into text.
    const char* tip;
};
// Listed in the order in which they stand on the bar. Kind 2 is checkable from the start, so
// RefreshFormatBar sets its check mark; a kind 3 button just runs its command.
constexpr FormatItem kFormatItems[] = {
    {res::kFormatFontName, 1, 110, "设置字体"},
    {1070, 0, 10, nullptr},
    {res::kFormatFontSize, 1, 47, "设置字体大小"},
    {1070, 0, 10, nullptr},
    {res::kCmdBold, 2, 0, "字体加粗"},
    {res::kCmdItalic, 2, 0, "斜体字"},
    {res::kCmdUnderline, 2, 0, "加下划线"},
    {1070, 0, 10, nullptr},
    {res::kCmdAlignLeft, 2, 0, "居左"},
    {res::kCmdAlignCentre, 2, 0, "居中"},
    {res::kCmdAlignRight, 2, 0, "居右"},
    {res::kCmdAlignDistributed, 2, 0, "分散居中"},
    {1070, 0, 10, nullptr},
    {res::kCmdSpanLeft, 2, 0, "跨栏居左"},
    {res::kCmdSpanCentre, 2, 0, "跨栏居中"},
    {res::kCmdSpanRight, 2, 0, "跨栏居右"},
    {res::kCmdSpanDistributed, 2, 0, "跨栏分散居中"},
    {1070, 0, 10, nullptr},
    {res::kCmdRowsTop, 2, 0, "跨行靠上"},
    {res::kCmdVerticalCentre, 2, 0, "垂直居中"},
    {res::kCmdRowsBottom, 2, 0, "跨行靠下"},
    {res::kCmdRowsCentre, 2, 0, "跨行居中"},
    {1070, 0, 10, nullptr},
    {res::kCmdFrameThickGridThin, 3, 0, "框粗网细"},
    {res::kCmdFrameThickNoGrid, 3, 0, "框粗网无"},
    {res::kCmdFrameThinGridThin, 3, 0, "框网皆细"},
    {1070, 0, 10, nullptr},
    {res::kFormatZoom, 1, 55, "显示百分比"},
};

// Plain whole numbers without padding: a chosen entry is converted with toInt, and
// RefreshFormatBar looks up the current height by exact text.
constexpr std::array<const char*, 16> kFontSizes = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                                    "20", "22", "24", "26", "28", "36", "48", "72"};
// The position carries the value, not the text: entry i stands for 25 * i + 25, so "100%" at index
// 3 gives 100. A new step must keep this spacing, and the upper limit 7 in FillFormatBoxes must
// follow the length.
constexpr std::array<const char*, 8> kZoomTexts = {" 25%", " 50%", " 75%", "100%",
                                                   "125%", "150%", "175%", "200%"};

// Passes status text on to the main window's message pane; without an application or main frame
// the text is dropped.
class MainWindowStatus : public CStatusText {
  public:
    // The length is passed along because a string_view need not end in a zero byte.
    void SetStatusText(std::string_view text) override {
        CKwApp* app = CKwApp::Instance();
        if (CKwMainFrm* frame = app ? app->GetMainFrame() : nullptr)
            frame->SetMessageText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    }
};

// Buttons and keys go through the application rather than straight to a pane, so a command runs
// the same way wherever it was started.
void RunCommand(int id) {
    if (CKwApp* app = CKwApp::Instance()) app->ExecuteCommand(id);
}

// Button states are polled, so a button can trail a change by about this many milliseconds.
constexpr int kBarUpdateMs = 250;

// A bar button shows the state the menu item of its command would have.
void ApplyState(QAction& action, const CommandState& state) {
    action.setEnabled(state.IsEnabled());
    // Qt ignores setChecked on an action that is not checkable, so the first checked state makes
    // it checkable. It stays so, which lets a later unchecked state clear the mark.
    if (state.IsChecked()) action.setCheckable(true);
    // setChecked does not emit triggered, so refreshing a button never runs its command.
    if (action.isCheckable()) action.setChecked(state.IsChecked());
}

QAction* AddButton(QToolBar& bar, int id, std::string_view tip, bool checkable) {
    QAction* action = bar.addAction(QString::fromUtf8(tip.data(), static_cast<int>(tip.size())));
    action->setToolTip(action->text());
    action->setCheckable(checkable);
    // The id kept on the action is what UpdateBarStates and RefreshFormatBar read back to find the
    // button's command.
    SetCommandId(*action, id);
    // A click on a checkable action flips its mark before the command runs; the next poll replaces
    // that with the state the command really has.
    QObject::connect(action, &QAction::triggered, &bar, [id] { RunCommand(id); });
    return action;
}

}  // namespace

CBbFormatBar::CBbFormatBar(QWidget* parent) : QWidget(parent), m_pBar(new QToolBar(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pBar);
    m_pBar->setObjectName(QString::number(res::kCmdFormatBar));
    CKwDlg::SetControlId(this, res::kCmdFormatBar);
    QFont comboFont(QStringLiteral("宋体"));
    comboFont.setPixelSize(12);
    for (const FormatItem& item : kFormatItems) {
        if (item.kind == 0) {
            m_pBar->addSeparator();
        } else if (item.kind == 1) {
            // Any box whose id is neither font name nor font size is stored as the zoom box, so a
            // further box needs its own case below or it would replace that pointer.
            auto* box = new QComboBox(m_pBar);
            CKwDlg::SetControlId(box, item.id);
            box->setToolTip(QString::fromUtf8(item.tip));
            box->setFont(comboFont);
            box->setMinimumWidth(item.width);
            // Font name and size accept typing; zoom is limited to its list, because its value is
            // computed from the index.
            box->setEditable(item.id != res::kFormatZoom);
            // Typed text must not become an entry, or the lists would grow with whatever was
            // tried.
            box->setInsertPolicy(QComboBox::NoInsert);
            m_pBar->addWidget(box);
            (item.id == res::kFormatFontName   ? m_pFontName
             : item.id == res::kFormatFontSize ? m_pFontSize
                                               : m_pZoom) = box;
        } else {
            AddButton(*m_pBar, item.id, item.tip, item.kind == 2);
        }
    }
}

// The document must not be null: the commands object takes a reference to it during
// initialisation. m_pDoc is declared before m_pCommands for the same reason, since members are
// initialised in order of declaration.
CKwbbChildFrm::CKwbbChildFrm(std::unique_ptr<CKwbbDoc> document)
    : CKwChildFrm(res::kReportResource, nullptr),
      m_pDoc(std::move(document)),
      m_pCommands(std::make_unique<CKwbbDocCommands>(*m_pDoc)),
      m_pStatusText(std::make_unique<MainWindowStatus>()),
      m_pMenuBar(std::make_unique<QMenu>()) {
    // The document gets a plain pointer; the window keeps ownership of the status object.
    m_pDoc->m_pStatus = m_pStatusText.get();
    m_pBody = new QWidget(this);
    m_pLayout = new QVBoxLayout(m_pBody);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    setWidget(m_pBody);
    CreateMenu();
    // Each of the next four calls appends its widget to m_pLayout, so their order is the order on
    // screen: tool bar, format bar, panes, status bar.
    CreateToolBar();
    CreateFormatBar();
    CreatePanes();
    CreateStatusBar();
    CreateAccelerators();
    for (auto& row : m_pPanes2)
        for (CKwbbView* pane : row) {
            // Indexes outside the five status labels are ignored.
            pane->m_setStatusText = [this](int index, const std::string& text) {
                if (index >= 0 && index < 5 && m_pPanes[index])
                    m_pPanes[index]->setText(QString::fromStdString(text));
            };
            pane->m_onSelectionChanged = [this] { RefreshFormatBar(); };
        }
    m_pCommands->m_onTitle = [this](const std::string& title) {
        setWindowTitle(QString::fromStdString(title));
    };
    // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
    // window is not shown, and the toggle would then go the wrong way.
    Commands().On(
        res::kCmdFormatBar, [this] { m_pFormatBar->setVisible(m_pFormatBar->isHidden()); },
        [this](CommandState& state) { state.SetCheck(!m_pFormatBar->isHidden()); });
    Commands().On(res::kCmdFileClose, [this] { close(); });
    Commands().On(res::kCmdNextPane, [this] { CyclePanes(true); });
    Commands().On(res::kCmdPreviousPane, [this] { CyclePanes(false); });
    FillFormatBoxes();
    ConnectFormatBoxes();
    // A child of the window, so the polling ends with it.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { UpdateBarStates(); });
    timer->start(kBarUpdateMs);
}

CommandState CKwbbChildFrm::QueryCommand(int id) const {
    // The route of the running program: this window's view, document and frame, then the main
    // frame and the application.
    CommandRouter router([this] {
        // The order is the precedence of the targets, the active pane first. The cast is needed
        // because the route holds non-const targets while a query is const.
        std::vector<CommandTarget*> route{RoutedView(), RoutedDocument(), const_cast<CKwbbChildFrm*>(this)};
        if (CKwApp* app = CKwApp::Instance()) {
            route.push_back(app->GetMainFrame());
            route.push_back(app);
        }
        return route;
    });
    return router.Query(id);
}

void CKwbbChildFrm::UpdateBarStates() {
    for (QToolBar* bar : {m_pToolBar, m_pFormatBar->Bar()}) {
        if (bar->isHidden()) continue;
        // The id test leaves out entries without a command, such as separators and boxes.
        for (QAction* action : bar->actions())
            if (const int id = CommandIdOf(action); id > 0) ApplyState(*action, QueryCommand(id));
    }
}

void CKwbbChildFrm::CyclePanes(bool forward) {
    // The open panes in splitter order; F6 goes to the next, Shift+F6 to the one before.
    std::vector<CKwbbView*> open;
    // A closed pane still exists but has no width or height, so size is tested as well as
    // visibility.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            if (m_pPanes2[row][column]->isVisible() && m_pPanes2[row][column]->width() > 0 &&
                m_pPanes2[row][column]->height() > 0)
                open.push_back(m_pPanes2[row][column]);
    if (open.size() < 2) return;
    const auto at = std::find(open.begin(), open.end(), m_pView);
    // If the active pane has been closed meanwhile, counting starts from the first open one.
    const auto index = at == open.end() ? 0 : static_cast<std::size_t>(at - open.begin());
    // The size is added before subtracting because the index is unsigned: with four panes open,
    // going back from 0 gives (0 + 4 - 1) % 4 = 3.
    const std::size_t next = forward ? (index + 1) % open.size() : (index + open.size() - 1) % open.size();
    // Set directly instead of waiting for eventFilter, because no focus event arrives while the
    // window is inactive.
    m_pView = open[next];
    m_pView->setFocus();
}

void CKwbbChildFrm::OnPreview(bool previewing) {
    // The format bar stays out of the way while the pages are shown, and comes back as it was.
    if (previewing) {
        // Relies on paired calls: a second start without an end would record the bar as hidden,
        // and it would not come back.
        m_bFormatBarBeforePreview = !m_pFormatBar->isHidden();
        m_pFormatBar->hide();
    } else {
        m_pFormatBar->setVisible(m_bFormatBarBeforePreview);
    }
}

// Members are destroyed after this body and the QObject children later still, so without the
// explicit delete the panes would outlive the document they refer to.
CKwbbChildFrm::~CKwbbChildFrm() {
    // The panes and bars keep references to the document and its commands: they go first.
    delete m_pBody;
}

void CKwbbChildFrm::CreatePanes() {
    m_pSplitter = new QSplitter(Qt::Vertical, m_pBody);
    m_pSplitter->setChildrenCollapsible(true);
    for (int row = 0; row < 2; ++row) {
        // A widget created with a QSplitter as parent is inserted into it automatically; the panes
        // below rely on this too, so creation order is their position.
        m_pRows[row] = new QSplitter(Qt::Horizontal, m_pSplitter);
        m_pRows[row]->setChildrenCollapsible(true);
        for (int column = 0; column < 2; ++column) {
            auto* pane = new CKwbbView(*m_pDoc, m_pRows[row]);
            pane->SetPane(row, column);
            pane->m_onScrolled = [this](CKwbbView& scrolled) { FollowScroll(scrolled); };
            // This callback and the next walk all four panes, whose pointers are null until the
            // loops end, so neither may be called while panes are still being built.
            pane->m_redrawAll = [this] {
                for (auto& each : m_pPanes2)
                    for (CKwbbView* view : each)
                        view->viewport()->update();
            };
            pane->m_updateAllPanes = [this] {
                for (auto& each : m_pPanes2)
                    for (CKwbbView* view : each) {
                        view->UpdateScrollBars();
                        view->viewport()->update();
                    }
            };
            pane->m_onPreview = [this](bool previewing) { OnPreview(previewing); };
            // Lets eventFilter notice when this pane receives the focus.
            pane->installEventFilter(this);
            m_pPanes2[row][column] = pane;
        }
        // All space goes to the first pane and the second is collapsed, leaving its handle at the
        // edge to drag.
        m_pRows[row]->setSizes({1, 0});
    }
    m_pSplitter->setSizes({1, 0});
    // The columns of the two pane rows stay in line, as in one grid.
    for (int row = 0; row < 2; ++row) {
        QSplitter* other = m_pRows[1 - row];
        // setSizes does not emit splitterMoved, so the two rows can drive each other without a
        // loop.
        connect(m_pRows[row], &QSplitter::splitterMoved, other,
                [this, row, other] { other->setSizes(m_pRows[row]->sizes()); });
    }
    m_pView = m_pPanes2[0][0];
    m_pLayout->addWidget(m_pSplitter, 1);
}

void CKwbbChildFrm::FollowScroll(CKwbbView& pane) {
    // Panes of one splitter column show the same columns, panes of one splitter row the same rows.
    for (auto& row : m_pPanes2)
        for (CKwbbView* other : row) {
            if (other == &pane) continue;
            const bool sameColumn = other->PaneColumn() == pane.PaneColumn();
            const bool sameRow = other->PaneRow() == pane.PaneRow();
            // Scrolling the upper right pane gives the lower right one its first column and the
            // upper left one its first row, while the diagonal lower left pane stays put. The
            // coordinate not shared is passed back unchanged.
            if (sameColumn || sameRow)
                other->SetFirstCell(sameColumn ? pane.FirstColumn() : other->FirstColumn(),
                                    sameRow ? pane.FirstRow() : other->FirstRow());
        }
}

// The event is only observed and goes on to the base class. Focus moving to a bar or box leaves
// m_pView alone, so commands from there still reach the last used pane.
bool CKwbbChildFrm::eventFilter(QObject* watched, QEvent* event) {
    // The pane with the focus is the one the commands go to.
    if (event->type() == QEvent::FocusIn)
        if (auto* pane = qobject_cast<CKwbbView*>(watched)) m_pView = pane;
    return CKwChildFrm::eventFilter(watched, event);
}

void CKwbbChildFrm::CreateMenu() {
    // Publishes the menu under the main frame's property name as a plain QObject pointer;
    // ownership stays with m_pMenuBar.
    setProperty(CKwMainFrm::kMenuBarProperty, QVariant::fromValue<QObject*>(m_pMenuBar.get()));
    for (const MenuItem& item : kMenu304) {
        // The popup is a child of the menu bar object and is deleted with it.
        auto* popup = new QMenu(QString::fromUtf8(item.text.data(), static_cast<int>(item.text.size())),
                                m_pMenuBar.get());
        AppendMenuItems(*popup, item.popup);
        m_pMenuBar->addMenu(popup);
    }
}

void CKwbbChildFrm::CreateToolBar() {
    m_pToolBar = new QToolBar(m_pBody);
    m_pToolBar->setObjectName(QString::number(res::kReportResource));
    for (const ToolButton& button : kMainButtons) {
        if (button.id == 0) {
            m_pToolBar->addSeparator();
        } else {
            AddButton(*m_pToolBar, button.id, button.tip, false);
        }
    }
    m_pLayout->addWidget(m_pToolBar);
}

void CKwbbChildFrm::CreateFormatBar() {
    m_pFormatBar = new CBbFormatBar(m_pBody);
    m_pLayout->addWidget(m_pFormatBar);
}

void CKwbbChildFrm::CreateStatusBar() {
    m_pStatusBar = new QStatusBar(m_pBody);
    for (int pane = 0; pane < 5; ++pane)
        m_pPanes[pane] = new QLabel(m_pStatusBar);
    // The lock-key indicators read as the main window's do; the toolkit cannot tell their state, so they stay
    // grey.
    m_pPanes[3]->setText(QStringLiteral("大写"));
    m_pPanes[4]->setText(QStringLiteral("数字"));
    m_pPanes[3]->setEnabled(false);
    m_pPanes[4]->setEnabled(false);
    // The first label takes all spare width; the others follow as permanent widgets at the right
    // end.
    m_pStatusBar->addWidget(m_pPanes[0], 1);
    const int indicator = m_pPanes[3]->fontMetrics().horizontalAdvance(m_pPanes[3]->text()) + 8;
    // Two and a half indicator widths, multiplied first so that integer division loses less: 33
    // gives 165 / 2 = 82.
    m_pPanes[2]->setMinimumWidth(indicator * 5 / 2);
    for (int pane = 1; pane < 5; ++pane)
        m_pStatusBar->addPermanentWidget(m_pPanes[pane]);
    m_pLayout->addWidget(m_pStatusBar);
}

void CKwbbChildFrm::CreateAccelerators() {
    struct Key {
        const char* keys;
        int id;
    };
    // Alt+2, Alt+3, F1, F12, Ctrl+N and Ctrl+O are the main window's keys, which reach this window's
    // view through the same route, and Ctrl+F4 is the main frame's close of the active window; claiming
    // them here too would make each key ambiguous, and Qt fires neither.
    static constexpr Key kKeys[] = {
        {"Ctrl+S", res::kCmdFileSave},      {"Ctrl+Z", res::kCmdUndo},   {"Alt+Backspace", res::kCmdUndo},
        {"Ctrl+Y", res::kCmdRedo},          {"F2", res::kCmdEditMother}, {"F3", res::kCmdEditSub},
        {"F4", res::kCmdEditFetch},         {"F5", res::kCmdReportCalc}, {"Ctrl+P", res::kCmdPrint},
        {"Shift+F1", res::kCmdContextHelp}, {"F6", res::kCmdNextPane},   {"Shift+F6", res::kCmdPreviousPane},
        {"F7", res::kCmdReportAudit},       {"F8", res::kCmdReportSum},
    };
    for (const Key& key : kKeys) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(key.keys)));
        // The key works only while the focus is inside this window, so several open reports can
        // claim the same keys without becoming ambiguous.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const int id = key.id;
        connect(action, &QAction::triggered, this, [id] { RunCommand(id); });
        addAction(action);
    }
}

// Gives an empty string for an index out of range or a label not yet created.
QString CKwbbChildFrm::PaneText(int pane) const {
    return pane >= 0 && pane < 5 && m_pPanes[pane] ? m_pPanes[pane]->text() : QString();
}

CommandTarget* CKwbbChildFrm::RoutedView() const {
    return m_pView;
}

// The commands object stands for the document on the route, not the document itself.
CommandTarget* CKwbbChildFrm::RoutedDocument() const {
    return m_pCommands.get();
}

// Can be called again: the lists are filled only while empty, and later calls just reset what is
// selected. m_bFilling makes the box handlers ignore anything that happens meanwhile.
void CKwbbChildFrm::FillFormatBoxes() {
    m_bFilling = true;
    QComboBox* faces = m_pFormatBar->FontName();
    if (faces->count() == 0) {
        // A family reported more than once is added once.
        for (const QString& family : QFontDatabase::families())
            if (faces->findText(family, Qt::MatchExactly) < 0) faces->addItem(family);
        faces->model()->sort(0);
    }
    faces->setCurrentIndex(-1);
    QComboBox* sizes = m_pFormatBar->FontSize();
    if (sizes->count() == 0) {
        // The zoom list is filled together with the sizes and has no emptiness test of its own.
        for (const char* size : kFontSizes)
            sizes->addItem(QString::fromLatin1(size));
        for (const char* zoom : kZoomTexts)
            m_pFormatBar->Zoom()->addItem(QString::fromLatin1(zoom));
    }
    sizes->setCurrentIndex(-1);
    const int zoom = m_pDoc->m_dataMain.nScrFact;
    // Rounds down to a listed step and clamps to the ends: 110 gives 85 / 25 = 3, shown as "100%";
    // 300 gives 11, clamped to 7, shown as "200%".
    m_pFormatBar->Zoom()->setCurrentIndex(std::clamp((zoom - 25) / 25, 0, 7));
    m_bFilling = false;
}

void CKwbbChildFrm::ConnectFormatBoxes() {
    // A choice counts only when a box's list closes on an entry (QComboBox::activated).
    connect(m_pFormatBar->Zoom(), &QComboBox::activated, this, [this](int index) {
        if (m_bFilling || index < 0) return;
        // The focus goes back to the report before the change, so that typing continues there and
        // not in the box; the two handlers below do the same.
        m_pView->setFocus();
        // Inverse of the index computed in FillFormatBoxes: index 5 gives 150.
        m_pView->SetZoom(25 * index + 25);
    });
    connect(m_pFormatBar->FontName(), &QComboBox::activated, this, [this](int index) {
        if (m_bFilling || index < 0) return;
        m_pView->setFocus();
        m_pView->ApplyFontFace(m_pFormatBar->FontName()->itemText(index).toStdString());
    });
    connect(m_pFormatBar->FontSize(), &QComboBox::activated, this, [this](int index) {
        if (m_bFilling || index < 0) return;
        m_pView->setFocus();
        m_pView->ApplyFontSize(m_pFormatBar->FontSize()->itemText(index).toInt());
    });
}

// Runs after each selection change reported by a pane. It reads font and alignment from the
// document, shows them in the boxes, stores the summary in the document and then updates the
// buttons.
void CKwbbChildFrm::RefreshFormatBar() {
    CBbFont font;
    std::string differing;
    m_pDoc->GetSelectionFont(font, differing);
    m_bFilling = true;
    // A switch differs within the target under its on or its off code.
    const auto differs = [&](char letter) {
        // G/H, A/B and C/D are the on and off codes of bold, italic and underline; other letters
        // stand for themselves.
        const char other = letter == 'G' ? 'H' : letter == 'A' ? 'B' : letter == 'C' ? 'D' : letter;
        // The codes are read in pairs and only the second character counts: a text of four
        // characters is tested at positions 1 and 3. Writing i + 1 < size avoids unsigned wrap on
        // a short text.
        for (std::size_t i = 0; i + 1 < differing.size(); i += 2)
            if (differing[i + 1] == letter || differing[i + 1] == other) return true;
        return false;
    };
    QComboBox* faces = m_pFormatBar->FontName();
    // Index -1 leaves the box without a selection, both for a mixed selection and for a face the
    // list does not contain.
    faces->setCurrentIndex(
        differs('O') ? -1 : faces->findText(QString::fromStdString(font.face), Qt::MatchExactly));
    QComboBox* sizes = m_pFormatBar->FontSize();
    sizes->setCurrentIndex(differs('P') ? -1
                                        : sizes->findText(QString::number(font.height), Qt::MatchExactly));
    // A switch counts as on only if it is the same throughout the selection. These fields and the
    // alignments are stored before the view is asked for button states below.
    m_pDoc->m_bBold = !differs('G') && font.weight == 700;
    m_pDoc->m_bItalic = !differs('A') && font.italic;
    m_pDoc->m_bUnderline = !differs('C') && font.underline;
    int horizontal = 0;
    int vertical = 0;
    bool sameHorizontal = true;
    bool sameVertical = true;
    bool several = false;
    m_pDoc->GetSelAlignment(horizontal, vertical, sameHorizontal, sameVertical, several);
    // -1 stands for no common alignment.
    m_pDoc->m_nHAlign = sameHorizontal && horizontal >= 0 ? horizontal : -1;
    m_pDoc->m_nVAlign = sameVertical && vertical >= 0 ? vertical : -1;
    // The format buttons show the state of the current cell or area.
    for (QAction* action : m_pFormatBar->Bar()->actions()) {
        const int id = CommandIdOf(action);
        if (id <= 0 || !action->isCheckable()) continue;
        CommandState state(id);
        // Only the active pane is asked here; a button whose command it does not handle keeps its
        // mark until the next poll, which uses the whole route and also sets the enabled state.
        if (m_pView->OnUpdateCommand(state)) action->setChecked(state.IsChecked());
    }
    m_bFilling = false;
}

void CKwbbChildFrm::closeEvent(QCloseEvent* event) {
    // When SaveModified returns false the close is refused and the window stays open. Once closed,
    // a repeated close event does not ask again.
    if (!m_bClosed && !m_pCommands->SaveModified()) {
        event->ignore();
        return;
    }
    // Taken before the flag is set, so m_onClosed is called once even if another close event
    // arrives.
    const bool first = !m_bClosed;
    m_bClosed = true;
    CKwChildFrm::closeEvent(event);
    // Kept last: nothing of the window is used after the callback returns.
    if (first && m_onClosed) m_onClosed(this);
}
