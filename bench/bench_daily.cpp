// What each of a day's actions leaves held while the program runs on: a
// user who never quits repeats them for weeks, and the program must be as
// light on day thirty as on day one. Each benchmark repeats one action in
// the program's own window, through the commands the user reaches, on a
// two-year book (three accounts, 20 categories, 300 entries a year): a
// warm-up first (the fonts, the print service's libraries, the caches that
// fill once), then the repeats counted, and the heap's live bytes before
// and after them.
//
//   BM_DailyEntry            an entry typed in New Transaction and saved,
//                            edited in Edit Transaction, then deleted;
//   BM_DailySummaries        the Month Summary, the Category Summary and
//                            its graph, then the register again;
//   BM_DailyReportToPdf      the Transaction Report printed to a PDF file;
//   BM_DailyQifImport        a statement of five records imported through
//                            File > Import QIF Trans, each record's review
//                            window shown and skipped;
//   BM_DailyConsistencyCheck the Consistency Check run to its end and closed;
//   BM_DailyYearSwitch       the earlier year selected, and the final again;
//   BM_DailyReopen           the books' window closed and the books opened
//                            again in a new one;
//   BM_DailySecondWindow     a second window (File > New) opened and closed;
//   BM_DailySave             a change, and File > Save.
//
// Counters: held_B_per_repeat, the heap's live bytes (glibc's count of what
// is allocated and not freed) after the repeats less before them, per
// repeat; held_B_per_repeat_late, the same over the second half of the
// repeats alone, where a cache that is still filling has reached its bound.
// The aim for each: at most 1 KB a repeat. Run it on a display
// (QT_QPA_PLATFORM=xcb), where the windows draw as they do for the user;
// the whole takes about 8 minutes. A smoke run (COINHARBOR_BENCH_SMOKE=1)
// repeats each a few times only.

#include "BenchFixtures.h"
#include "BenchTool.h"
#include "BenchWindows.h"
#include "controls/ChooserGuard.h"
#include "controls/DrawingCache.h"
#include "controls/Fonts.h"
#include "controls/Graphics.h"
#include "controls/InputMethodEcho.h"
#include "controls/Placement.h"
#include "screenreader/AccessibleFactories.h"
#include "controls/Interaction.h"
#include "DataGenerator.h"
#include "app/Composition.h"
#include "app/Openers.h"
#include "appstate/App.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/TabPanel.h"
#include "entry/EntryHandlers.h"
#include "entry/Threader.h"
#include "entry/TransactionEdit.h"
#include "entry/TransactionNew.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/StandardFolders.h"
#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/QifImport.h"
#include "qifwindow/StatementAccountW.h"
#include "reports/RegisterReports.h"
#include "document/RegisterRows.h"
#include "years/ConsCheck.h"
#include "years/FileCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <malloc.h>

namespace {

// The heap's live bytes.
double heapInUse()
{
    return double(mallinfo2().uordblks);
}

// Until the deferred work of the last command (the redisplay, windows
// deleted later) is done.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (QWidget *w : TheApp().Windows())
        if (auto *c = qobject_cast<Coinhrbr *>(w))
            while (Threader::Pending(*c))
                QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Answers the file chooser or the print dialog that is about to run modally,
// as the user would once it has shown what it shows (a folder listed, the
// printers found): the name typed, the PDF printer chosen, then Open or
// Print.
void answerWhenShown(const std::function<bool(QWidget *)> &answer)
{
    constexpr int kLooked = 250;   // ms the user looks at the window
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    auto shownFor = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, shownFor] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        *shownFor += timer->interval();
        if (*shownFor >= kLooked && answer(modal))
            timer->deleteLater();
    });
    timer->start();
}

