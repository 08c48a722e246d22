#pragma once
// The question of opening a legacy binary data file: convert it into the XML
// data file? "Yes" or "No" in Button; the window has no other way out (no
// close box, Escape does nothing, Return answers "Yes").

#include "controls/Interaction.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <optional>

class Coinhrbr;
class QLabel;
class QPushButton;

class XmlCheck : public QDialog {
    Q_OBJECT
public:
    explicit XmlCheck(QWidget *parent = nullptr);

    std::optional<Reply> Button;   // none until a button is pressed
    QPointer<Coinhrbr> Parent;   // the document being opened

    // After Parent is set: composes the single-file explanation, which the
    // window does not show (it keeps the explanation of its layout).
    void Initialise();
    QString SingleFileExplanation() const { return m_singleFileExplanation; }

    QLabel *Canvas1 = nullptr;
    QLabel *SaveText = nullptr;
    QLabel *SaveExplanation = nullptr;
    QPushButton *YesButton = nullptr;
    QPushButton *NoButton = nullptr;

    void YesButton_Action();
    void NoButton_Action();

public slots:
    void reject() override { }   // Escape and the frame give no answer

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_singleFileExplanation;
};
