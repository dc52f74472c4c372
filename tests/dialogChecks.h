#pragma once

#include "dialogAnswerer.h"

#include <QString>

// Checks of the editor's standard dialogs, as the answerer saw them.

// Whether a dialog is shown over the window or on its own.
enum class DialogParent { None, Window };

// The folder chooser: a QFileDialog for folders only, with `caption`.
void checkChooser(const SeenDialog& seen, const QString& caption,
                  DialogParent parent = DialogParent::None);

// The error box: title, text, critical icon, OK only, no parent; the report
// in its details starts with `reportStart` ("Kind: message").
void checkErrorBox(const SeenDialog& seen, const QString& reportStart = QString());

// A notice: the notifier's box with `text`, the warning icon and OK only.
void checkNotice(const SeenDialog& seen, const QString& text);
