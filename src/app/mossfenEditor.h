#pragma once

#include "MainPopups.h"
#include "recordStore.h"

#include <QMainWindow>
#include <memory>

class Ui_MainWindow;
class UniqueNameItems;
class UniqueCarNames;
class ImportVehicleJson;
class ShowXmlData;
class LoadFilesManager;

// The main window: builds the form, owns the three stores, the notifier and
// the controllers for the life of the program.
class MossfenEditor : public QMainWindow {
    Q_OBJECT

public:
    // `developmentMode` shows the test print button and the vehicle list
    // import; the shipped program runs with it off.
    explicit MossfenEditor(bool developmentMode = false);
    ~MossfenEditor() override;

    Ui_MainWindow& form() { return *ui; }
    RecordStore& priceItems() { return uniqueNameData; }
    RecordStore& carConfigs() { return uniqueCarNamesData; }
    RecordStore& vehicles() { return convertedData; }
    UniqueNameItems& priceItemController() { return *uniqueName; }
    UniqueCarNames& carConfigController() { return *uniqueCarNames; }
    ShowXmlData& catalogueView() { return *showXmlDataToTable; }
    LoadFilesManager& missionLoader() { return *loadFilesManager; }

    // The development test print of the three stores.
    void printTest();
    void printData(const RecordStore& data, const QString& dataName);
    void handleError(const std::exception_ptr& error);

private:
    std::unique_ptr<Ui_MainWindow> ui;
    RecordStore uniqueNameData;
    RecordStore uniqueCarNamesData;
    RecordStore convertedData;
    bool developmentMode = false;
    MainPopups mainPopups;
    std::unique_ptr<UniqueNameItems> uniqueName;
    std::unique_ptr<UniqueCarNames> uniqueCarNames;
    std::unique_ptr<ImportVehicleJson> importVehicleJson;
    std::unique_ptr<ShowXmlData> showXmlDataToTable;
    std::unique_ptr<LoadFilesManager> loadFilesManager;
};