// The user's answers: the default of every question, the statement typed in
// Qt's own file chooser, a PDF file in Qt's own print dialog (the windows
// the program really shows, so what they keep is counted), and each window
// of the program run as the user would run it. It keeps nothing of what it
// is shown, so what the repeats leave held is the program's.
class DailyUser : public QtInteraction {
public:
    DailyUser() { Interaction::install(this); }
    ~DailyUser() override { Interaction::install(nullptr); }
    DailyUser(const DailyUser &) = delete;
    DailyUser &operator=(const DailyUser &) = delete;

    QString statement, pdfPath;

    void message(const QString &, QWidget *, MessageIcon) override { }
    Reply ask(const QString &, const QList<Reply> &buttons, std::optional<Reply> defaultButton,
              std::optional<Reply> cancelButton, QWidget *, const QString &, MessageIcon) override
    {
        if (defaultButton)
            return *defaultButton;
        return cancelButton ? *cancelButton : buttons.value(0, Reply::Cancel);
    }
    QString openFile(const QString &title, const QString &folder, const QStringList &filters,
                     QWidget *parent) override
    {
        answerWhenShown([path = statement](QWidget *modal) {
            auto *chooser = qobject_cast<QFileDialog *>(modal);
            auto *name = chooser ? chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name)
                return false;
            name->setText(path);
            QMetaObject::invokeMethod(chooser, "accept");
            return true;
        });
        return QtInteraction::openFile(title, folder, filters, parent);
    }
    std::unique_ptr<Graphics> openPrinter(const PrinterSetup &setup) override
    {
        answerWhenShown([path = pdfPath](QWidget *modal) {
            auto *dialog = qobject_cast<QPrintDialog *>(modal);
            if (!dialog)
                return false;
            if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"))) {
                const int pdf = printers->count() - 1;   // "Print to File (PDF)", always last
                printers->setCurrentIndex(pdf);
            }
            if (auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                file->setText(path);
            QFile::remove(path);
            dialog->accept();
            return true;
        });
        return QtInteraction::openPrinter(setup);
    }
    int runModal(QDialog *dialog) override
    {
        if (auto *check = dynamic_cast<ConsCheck *>(dialog)) {
            check->show();
            check->Timer1_Action();
            while (!check->ScanEnded())
                QCoreApplication::processEvents();
            check->ClosePB->click();
            return check->result();
        }
        if (auto *account = dynamic_cast<StatementAccountW *>(dialog)) {
            account->AccountMenu->setListIndex(0);
            account->OKButton->click();
            return account->result();
        }
        if (auto *review = dynamic_cast<ImportQIFTransaction *>(dialog)) {
            review->show();
            QCoreApplication::processEvents();
            review->SkipPB->click();
            return review->result();
        }
        return QDialog::Rejected;
    }
};

// The program at work on the user's books: started as at login on its
// data file in a preferences folder of its own.
class Day {
public:
    Day()
    {
        // What the program's main installs before its first window, so the
        // windows here are the program's own.
        static bool installed = false;
        if (!installed) {
            installed = true;
            InstallProgramFonts(*qApp);
            InstallWindowPlacement();
            InstallDrawingCacheBound();
            InstallChooserGuard();
            InstallInputMethodEchoGuard();
            accessible::InstallFactories();
        }
        m_app.ResetWindowList();
        m_quit = m_app.QuitRequest;
        m_app.QuitRequest = [] {};
        InstallBindings();
        GeneratorOptions o;
        o.years = 2;
        o.entries = 300;
        o.accounts = 3;
        o.categories = 20;
        o.seed = 3;
        o.firstYear = 2024;
        m_books = QDir(m_folders.preferences()).filePath(QStringLiteral("Coinharbor Data.xml"));
        const GenerateResult made = GenerateDataFile(m_books, o);
        if (!made.ok)
            qFatal("generating failed: %s", qPrintable(made.error));
        QFile::setPermissions(m_books, QFile::ReadOwner | QFile::WriteOwner);
        user.statement = QDir(m_folders.documents()).filePath(QStringLiteral("statement.qif"));
        QFile qif(user.statement);
        if (!qif.open(QIODevice::WriteOnly))
            qFatal("cannot write the statement");
        for (int r = 1; r <= 5; ++r)
            qif.write(QStringLiteral("!Type:Bank\nD%1/1%2/2025\nT-%3.25\nPShop %2\n^\n")
                          .arg(r)
                          .arg(r)
                          .arg(10 + r)
                          .toUtf8());
        qif.close();
        user.pdfPath = QDir(m_folders.documents()).filePath(QStringLiteral("report.pdf"));
        App_Event_NewDocument();
        settle();
        if (!window())
            qFatal("the books did not open");
    }
    ~Day()
    {
        for (QWidget *w : m_app.Windows()) {
            if (auto *c = qobject_cast<Coinhrbr *>(w)) {
                c->handlers.Event_CancelClose = nullptr;
                c->handlers.Event_Close = nullptr;
                delete c;
            }
        }
        m_app.ResetWindowList();
        QCoreApplication::processEvents();
        Coinhrbr::SetBinder(nullptr);
        m_app.QuitRequest = m_quit;
    }
    Day(const Day &) = delete;
    Day &operator=(const Day &) = delete;

