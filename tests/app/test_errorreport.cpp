/*
 * Checks how caught C++ exceptions become the lines of an error report, and what that report and
 * the debug window that shows it look like. The free tests feed ExceptionKindLine and
 * ErrorReportLines directly. The Report fixture tests go through Event_UnhandledException and
 * CoinharborApplication::Guarded, which turn logging on and fill the debug window. Around each
 * fixture test, reset() turns debugging off, removes any debug window and clears the window list.
 * The fixture also swaps the app's document-window rule for one that accepts any QMainWindow, and
 * puts the saved rule back afterwards.
 */
#include "app/CoinharborApplication.h"
#include "app/DebugW.h"
#include "app/ErrorReport.h"
#include "appstate/App.h"
#include "controls/Placement.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace {

// Runs the callable and returns the exception it threw, or nullptr if it returned normally. This
// lets the case table hold exceptions raised by real standard-library calls rather than hand-made
// ones.
template<typename F> std::exception_ptr caught(F &&throwing)
{
    try {
        throwing();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Every report test starts with logging off and no debug window. Its
// document windows are plain main windows: the program's own rule, which an
// earlier test of this process may have installed, would name none of them.
class Report : public ::testing::Test {
protected:
    // Holds the rule found at SetUp so TearDown can restore it; otherwise later tests in this
    // process would keep the plain-main-window rule.
    std::function<bool(QWidget *)> documentRule;
    void SetUp() override
    {
        reset();
        documentRule = TheApp().IsDocumentWindow;
        TheApp().IsDocumentWindow = [](QWidget *w) { return w && w->inherits("QMainWindow"); };
    }
    void TearDown() override
    {
        reset();
        TheApp().IsDocumentWindow = documentRule;
    }
    static void reset()
    {
        TheApp().SetDebugging(false);
        // The window is deleted right away, not only closed, so Existing() is null at once without
        // running the event loop (compare the deferred delete needed at the end of the logging
        // test).
        if (DebugW *w = DebugW::Existing()) {
            w->close();
            delete w;
        }
        TheApp().ResetWindowList();
    }
};

}   // namespace

TEST(ExceptionKind, MapsCppErrorsOntoTheReportsKinds)
{
    // Each pair is an exception and its expected kind. An empty std::function throws
    // bad_function_call, optional::value bad_optional_access, vector::at out_of_range, any_cast
    // bad_any_cast and std::get bad_variant_access. A plain runtime_error, a thrown int and a null
    // pointer all fall to Unknown.
    const std::vector<std::pair<std::exception_ptr, QString>> cases = {
        {caught([] {
             std::function<void()> f;
             f();
         }),
         "Nil Object Exception"},
        {caught([] {
             std::optional<int> o;
             (void)o.value();
         }),
         "Nil Object Exception"},
        {caught([] {
             std::vector<int> v;
             (void)v.at(3);
         }),
         "Out of Bounds"},
        {caught([] { throw std::length_error("too long"); }), "Out of Bounds"},
        {caught([] {
             std::any a = 1;
             (void)std::any_cast<const QString &>(a);
         }),
         "Type Mismatch"},
        {caught([] {
             std::variant<int, double> v = 1;
             (void)std::get<double>(v);
         }),
         "Type Mismatch"},
        {caught([] { throw std::ios_base::failure("disk"); }), "IO Exception"},
        {caught([] { throw std::filesystem::filesystem_error("x", std::error_code()); }), "IO Exception"},
        {caught([] { throw std::runtime_error("?"); }), "Unknown"},
        {caught([] { throw 42; }), "Unknown"},
        {nullptr, "Unknown"},
    };
    for (const auto &[e, kind] : cases)
        EXPECT_EQ(ExceptionKindLine(e), "Exception type: " + kind);
}

TEST(ErrorReportText, HasTheFixedLinesCountsAndTheFirstTenStackEntries)
{
    QStringList stack;
    for (int i = 1; i <= 12; ++i)
        stack << QStringLiteral("frame %1").arg(i);
    const QStringList lines = ErrorReportLines("Exception type: Out of Bounds", 4, 2, {}, stack);
    ASSERT_GE(lines.size(), 18);
    EXPECT_EQ(lines[0], "A runtime exception has occurred with " + App::LongVersion() + ".");
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[2],
              "Please close down Coinharbor at the earliest opportunity without saving recent "
              "changes (or the database may be corrupted).");
    EXPECT_TRUE(lines[4].startsWith("Please note what you were doing at the time along with the data "
                                    "listed below and send this to the developer at "));
    EXPECT_EQ(lines[6], "Your feedback will enable the stability of the software to be improved. Thank you.");
    EXPECT_EQ(lines[8], "Exception type: Out of Bounds");
    EXPECT_EQ(lines[10], "WindowCount = 4");
    EXPECT_EQ(lines[12], "WindowCounter = 2");
    EXPECT_EQ(lines[14], " ");
    EXPECT_EQ(lines[15], "Stack contents ");
    EXPECT_EQ(lines.mid(16), stack.mid(0, 10));

    // Fewer than ten entries: the report ends with those there are.
    const QStringList shortOne = ErrorReportLines("k", 0, 0, {}, {"only"});
    // With one frame the report is the sixteen fixed lines plus that frame, 17 in all.
    EXPECT_EQ(shortOne.last(), "only");
    EXPECT_EQ(shortOne.size(), 17);
}

