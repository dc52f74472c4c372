#pragma once

#include "widgets/busyCursor.h"
#include "widgets/guard.h"

// connectGuarded for the long operations (loading a mission, filling the type
// table, adding, exporting and importing): the handler runs under the guard
// and with the busy cursor, which is restored before an escaping error is
// reported.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuardedBusy(const Sender* sender, Signal signal,
                                           const QObject* context, Handler handler) {
    return connectGuarded(sender, signal, context,
                          busyCursor::WithBusyCursor<Handler>{std::move(handler)});
}