    // The window holding the books.
    Coinhrbr *window() const
    {
        for (QWidget *w : m_app.Windows())
            if (auto *c = qobject_cast<Coinhrbr *>(w); c && c->HasDataFile())
                return c;
        return nullptr;
    }
    const QString &books() const { return m_books; }

    DailyUser user;

private:
    App &m_app = TheApp();
    std::function<void()> m_quit;
    ScopedTestFolders m_folders;
    QString m_books;
};

void choose(Coinhrbr &w, const QString &command)
{
    w.Event_EnableMenuItems();
    w.DispatchMenu(command);
    settle();
}

void entry(Day &day)
{
    Coinhrbr &w = *day.window();
    TransactionNew *typed = OpenTransactionNew(w);
    settle();
    typed->DayField->setText(QStringLiteral("14"));
    typed->MonthField->setText(QStringLiteral("3"));
    typed->AmntField->setText(QStringLiteral("12.34"));
    typed->NTCatMenu->setListIndex(1);
    typed->DescField->setText(QStringLiteral("Typed entry"));
    typed->SaveButton->click();
    settle();
    typed->TNCloseButton->click();
    settle();
    int at = -1;
    for (int p = 1; p <= w.EntryCount; ++p)
        if (w.Ledger[p].Description == QLatin1String("Typed entry"))
            at = p;
    if (at < 0)
        qFatal("the typed entry was not booked");
    TransactionEdit *edit = OpenTransactionEdit(w, at);
    settle();
    edit->DescField->setText(QStringLiteral("Typed entry, edited"));
    edit->SaveButton->click();
    settle();
    for (int row = 0; row < w.TransListBox->rowCount(); ++row) {
        const int p = w.TransRows->LedgerIndexAt(row);
        if (p > 0 && w.Ledger[p].Description == QLatin1String("Typed entry, edited")) {
            w.TransListBox->setListIndex(row);
            DeleteTrans_Action(w);
            settle();
            return;
        }
    }
    qFatal("the edited entry is not in the register");
}

void summaries(Day &day)
{
    Coinhrbr &w = *day.window();
    w.ViewTabPanel->setValue(2);
    w.MonthMenu->setListIndex(w.MonthMenu->rowCount() - 1);
    settle();
    w.ViewTabPanel->setValue(3);
    w.CategoryMenu->setListIndex(0);
    settle();
    w.CatTabPanel->setValue(1);
    settle();
    w.CatTabPanel->setValue(0);
    w.MonthMenu->setListIndex(-1);
    w.CategoryMenu->setListIndex(-1);
    w.ViewTabPanel->setValue(0);
    settle();
}

void reportToPdf(Day &day)
{
    PrintTransactions(*day.window(), 0);
    settle();
}

void qifImport(Day &day)
{
    MenuFileImportQIF_Action(*day.window());
    settle();
}

