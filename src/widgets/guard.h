#pragma once

#include "widgets/errorReport.h"

#include <QObject>
#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>

// Handlers run under a guard: an error escaping one is reported at its own
// boundary, and the caller goes on.
namespace guard {

// Runs `work` and hands any error escaping it to reportUnexpectedError.
template <typename Work> void run(Work&& work) {
    try {
        std::forward<Work>(work)();
    } catch (...) {
        errorReport::reportUnexpectedError(std::current_exception());
    }
}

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

// The one way the editor connects a handler to a signal: every handler runs
// under its own guard, so an error escaping it is reported at its own
// boundary, also when another handler's change emitted the signal.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connect(const Sender* sender, Signal signal, const QObject* context,
                                Handler handler) {
    return QObject::connect(
        sender, signal, context, [handler = std::move(handler)](auto&&... args) mutable {
            auto arguments = std::forward_as_tuple(args...);
            run([&] {
                callWithPrefix<Handler, decltype(arguments), sizeof...(args)>(handler, arguments);
            });
        });
}

} // namespace guard
