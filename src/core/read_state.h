#pragma once
// A reader of a whole file (the backup dump, the report exchange, the year-end copies) reads every
// table inside one read transaction, so that what it writes is one state of the file: another
// program's save either lies wholly before the reading or waits until it ends, and is never seen in
// part (a voucher's header without its lines). Nothing may be written through the connection while
// the state is held. A box that only tells, met while the state is held, waits until it has ended
// (platform::HeldMessages): shown there, it would hold every other program's save until the user reads it.
#include <optional>

#include "core/data_access.h"
#include "platform/held_messages.h"

class OneReadState {
  public:
    // Begins the read transaction and takes the file's read lock at once; inside a unit of work
    // already open the connection reads one state anyway, and nothing is begun.
    explicit OneReadState(CDaoDatabase& db);
    ~OneReadState();
    OneReadState(const OneReadState&) = delete;
    OneReadState& operator=(const OneReadState&) = delete;

  private:
    CDaoDatabase& db_;
    // Ends after the transaction: what it held is shown once the file is free.
    std::optional<platform::HeldMessages> held_;
    bool begun_ = false;
};
