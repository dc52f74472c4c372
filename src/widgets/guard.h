#pragma once

#include "widgets/errorReport.h"

#include <QObject>
#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>

// Runs `work` and hands any error escaping it to reportUnexpectedError, so
// the error is reported at this boundary and the caller goes on.
template <typename Work> void runGuarded(Work&& work) {
    try {
        std::forward<Work>(work)();
    } catch (...) {
        reportUnexpectedError(std::current_exception());
    }
}

namespace guard {

template <typename Handler, typename Tuple, std::size_t... I>
constexpr bool invocableWithPrefix(std::index_sequence<I...>) {
    return std::is_invocable_v<Handler&, std::tuple_element_t<I, Tuple>...>;
}

template <typename Handler, typename Tuple, std::size_t... I>
void callPrefix(Handler& handler, Tuple& args, std::index_sequence<I...>) {
    handler(std::get<I>(args)...);
}

// Calls `handler` with the longest prefix of the signal's arguments that it
// accepts, as Qt does for plain functors.
template <typename Handler, typename Tuple, std::size_t N>
void callWithPrefix(Handler& handler, Tuple& args) {
    if constexpr (invocableWithPrefix<Handler, Tuple>(std::make_index_sequence<N>{})) {
        callPrefix(handler, args, std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the handler does not accept the signal's arguments");
        if constexpr (N > 0)
            callWithPrefix<Handler, Tuple, N - 1>(handler, args);
    }
}

} // namespace guard

// The one way the editor connects a handler to a signal: every handler runs
// under its own guard, so an error escaping it is reported at its own
// boundary, also when another handler's change emitted the signal.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* context,
                                       Handler handler) {
    return QObject::connect(
        sender, signal, context, [handler = std::move(handler)](auto&&... args) mutable {
            auto arguments = std::forward_as_tuple(args...);
            runGuarded([&] {
                guard::callWithPrefix<Handler, decltype(arguments), sizeof...(args)>(handler,
                                                                                     arguments);
            });
        });
}
