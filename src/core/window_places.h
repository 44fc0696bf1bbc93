#pragma once
// Screen positions of the placed dialogs by dialog id, kept in group 9001 of the settings database.
// Changes are held in memory while the program runs and merged into the database once, at exit.
#include <optional>
#include <vector>

#include "core/data_access.h"

struct PlaceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PlaceRect&) const = default;
};

class CWindowPlaces {
  public:
    static constexpr int kGroup = 9001;

    // Reads the stored places; answers their number (0 without a database).
    int Load(CDaoDatabase* db);
    // Index of the entry for the dialog, -1 when absent; copies its rectangle out.
    int Find(int dialogId, PlaceRect& rect) const;
    std::optional<PlaceRect> Find(int dialogId) const;
    // Remembers the dialog's current screen rectangle.
    void SaveRect(int dialogId, const PlaceRect& rect);
    // Writes what moved or is new; rows of dialogs not seen in this run stay.
    void Save(CDaoDatabase* db);

    std::size_t size() const { return ids_.size(); }

  private:
    std::vector<int> ids_;
    std::vector<PlaceRect> rects_;
};
