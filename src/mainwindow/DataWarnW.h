#pragma once
// The warning that a data file was written by a newer program version. OK or
// the close box dismisses it; either way loading goes on.

#include <QDialog>

class QLabel;
class QPushButton;

class DataWarnW : public QDialog {
    Q_OBJECT
public:
    explicit DataWarnW(QWidget *parent = nullptr);

    QLabel *Canvas1 = nullptr;
    QLabel *SaveText = nullptr;
    QLabel *Detail = nullptr;
    QPushButton *OKButton = nullptr;

    void OKButton_Action();
};
