#pragma once

#include <QObject>

class Ui_MainWindow;

// The type catalogue view: the list of cached type files and the type table.
class ShowXmlData : public QObject {
    Q_OBJECT

public:
    explicit ShowXmlData(Ui_MainWindow& ui);

private:
    Ui_MainWindow& ui;
};
