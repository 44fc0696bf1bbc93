#pragma once
// Moving real windows over the stored placements: the store itself knows no windows.
class CWindowPlaces;
class QWidget;

namespace ui {

// Modes of Restore: 0 leaves the window where it is when nothing is stored; 10 puts it into the
// bottom-right corner of the reference window.
inline constexpr int kPlaceKeep = 0;
inline constexpr int kPlaceBottomRight = 10;

// Stores the window's client rectangle on the screen under the dialog id. The frame is left out: a
// window manager draws it around the client area wherever that is put, and a window that has not been
// framed yet has none to tell.
void SaveRect(CWindowPlaces& places, int dialogId, const QWidget& window);
// Puts the window's client area at the stored top-left corner, keeping its own size; 1 moved, 0 not.
int RestorePos(const CWindowPlaces& places, int dialogId, QWidget& window);
// RestorePos, and when nothing is stored, the placement of the mode. The reference window is the
// given one, else the main window (unless useParent), else the window's parent. 0 when nothing is
// stored, the mode is 10 and no reference window is found; else 1.
int Restore(const CWindowPlaces& places, int dialogId, QWidget& window, int mode, bool useParent = false,
            QWidget* reference = nullptr);

}  // namespace ui
