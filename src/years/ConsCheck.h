#pragma once
// The Transactions menu's "Consistency Check" of a document window and its
// sheet. The command offers to save the shown year first, then shows the
// sheet; one second after the sheet opens its scan starts (datafile/
// ConsistencyScan.h) and runs on the GUI thread in small time slices, one
// slice per timer tick, so the list fills as it goes and Cancel answers at
// once. Close is enabled when the scan has ended. The document window is
// blocked meanwhile (the sheet is modal) and its register redisplay skipped.

#include <QDialog>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>

class Coinhrbr;
class ConsistencyScan;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class ConsCheck : public QDialog {
public:
    explicit ConsCheck(Coinhrbr &parent);
    ~ConsCheck() override;

    void CancelPB_Action();
    void PrintPB_Action();
    void ClosePB_Action();
    void Timer1_Action();

    // The scan, once started (tests read its rows and state).
    ConsistencyScan *Scan() const { return m_scan.get(); }
    bool CancelCC = false;
    int Lines() const;
    bool ScanEnded() const;

    QTreeWidget *ConsistLB = nullptr;
    QLabel *ResultTitle = nullptr;
    QLabel *ResultText = nullptr;
    // Stands where the result sentence will be while the scan runs, 0 to 1000.
    QProgressBar *Progress = nullptr;
    QPushButton *PrintPB = nullptr;
    QPushButton *CancelPB = nullptr;
    QPushButton *ClosePB = nullptr;
    QTimer Timer1;

private:
    void tick();
    void showRows();
    void fitColumns(const std::array<QString, 5> &row);
    void end();

    Coinhrbr &m_parent;
    std::unique_ptr<ConsistencyScan> m_scan;
    QTimer m_stepper;
};

// The menu command; true when the sheet was shown.
bool MenuConsistencyCheck_Action(Coinhrbr &w);
