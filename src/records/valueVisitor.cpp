/*
 * Turns a nested value into a flat run of visitor calls. Each frame on the stack holds an open
 * container and the index of its next child; the stack's size less one is the depth. {"a":[1]}
 * gives open 0, element "a", open 1, element null, scalar 1, close 1, close 0. Frames point into
 * the value, so a visitor must not change it during the walk.
 */
#include "records/valueVisitor.h"

#include "base/mossfenError.h"

#include <vector>

namespace valueVisitor {

namespace {

struct Frame {
    const RecordObject* container;
    std::size_t next;
};

} // namespace

void walk(const RecordObject& value, ValueVisitor& visitor) {
    if (!value.is_structured()) {
        visitor.scalar(value);
        return;
    }
    std::vector<Frame> stack;
    visitor.open(value, 0);
    stack.push_back({&value, 0});
    while (!stack.empty()) {
        const int depth = qtSize(qint64(stack.size()) - 1, "The nesting depth");
        const RecordObject& container = *stack.back().container;
        const std::size_t index = stack.back().next;
        if (index == container.size()) {
            visitor.close(container, depth);
            stack.pop_back();
            continue;
        }
        // Advanced before the child is pushed: the push may move the frames, and this one must
        // resume after the child.
        ++stack.back().next;
        const RecordObject* child = nullptr;
        const std::string* key = nullptr;
        if (container.is_object()) {
            const auto& entry = *(container.get_ref<const RecordObject::object_t&>().cbegin() +
                                  static_cast<std::ptrdiff_t>(index));
            key = &entry.first;
            child = &entry.second;
        } else {
            child = &container.get_ref<const RecordObject::array_t&>()[index];
        }
        visitor.element(key, index, depth);
        if (child->is_structured()) {
            visitor.open(*child, depth + 1);
            stack.push_back({child, 0});
        } else {
            visitor.scalar(*child);
        }
    }
}

} // namespace valueVisitor
