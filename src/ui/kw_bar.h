#pragma once
// A docking bar of the main frame. Docked at a side of the frame it spans that side, and the user sets
// its thickness by dragging the edge that faces the frame's interior; it can float and be docked
// again. The bar remembers three sizes: its height for docking at the top or bottom, its width for
// docking at the left or right, and its floating size; the frame stores them with the dock bar the
// bar sits in, by the ids of res/bar_ids.h.
#include <QDockWidget>
#include <QList>
#include <QSize>

class CKwBarCaption;
class QMainWindow;

class CKwBar : public QDockWidget {
    Q_OBJECT

  public:
    static constexpr int kMinimumSize = 32;

    // A bar of the frame with the id (also its control id) and the title its floating caption shows;
    // all three sizes start as `size`. The frame still has to dock it.
    CKwBar(QMainWindow* frame, int id, const QString& title, QSize size);

    int BarId() const { return id_; }
    QMainWindow* Frame() const { return frame_; }

    // 59419 top, 59420 left, 59421 right, 59422 bottom; 59424 while floating.
    int GetDockBarId() const;
    bool IsFloating() const;
    bool IsHorzDocked() const;  // at the top or bottom
    bool IsVertDocked() const;  // at the left or right

    QSize HorzSize() const { return sizeHorz_; }
    QSize VertSize() const { return sizeVert_; }
    QSize FloatSize() const { return sizeFloat_; }
    // Sets all three sizes.
    void SetSizes(QSize size);

    // Docks the bar into the side of the dock bar id and gives it the thickness of that side. An id
    // that names no side docks it on the side it was last docked at.
    void DockInto(int dockBarId);
    // Floats the bar at its floating size, where it floated last.
    void Float();

    // The caption buttons' images: 0 hide, 1 float when docked at a side, 2 float at the top or bottom.
    QList<QIcon> SetImageList(const QList<QIcon>& images);
    CKwBarCaption* Caption() const { return caption_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void OnPlaceChanged();
    void RememberSize();
    Qt::DockWidgetArea CurrentArea() const;

    QMainWindow* frame_;
    int id_;
    QSize sizeHorz_;
    QSize sizeVert_;
    QSize sizeFloat_;
    Qt::DockWidgetArea lastArea_ = Qt::LeftDockWidgetArea;
    QPoint floatPos_;
    bool floatedBefore_ = false;
    QList<QIcon> images_;
    CKwBarCaption* caption_;
};
