#pragma once

#include "records/recordObject.h"

#include <cstddef>
#include <string>

// Receives the parts of a value in document order from walk().
class ValueVisitor {
public:
    virtual ~ValueVisitor() = default;
    // A value that is no list and no object.
    virtual void scalar(const RecordObject& value) = 0;
    // A list or object begins; `depth` is the number of containers around it.
    virtual void open(const RecordObject& container, int depth) = 0;
    // An element of the container at `depth` follows; `key` is null for list
    // elements.
    virtual void element(const std::string* key, std::size_t index, int depth) = 0;
    virtual void close(const RecordObject& container, int depth) = 0;
};

namespace valueVisitor {

// Visits `value` depth-first with an explicit stack, so any depth of
// nesting is safe.
void walk(const RecordObject& value, ValueVisitor& visitor);

} // namespace valueVisitor
