#pragma once
// The question before opening a file that has a file of the same name ending
// ".xml" beside it: open the chosen (older) file all the same? "Yes" or
// "Cancel" in Button. Shown application-modally: no window for the file exists
// yet. Return answers "Cancel"; Escape and the frame give no answer.

#include "controls/Interaction.h"

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QPushButton;

class XmlFile : public QDialog {
    Q_OBJECT
public:
    explicit XmlFile(QWidget *parent = nullptr);

    std::optional<Reply> Button;   // none until a button is pressed

    QLabel *Canvas1 = nullptr;
    QLabel *SaveText = nullptr;
    QLabel *SaveExplanation = nullptr;
    QPushButton *YesButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void YesButton_Action();
    void CancelButton_Action();

public slots:
    void reject() override { }

protected:
    void showEvent(QShowEvent *event) override;
};
