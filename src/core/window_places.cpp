/*
 * Remembers the rectangle of each dialog in two parallel vectors, where entry i of one belongs to
 * entry i of the other, so both must grow and be cleared together. Load fills them from the
 * settings rows, Find and SaveRect work in memory alone, and Save rereads the rows and writes the
 * differences.
 */
#include "core/window_places.h"

#include <cstdio>

#include "core/sys_cs_row.h"

namespace {

// "%d%d%d%d": the numbers that can be read, zeros for the rest.
PlaceRect parseRect(const std::string& text) {
    // sscanf leaves the variables it cannot fill untouched, so the zeros must be set first: "10
    // 20" gives 10, 20, 0, 0.
    int v[4] = {0, 0, 0, 0};
    std::sscanf(text.c_str(), "%d%d%d%d", &v[0], &v[1], &v[2], &v[3]);
    return {v[0], v[1], v[2], v[3]};
}

// The blanks between the numbers are what lets parseRect tell them apart again.
std::string formatRect(const PlaceRect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

}  // namespace

int CWindowPlaces::Load(CDaoDatabase* db) {
    if (!db) return 0;
    std::vector<CSysCsRow> rows;
    CSysCsRow().ReadList(kGroup, rows, db);
    ids_.clear();
    rects_.clear();
    for (const auto& row : rows) {
        ids_.push_back(row.CsN);
        rects_.push_back(parseRect(row.CsVal));
    }
    return static_cast<int>(rows.size());
}

int CWindowPlaces::Find(int dialogId, PlaceRect& rect) const {
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        if (ids_[i] == dialogId) {
            rect = rects_[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<PlaceRect> CWindowPlaces::Find(int dialogId) const {
    PlaceRect rect;
    if (Find(dialogId, rect) < 0) return std::nullopt;
    return rect;
}

void CWindowPlaces::SaveRect(int dialogId, const PlaceRect& rect) {
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        if (ids_[i] == dialogId) {
            rects_[i] = rect;
            return;
        }
    }
    ids_.push_back(dialogId);
    rects_.push_back(rect);
}

void CWindowPlaces::Save(CDaoDatabase* db) {
    if (!db) return;
    // Compared with the places stored now and written in the same unit.
    platform::Transaction work(*db);
    // Load replaces this object's own vectors with the stored rows, so the places of this run are
    // set aside first and put back after the commit.
    CWindowPlaces current = *this;
    Load(db);
    std::vector<bool> matched(ids_.size(), false);
    CSysCsRow writer;
    for (std::size_t i = 0; i < current.ids_.size(); ++i) {
        const PlaceRect& now = current.rects_[i];
        bool found = false;
        for (std::size_t j = 0; j < ids_.size() && !found; ++j) {
            // A stored row is paired at most once, so when an id occurs twice the second entry is
            // compared with the second row and not with the first again.
            if (matched[j] || ids_[j] != current.ids_[i]) continue;
            found = matched[j] = true;
            // Only a move is written; a change of size alone is not.
            if (rects_[j].left != now.left || rects_[j].top != now.top)
                writer.Update(kGroup, current.ids_[i], formatRect(now), db);
        }
        if (!found) {
            CSysCsRow row;
            row.Set(kGroup, current.ids_[i], "", formatRect(now));
            writer.Insert(row, db, platform::dbNone);
        }
    }
    work.commit();
    *this = std::move(current);
}