TEST(ErrorReportText, ListsSheetsAndDocumentsUntilOneBehindTheFrontWasListed)
{
    using K = ReportWindowKind;
    // Passes windows.size() as the window count and returns the lines after "WindowCounter = 0"
    // and its blank line, up to but not including the blank line before "Stack contents ".
    auto listing = [](const QVector<ReportWindow> &windows) {
        const QStringList lines = ErrorReportLines("k", windows.size(), 0, windows, {});
        const int from = lines.indexOf("WindowCounter = 0") + 2;
        const int to = lines.indexOf("Stack contents ") - 1;
        return lines.mid(from, to - from);
    };
    // Debug window in front (just opened by the report), two documents behind: only the first.
    EXPECT_EQ(listing({{"Debug Window", 1, K::Other}, {"A", 2, K::Document}, {"B", 3, K::Document}}),
              QStringList {"Window name: A, handle: 2"});
    // Two documents in front, a third behind: the first two.
    EXPECT_EQ(listing({{"A", 2, K::Document},
                       {"B", 3, K::Document},
                       {"C", 4, K::Document},
                       {"Debug Window", 1, K::Other}}),
              (QStringList {"Window name: A, handle: 2", "Window name: B, handle: 3"}));
    // Sheets are always listed; hidden windows never.
    EXPECT_EQ(listing({{"Hidden", 9, K::Document, false},
                       {"Save", 5, K::Sheet},
                       {"A", 2, K::Document},
                       {"New Transaction", 6, K::Sheet}}),
              (QStringList {"Sheet name: Save, handle: 5", "Sheet name: New Transaction, handle: 6"}));
}

