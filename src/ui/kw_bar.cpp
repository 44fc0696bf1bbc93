/*
 * Keeps a dock widget's side, caption and remembered sizes in step while the user drags, docks and
 * floats it. Qt's place signals and DockInto both end in OnPlaceChanged, which works out the
 * current side, records it as the last one and turns the caption to suit. Resize and move events
 * feed the remembered sizes and floating position, and DockInto and Float read them back. The
 * events can overwrite those values in the middle of a change, so the order of steps in Float
 * matters.
 */
#include "ui/kw_bar.h"

#include <QContextMenuEvent>
#include <QMainWindow>

#include "res/bar_ids.h"
#include "ui/kw_bar_caption.h"
#include "ui/kw_dlg.h"

namespace {

struct SideId {
    Qt::DockWidgetArea area;
    int dockBarId;
};

// Read in both directions, from area to id and from id to area. Floating has no row, so each
// lookup needs its own fallback.
constexpr SideId kSides[] = {
    {Qt::TopDockWidgetArea, res::kDockBarTop},
    {Qt::LeftDockWidgetArea, res::kDockBarLeft},
    {Qt::RightDockWidgetArea, res::kDockBarRight},
    {Qt::BottomDockWidgetArea, res::kDockBarBottom},
};

bool IsHorizontal(Qt::DockWidgetArea area) {
    return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

}  // namespace

CKwBar::CKwBar(QMainWindow* frame, int id, const QString& title, QSize size)
    : QDockWidget(title, frame),
      frame_(frame),
      id_(id),
      sizeHorz_(size),
      sizeVert_(size),
      sizeFloat_(size),
      caption_(new CKwBarCaption(this)) {
    CKwDlg::SetControlId(this, id);
    setObjectName(QStringLiteral("bar%1").arg(id));
    setMinimumSize(kMinimumSize, kMinimumSize);
    setTitleBarWidget(caption_);
    connect(caption_, &CKwBarCaption::hideRequested, this, [this] { hide(); });
    connect(caption_, &CKwBarCaption::floatRequested, this, &CKwBar::Float);
    connect(this, &QDockWidget::dockLocationChanged, this, &CKwBar::OnPlaceChanged);
    connect(this, &QDockWidget::topLevelChanged, this, &CKwBar::OnPlaceChanged);
}

Qt::DockWidgetArea CKwBar::CurrentArea() const {
    if (isFloating()) return Qt::NoDockWidgetArea;
    // The cast is needed because Qt takes a non-const pointer, though it only looks the bar up.
    return frame_->dockWidgetArea(const_cast<CKwBar*>(this));
}

int CKwBar::GetDockBarId() const {
    const Qt::DockWidgetArea area = CurrentArea();
    for (const SideId& side : kSides)
        if (side.area == area) return side.dockBarId;
    // Also the answer for a bar the frame has not docked yet, since Qt reports no area for it;
    // IsFloating() is then true while Qt's isFloating() is false.
    return res::kDockBarFloating;
}

bool CKwBar::IsFloating() const {
    return GetDockBarId() == res::kDockBarFloating;
}

bool CKwBar::IsHorzDocked() const {
    const int id = GetDockBarId();
    return id == res::kDockBarTop || id == res::kDockBarBottom;
}

bool CKwBar::IsVertDocked() const {
    const int id = GetDockBarId();
    return id == res::kDockBarLeft || id == res::kDockBarRight;
}

void CKwBar::SetSizes(QSize size) {
    sizeHorz_ = sizeVert_ = sizeFloat_ = size;
}

void CKwBar::DockInto(int dockBarId) {
    Qt::DockWidgetArea area = lastArea_;
    for (const SideId& side : kSides)
        if (side.dockBarId == dockBarId) area = side.area;
    setFloating(false);
    frame_->addDockWidget(area, this);
    if (IsHorizontal(area)) {
        // Only the thickness is applied; the frame's layout sets the length. With all sizes 200 by
        // 150, docking at the top gives height 150 and docking at the left gives width 200.
        frame_->resizeDocks({this}, {sizeHorz_.height()}, Qt::Vertical);
    } else {
        frame_->resizeDocks({this}, {sizeVert_.width()}, Qt::Horizontal);
    }
    OnPlaceChanged();
}

void CKwBar::Float() {
    if (isFloating()) return;
    // Size and place are copied before setFloating, because the resize and move events it causes
    // can overwrite sizeFloat_ and floatPos_. A bar that has not floated yet opens where its top
    // left corner stands on the screen.
    const QSize size = sizeFloat_;
    const QPoint place = floatedBefore_ ? floatPos_ : mapToGlobal(QPoint(0, 0));
    setFloating(true);
    resize(size);
    move(place);
}

QList<QIcon> CKwBar::SetImageList(const QList<QIcon>& images) {
    QList<QIcon> previous = images_;
    images_ = images;
    caption_->SetImages(images);
    return previous;
}

void CKwBar::OnPlaceChanged() {
    const Qt::DockWidgetArea area = CurrentArea();
    if (area == Qt::NoDockWidgetArea) {
        caption_->SetMode(CKwBarCaption::Mode::Floating);
        setFeatures(features() & ~QDockWidget::DockWidgetVerticalTitleBar);
        return;
    }
    // Set only while docked, so a floating bar still knows which side to return to.
    lastArea_ = area;
    // Docked at the top or bottom, the caption stands at the bar's left edge.
    const bool horizontal = IsHorizontal(area);
    setFeatures(horizontal ? features() | QDockWidget::DockWidgetVerticalTitleBar
                           : features() & ~QDockWidget::DockWidgetVerticalTitleBar);
    caption_->SetMode(horizontal ? CKwBarCaption::Mode::Horizontal : CKwBarCaption::Mode::Vertical);
    update();
}

void CKwBar::RememberSize() {
    if (isFloating()) {
        sizeFloat_ = size();
        return;
    }
    const Qt::DockWidgetArea area = CurrentArea();
    if (area == Qt::NoDockWidgetArea) return;
    if (IsHorizontal(area)) {
        // The length belongs to the frame's layout and is not stored: a bar at the left measuring
        // 180 by 600 changes only the width of sizeVert_, to 180.
        sizeHorz_.setHeight(height());
    } else {
        sizeVert_.setWidth(width());
    }
}

void CKwBar::resizeEvent(QResizeEvent* event) {
    QDockWidget::resizeEvent(event);
    // Sizes given while the bar is hidden are not the user's choice and must not replace the
    // remembered ones.
    if (isVisible()) RememberSize();
}

void CKwBar::moveEvent(QMoveEvent* event) {
    QDockWidget::moveEvent(event);
    if (isFloating() && isVisible()) {
        floatPos_ = pos();
        floatedBefore_ = true;
    }
}

// A bar shows no context menu, and a right click in it does not reach the frame.
void CKwBar::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}
