#pragma once
// Icons of lists and trees by resource id, from the program's resources (":/icons/<id>.png").
#include <QIcon>

namespace ui {

// The icon of the resource id (its low 16 bits); a null icon when the program has none of that id.
QIcon LoadIconResource(int id);

}  // namespace ui
