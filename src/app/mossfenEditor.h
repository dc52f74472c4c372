#pragma once

#include "app/MainPopups.h"
#include "records/recordStore.h"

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

    Ui_MainWindow& ui() { return *m_ui; }
    RecordStore& uniqueNameData() { return m_uniqueNameData; }
    RecordStore& uniqueCarNamesData() { return m_uniqueCarNamesData; }
    RecordStore& convertedData() { return m_convertedData; }
    UniqueNameItems& uniqueName() { return *m_uniqueName; }
    UniqueCarNames& uniqueCarNames() { return *m_uniqueCarNames; }
    ShowXmlData& showXmlDataToTable() { return *m_showXmlDataToTable; }
    LoadFilesManager& loadFilesManager() { return *m_loadFilesManager; }

    // The development test print of the three stores.
    void printTest();
    void printData(const RecordStore& store, const QString& dataName);
    void handleError(const std::exception_ptr& error);

private:
    std::unique_ptr<Ui_MainWindow> m_ui;
    RecordStore m_uniqueNameData;
    RecordStore m_uniqueCarNamesData;
    RecordStore m_convertedData;
    bool m_developmentMode = false;
    MainPopups m_mainPopups;
    std::unique_ptr<UniqueNameItems> m_uniqueName;
    std::unique_ptr<UniqueCarNames> m_uniqueCarNames;
    std::unique_ptr<ImportVehicleJson> m_importVehicleJson;
    std::unique_ptr<ShowXmlData> m_showXmlDataToTable;
    std::unique_ptr<LoadFilesManager> m_loadFilesManager;
};
