/*
 * Assembles the main window: the form is set up first, then the controllers are built on
 * references to its widgets, the stores, the notifier and one another, which fixes the order of
 * construction. The development print goes from printTest through printData for each store, and to
 * handleError when a print throws.
 */
#include "app/mossfenEditor.h"

#include "app/importVehicleJson.h"
#include "app/loadFilesManager.h"
#include "app/showXmlData.h"
#include "app/uniqueCarNames.h"
#include "app/uniqueName.h"
#include "app/viewGuidance.h"
#include "base/diagnostics.h"
#include "core/recordText.h"
#include "ui_form.h"
#include "widgets/errorReport.h"
#include "widgets/guard.h"

MossfenEditor::MossfenEditor(bool developmentMode)
    : QMainWindow(nullptr), m_ui(std::make_unique<Ui_MainWindow>()),
      m_developmentMode(developmentMode), m_mainPopups(*this) {
    // Creates the widgets and actions. The controllers connect to them in their constructors, so
    // this must come before all of them.
    m_ui->setupUi(this);
    m_uniqueName = std::make_unique<UniqueNameItems>(*m_ui, m_uniqueNameData, m_uniqueCarNamesData,
                                                     m_mainPopups);
    m_uniqueCarNames = std::make_unique<UniqueCarNames>(*m_ui, m_uniqueCarNamesData,
                                                        m_uniqueNameData, m_mainPopups);
    // Built after the two controllers it is given, since both pointers are dereferenced here.
    m_importVehicleJson = std::make_unique<ImportVehicleJson>(
        *m_ui, m_uniqueNameData, m_uniqueCarNamesData, m_convertedData, m_mainPopups, *m_uniqueName,
        *m_uniqueCarNames);
    m_showXmlDataToTable = std::make_unique<ShowXmlData>(*m_ui);
    m_loadFilesManager = std::make_unique<LoadFilesManager>(*m_ui, *m_showXmlDataToTable);
    viewGuidance::install(*m_ui, *m_loadFilesManager);

    guard::connect(m_ui->printData, &QPushButton::clicked, this, [this] { printTest(); });
    // The button and the menu action are connected in either mode; the mode only decides whether
    // they can be seen.
    m_ui->printData->setVisible(m_developmentMode);
    m_ui->actionImportVehicleJson->setVisible(m_developmentMode);
}

// Defined here because unique_ptr needs the complete controller types to delete them. Members are
// destroyed in reverse order of declaration, so the controllers go before the stores and the form
// they refer to.
MossfenEditor::~MossfenEditor() = default;

void MossfenEditor::printTest() {
    // One guard around all three prints: a failure in the first store skips the other two.
    try {
        printData(m_uniqueNameData, QStringLiteral("Unique Name"));
        printData(m_uniqueCarNamesData, QStringLiteral("Unique Car Names"));
        printData(m_convertedData, QStringLiteral("Vehicle JSON Data"));
    } catch (...) {
        handleError(std::current_exception());
    }
}

void MossfenEditor::printData(const RecordStore& store, const QString& dataName) {
    printLine(QStringLiteral("Printing %1:").arg(dataName));
    // An empty store prints its heading only.
    for (const auto& [key, record] : store)
        printLine(key + QStringLiteral(": ") + recordText::of(record));
}

void MossfenEditor::handleError(const std::exception_ptr& error) {
    // Built once, so the printed line and the box carry the same text.
    const QString report = errorReport::text(error);
    printLine(QStringLiteral("Error occurred: ") + report);
    errorReport::showBox(
        QStringLiteral("An error occurred while processing your request. See details below:"),
        report);
}
