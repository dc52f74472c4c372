#pragma once

#include <QObject>

class Ui_MainWindow;
class ShowXmlData;

// "Load MPMission": the mission folder scan.
class LoadFilesManager : public QObject {
    Q_OBJECT

public:
    LoadFilesManager(Ui_MainWindow& ui, ShowXmlData& showXmlDataToTable);

private:
    Ui_MainWindow& ui;
    ShowXmlData& showXmlDataToTable;
};
