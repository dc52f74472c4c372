#include "mossfenEditor.h"

#include "errorReport.h"
#include "guard.h"
#include "importVehicleJson.h"
#include "literalNotation.h"
#include "loadFilesManager.h"
#include "showXmlData.h"
#include "ui_form.h"
#include "uniqueCarNames.h"
#include "uniqueName.h"
#include "viewGuidance.h"

MossfenEditor::MossfenEditor(bool developmentMode)
    : QMainWindow(nullptr), ui(std::make_unique<Ui_MainWindow>()), developmentMode(developmentMode),
      mainPopups(*this) {
    ui->setupUi(this);
    uniqueName =
        std::make_unique<UniqueNameItems>(*ui, uniqueNameData, uniqueCarNamesData, mainPopups);
    uniqueCarNames =
        std::make_unique<UniqueCarNames>(*ui, uniqueCarNamesData, uniqueNameData, mainPopups);
    importVehicleJson =
        std::make_unique<ImportVehicleJson>(*ui, uniqueNameData, uniqueCarNamesData, convertedData,
                                            mainPopups, *uniqueName, *uniqueCarNames);
    showXmlDataToTable = std::make_unique<ShowXmlData>(*ui);
    loadFilesManager = std::make_unique<LoadFilesManager>(*ui, *showXmlDataToTable);
    installViewGuidance(*ui);

    connectGuarded(ui->printData, &QPushButton::clicked, this, [this] { printTest(); });
    ui->printData->setVisible(this->developmentMode);
    ui->actionImportVehicleJson->setVisible(this->developmentMode);
}

MossfenEditor::~MossfenEditor() = default;

void MossfenEditor::printTest() {
    try {
        printData(uniqueNameData, QStringLiteral("Unique Name"));
        printData(uniqueCarNamesData, QStringLiteral("Unique Car Names"));
        printData(convertedData, QStringLiteral("Vehicle JSON Data"));
    } catch (...) {
        handleError(std::current_exception());
    }
}

void MossfenEditor::printData(const RecordStore& data, const QString& dataName) {
    printLine(QStringLiteral("Printing %1:").arg(dataName));
    for (const auto& [key, record] : data)
        printLine(key + QStringLiteral(": ") + literal::format(record));
}

void MossfenEditor::handleError(const std::exception_ptr& error) {
    const QString report = errorReport(error);
    printLine(QStringLiteral("Error occurred: ") + report);
    showErrorBox(
        QStringLiteral("An error occurred while processing your request. See details below:"),
        report);
}
