/*
 * Builds the box on the stack and runs it in a nested event loop, so other events are still
 * handled while the caller waits.
 */
#include "widgets/messageBox.h"

namespace messageBox {

QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& title, const QString& text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton,
                                 const QString& detailedText) {
    QMessageBox box;
    box.setIcon(icon);
    box.setWindowTitle(title);
    box.setText(text);
    if (!detailedText.isEmpty())
        box.setDetailedText(detailedText);
    box.setStandardButtons(buttons);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // Set by hand because Qt would prefer Cancel: a box with Yes, No and Cancel still answers No
    // to Escape.
    if (buttons.testFlag(QMessageBox::No))
        box.setEscapeButton(QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace messageBox
