#pragma once

#include <QString>

// The diagnostic lines the editor writes to standard output. A failing write
// is ignored: the output is for diagnosis only, and nothing waits on it.

// Writes a line to standard output and flushes it.
void printLine(const QString& line);

// The scan's line for a file that cannot be read (or is passed over):
// "Fehler beim Lesen der Datei <path>: <message>".
void printUnreadableFile(const QString& path, const QString& message);
