#pragma once

#include <QStringList>
#include <cstddef>
#include <vector>

// Qt's widget library is built without exceptions: an allocation that fails
// inside it cannot unwind back to the guard and ends the program. Before a
// bulk fill hands many items to a widget, the room they will take is
// therefore asked for once, here, where a refusal is an ordinary
// std::bad_alloc that the guard reports.
namespace memoryHeadroom {

// Throws std::bad_alloc unless `bytes` more could be allocated now. The
// memory is given back at once.
void require(std::size_t bytes);

// What a table needs for the given records as plain text items of `columns`
// columns: each item's object, its value and its text in UTF-16, with the
// allocator's overhead, plus the same again as reserve for the report of a
// failure.
std::size_t forTextItems(const std::vector<QStringList>& records, int columns);

} // namespace memoryHeadroom
