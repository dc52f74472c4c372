#pragma once

#include "widgets/busyCursor.h"
#include "widgets/guard.h"

namespace busyGuard {

// guard::connect for the long operations (loading a mission, filling the
// type table, adding, exporting and importing): the handler runs under the
// guard and with the busy cursor, which is restored before an escaping error
// is reported.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connect(const Sender* sender, Signal signal, const QObject* context,
                                Handler handler) {
    return guard::connect(sender, signal, context,
                          busyCursor::WithBusyCursor<Handler>{std::move(handler)});
}

} // namespace busyGuard
