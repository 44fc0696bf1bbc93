#pragma once
// The objects of one kind alive in this program, for what its windows share: what one window stored
// is what the others of the same record hold next, so that their own next save is not taken for
// another program's change. The kind's constructor adds `this`, its destructor erases it.
#include <vector>

template <class T>
std::vector<T*>& LiveInstances() {
    static std::vector<T*> live;
    return live;
}
