#include "base/diagnostics.h"

#include <QByteArray>
#include <cstdio>

void printLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void printUnreadableFile(const QString& path, const QString& message) {
    // The German line is the system's own wording, kept exactly.
    printLine(QStringLiteral("Fehler beim Lesen der Datei %1: %2").arg(path, message));
}
