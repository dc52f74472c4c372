#pragma once

// Shared pieces of the type catalogue tests: the boxes of the file list and
// an XML document whose entities expand to three billion characters.
#include "app/mossfenEditor.h"
#include "typesFixture.h"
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

using typesFixture::billionLaughs;

} // namespace catalogueFixture
