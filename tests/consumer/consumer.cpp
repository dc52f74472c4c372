// The library's main window by its bare header name, compiled against the
// Qt the including project chose.
#include "mossfenEditor.h"

#include <QtGlobal>

static_assert(QT_VERSION_MAJOR == EXPECTED_QT_MAJOR, "the library is built with another Qt");

int windowSize() {
    return static_cast<int>(sizeof(MossfenEditor));
}
