/*
 * Wraps a text as one output piece and passes it to writePieces, whose returned error is dropped.
 */
#include "base/diagnostics.h"

#include <QByteArray>
#include <cstring>

void printText(const char* text) noexcept {
    // The cast only fits the field's type: writePieces moves the pointer and never writes through
    // it.
    OutputPiece piece{const_cast<char*>(text), std::strlen(text)};
    writePieces(standardOutput, &piece, 1);
}

void printLine(const QString& line) {
    QByteArray bytes = line.toUtf8();
    bytes += '\n';
    OutputPiece piece{bytes.data(), static_cast<std::size_t>(bytes.size())};
    writePieces(standardOutput, &piece, 1);
}

void printUnreadableFile(const QString& path, const QString& message) {
    // The German line is the system's own wording, kept exactly.
    printLine(QStringLiteral("Fehler beim Lesen der Datei %1: %2").arg(path, message));
}
