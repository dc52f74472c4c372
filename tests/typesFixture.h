#pragma once

// Types documents for the tests of the readers and of the mission load,
// without widgets.
#include <QByteArray>

namespace typesFixture {

// Each entity level repeats the one below it ten times: 3 * 10^9 characters.
inline QByteArray billionLaughs() {
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE types [\n<!ENTITY l0 \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        laughs += "<!ENTITY l" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += "&l" + QByteArray::number(level - 1) + ";";
        laughs += "\">\n";
    }
    return laughs + "]>\n<types><type name=\"&l9;\"/></types>";
}

} // namespace typesFixture
