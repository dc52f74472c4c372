#pragma once

namespace jsonLimits {

// The deepest nesting of lists and objects that read() accepts and write()
// writes; deeper documents are refused with an error instead of exhausting
// the stack or the memory.
constexpr int maxDepth = 1000;

} // namespace jsonLimits
