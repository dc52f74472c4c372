#pragma once

// Shared pieces of the type catalogue tests: the boxes of the file list and
// an XML document whose entities expand to three billion characters.
#include "app/mossfenEditor.h"
#include "ui_form.h"

#include <QByteArray>
#include <QCheckBox>
#include <QList>
#include <QListWidget>
#include <QStringList>

namespace catalogueFixture {

// The check boxes of the file list from top to bottom.
inline QList<QCheckBox*> boxes(MossfenEditor& editor) {
    QListWidget* list = editor.ui().fileFilter;
    QList<QCheckBox*> result;
    for (int row = 0; row < list->count(); ++row)
        result << qobject_cast<QCheckBox*>(list->itemWidget(list->item(row)));
    return result;
}

// Their texts; an item without a box gives the empty text.
inline QStringList boxTexts(MossfenEditor& editor) {
    QStringList texts;
    for (QCheckBox* box : boxes(editor))
        texts << (box ? box->text() : QString());
    return texts;
}

inline QCheckBox* box(MossfenEditor& editor, const QString& name) {
    for (QCheckBox* candidate : boxes(editor)) {
        if (candidate && candidate->text() == name)
            return candidate;
    }
    return nullptr;
}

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

} // namespace catalogueFixture