void consistencyCheck(Day &day)
{
    MenuConsistencyCheck_Action(*day.window());
    settle();
}

void yearSwitch(Day &day)
{
    Coinhrbr &w = *day.window();
    const int first = w.FirstYear, last = w.FinalYear;
    choose(w, QStringLiteral("SelectYear%1").arg(first));
    choose(*day.window(), QStringLiteral("SelectYear%1").arg(last));
    if (day.window()->Year != last)
        qFatal("the year did not come back");
}

void reopen(Day &day)
{
    day.window()->close();
    settle();
    App_Event_OpenDocument(day.books());
    settle();
    if (!day.window())
        qFatal("the books did not open again");
}

void secondWindow(Day &)
{
    const QVector<QWidget *> before = TheApp().Windows();
    App_MenuFileNew_Action();
    settle();
    QWidget *second = nullptr;
    for (QWidget *w : TheApp().Windows())
        if (!before.contains(w))
            second = w;
    if (!second)
        qFatal("no second window");
    second->close();
    settle();
}

void save(Day &day)
{
    Coinhrbr &w = *day.window();
    const int row = w.TransListBox->rowCount() / 2;
    w.TransListBox->setCellCheck(row, 0, !w.TransListBox->cellCheck(row, 0));
    w.handlers.TransListBox_CellAction(row, 0);
    settle();
    if (!MenuFileSave_Action(w))
        qFatal("the books were not saved");
    settle();
}

int warmUps()
{
    return BenchFixtures::SmokeRun() ? 1 : 30;
}

void repeatHeld(benchmark::State &state, void (*action)(Day &))
{
    Day day;
    for (int i = 0; i < warmUps(); ++i)
        action(day);
    const qint64 repeats = state.max_iterations;
    const double before = heapInUse();
    double half = before;
    qint64 done = 0;
    for (auto _ : state) {
        action(day);
        if (++done == repeats / 2)
            half = heapInUse();
    }
    const double after = heapInUse();
    state.counters["held_B_per_repeat"] = (after - before) / double(repeats);
    state.counters["held_B_per_repeat_late"] = (after - half) / double(repeats - repeats / 2);
    state.counters["heap_kB"] = after / 1024.0;
}

void BM_DailyEntry(benchmark::State &state) { repeatHeld(state, entry); }
void BM_DailySummaries(benchmark::State &state) { repeatHeld(state, summaries); }
void BM_DailyReportToPdf(benchmark::State &state) { repeatHeld(state, reportToPdf); }
void BM_DailyQifImport(benchmark::State &state) { repeatHeld(state, qifImport); }
void BM_DailyConsistencyCheck(benchmark::State &state) { repeatHeld(state, consistencyCheck); }
void BM_DailyYearSwitch(benchmark::State &state) { repeatHeld(state, yearSwitch); }
void BM_DailyReopen(benchmark::State &state) { repeatHeld(state, reopen); }
void BM_DailySecondWindow(benchmark::State &state) { repeatHeld(state, secondWindow); }
void BM_DailySave(benchmark::State &state) { repeatHeld(state, save); }

// A few hundred repeats each: what one holds shows in the hundreds of bytes.
void repeats(benchmark::internal::Benchmark *b)
{
    b->Iterations(BenchFixtures::SmokeRun() ? 2 : 300)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}   // namespace

BENCHMARK(BM_DailyEntry)->Apply(repeats);
BENCHMARK(BM_DailySummaries)->Apply(repeats);
BENCHMARK(BM_DailyReportToPdf)->Apply(repeats);
BENCHMARK(BM_DailyQifImport)->Apply(repeats);
BENCHMARK(BM_DailyConsistencyCheck)->Apply(repeats);
BENCHMARK(BM_DailyYearSwitch)->Apply(repeats);
BENCHMARK(BM_DailyReopen)->Apply(repeats);
BENCHMARK(BM_DailySecondWindow)->Apply(repeats);
BENCHMARK(BM_DailySave)->Apply(repeats);
