#include "ui/list_print_host.h"

namespace ui {
namespace {

struct HostState {
    ListPrintHost fallback;
    ListPrintHost* current = nullptr;
};

HostState& state() {
    static HostState s;
    return s;
}

}  // namespace

ListPrintHost& listPrintHost() {
    HostState& s = state();
    return s.current ? *s.current : s.fallback;
}

ListPrintHost* installListPrintHost(ListPrintHost* host) {
    HostState& s = state();
    ListPrintHost* previous = s.current;
    s.current = host;
    return previous;
}

}  // namespace ui