TEST_F(Report, LoggingIsOffUntilTheFirstReport)
{
    // No report has been made yet, so this line goes nowhere: no window opens, and the text check
    // near the end shows it was never kept.
    AppDebug("App.Open called.");
    EXPECT_EQ(DebugW::Existing(), nullptr);

    DebugW::AttachToDebugLog();
    // A screen with room for the debug window where it is designed to stand.
    StandInScreen({QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)});
    QMainWindow doc;
    doc.setWindowTitle("Coinharbor Data");
    TheApp().AddWindow(&doc, "Coinharbor Data");
    doc.show();

    const auto e = caught([] {
        std::vector<int> v;
        (void)v.at(1);
    });
    // The report turns debugging on and opens the debug window. The given stack, f1 and f2, is
    // written after the report, and later AppDebug lines follow it.
    EXPECT_TRUE(Event_UnhandledException(e, {"f1", "f2"}));
    EXPECT_TRUE(TheApp().Debugging());
    DebugW *w = DebugW::Existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Debug Window");
    AppDebug("Menu item:FileSave called.");

    const QString text = w->LogText();
    // Every logged line is written with "\r\n" in front of it, so the log starts with those two
    // characters and not with text.
    EXPECT_TRUE(text.startsWith("\r\nA runtime exception has occurred with ")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\nException type: Out of Bounds\r\n"));
    EXPECT_TRUE(text.contains("\r\nWindowCounter = 1\r\n"));
    EXPECT_TRUE(
        text.contains("\r\nWindow name: Coinharbor Data, handle: " + QString::number(App::Handle(&doc))));
    EXPECT_TRUE(text.contains("\r\nf1\r\nf2\r\nMenu item:FileSave called."));
    EXPECT_TRUE(text.endsWith("\r\nMenu item:FileSave called."));
    EXPECT_FALSE(text.contains("App.Open called."));

    // Copy puts the whole log on the clipboard; the next line resets the button.
    w->CopyButton_Action();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_EQ(w->CopyButton->text(), "Done");
    // After the window is moved, the next logged line is expected to put it back at left 10, top
    // 100, width 350, and to restore the button's label.
    w->move(400, 400);
    AppDebug("next");
    EXPECT_EQ(w->CopyButton->text(), "Copy to ClipBoard");
    EXPECT_EQ(w->geometry().left(), 10);
    EXPECT_EQ(w->geometry().top(), 100);
    EXPECT_EQ(w->width(), 350);

    // Closing the window discards it; the next line opens a new, empty one.
    w->close();
    // close() only schedules the deletion; delivering the posted DeferredDelete events destroys
    // the window so that Existing() becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DebugW::Existing(), nullptr);
    AppDebug("again");
    ASSERT_NE(DebugW::Existing(), nullptr);
    // The new window holds only the line logged after it opened; nothing from the closed one
    // carries over.
    EXPECT_EQ(DebugW::Existing()->LogText(), "\r\nagain");
    doc.hide();
    StandInScreen({});
}

TEST_F(Report, ExceptionReachingTheEventLoopIsReportedAndTheLoopGoesOn)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // The test program's application is a plain QApplication, so drive the
    // same guard that the program's notify() uses.
    std::exception_ptr seen;
    QStringList seenStack;
    // Reporter() is a reference to the hook that Guarded calls. It is saved and put back so the
    // guarded calls that follow use the real reporter.
    auto saved = CoinharborApplication::Reporter();
    CoinharborApplication::Reporter() = [&](std::exception_ptr e, const QStringList &stack) {
        seen = e;
        seenStack = stack;
    };
    bool after = false;
    // Guarded catches the exception from at(7) and returns false. The throw ends the callable, so
    // `after` stays false.
    const bool ran = CoinharborApplication::Guarded([&] {
        std::vector<int> v;
        (void)v.at(7);
        after = true;
    });
    CoinharborApplication::Reporter() = saved;
    EXPECT_FALSE(ran);
    EXPECT_FALSE(after);
    ASSERT_TRUE(seen);
    EXPECT_EQ(ExceptionKindLine(seen), "Exception type: Out of Bounds");
    EXPECT_FALSE(seenStack.isEmpty());
    // The stack given to the reporter is not empty and holds at most ten entries.
    EXPECT_LE(seenStack.size(), 10);

    // With the real reporter the report lands in the debug window.
    EXPECT_FALSE(CoinharborApplication::Guarded([] { throw std::bad_optional_access(); }));
    ASSERT_NE(DebugW::Existing(), nullptr);
    EXPECT_TRUE(DebugW::Existing()->LogText().contains("Exception type: Nil Object Exception"));
    // A second error appends a second report.
    EXPECT_FALSE(CoinharborApplication::Guarded([] { throw std::runtime_error("boom"); }));
    const QString text = DebugW::Existing()->LogText();
    // Each exception appends a whole report to the same window, so the headline appears once per
    // error.
    EXPECT_EQ(text.count("A runtime exception has occurred"), 2);
    EXPECT_TRUE(text.contains("Message: boom"));
}
