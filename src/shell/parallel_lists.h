#pragma once
// Two parallel lists of keys and values, as the module types fill them.
#include <algorithm>
#include <cstddef>
#include <vector>

// Removes from both lists every entry whose key an earlier entry has, so the first of each key
// stays. The values are cut or padded to the keys' length first.
template <typename Key, typename Value>
void RemoveLaterDuplicates(std::vector<Key>& keys, std::vector<Value>& values) {
    values.resize(keys.size());
    std::vector<Key> keptKeys;
    std::vector<Value> keptValues;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (std::find(keptKeys.begin(), keptKeys.end(), keys[i]) != keptKeys.end()) continue;
        keptKeys.push_back(keys[i]);
        keptValues.push_back(values[i]);
    }
    keys = std::move(keptKeys);
    values = std::move(keptValues);
}
