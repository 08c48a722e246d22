#pragma once
// The application object: the state that every document window shares and
// reads (layout values from the preferences file, the amount-column offset,
// the window list behind the Window menu, the marks the open paths hand to
// each other). One instance, reached through TheApp().
//
// The window-level work of the application (splash, debug window, error
// report, the openers) lives in src/app/ and uses this object.

#include "appstate/Preferences.h"
#include "controls/Interaction.h"
#include "core/DataLevel.h"
#include "platform/DebugLog.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;

// One item of the Window menu: stands for one registered document window.
class WindowMenuItem {
public:
    explicit WindowMenuItem(QWidget *w, const QString &text) : myWindow(w), Text(text) { }

    // True when w is the very window this item stands for.
    bool IsWindow(const QWidget *w) const { return myWindow == w; }
    // The user chose the item: bring its window to the front.
    bool Event_Action() const;

    QPointer<QWidget> myWindow;
    QString Text;
};

class App : public QObject {
    Q_OBJECT
public:
    App();
    ~App() override;

    // ---- version of the program ----
    static constexpr int MajorVersion = kDataLevelMajor;
    static constexpr int MinorVersion = kDataLevelMinor;
    static QString ShortVersion();   // "5.0"
    static QString LongVersion();    // "Coinharbor 5.0"

    // ---- debug log (the switch lives in the log itself) ----
    bool Debugging() const { return DebugLog::instance().debugging(); }
    void SetDebugging(bool on) { DebugLog::instance().setDebugging(on); }
    void Debug(const QString &line) const { AppDebug(line); }

    // ---- number format ----
    // Horizontal offset of the decimal alignment of amount columns: -30, -42 or -48.
    int Offset = 0;

    // ---- layout values kept in the preferences file ----
    int Winsize = 0;     // main window height; 0 = none stored yet
    int WinCentre = 0;   // splitter position; 0 = none stored yet
    bool WideScreen = false;
    int AutoSize = 0;          // read and written back unchanged
    bool DirtyPrefs = false;   // the values changed this run; never cleared
    Preferences Prefs;

    // ---- marks the open and close paths hand to each other ----
    bool OpenWindow = false;       // the next main window is opened by the program: lay it out
    bool XMLFileChecked = false;   // File Open already settled the ".xml" sibling question
    std::optional<Reply> CloseReply;   // File Close's answer for the closing window's close query
    bool AboutDisplayed = false;

    // ---- window list and Window menu ----
    // Registers w (a main window) and appends its Window-menu item. The item text
    // is title less a final ".xml". When the list then holds two windows and the
    // first is an empty document, the first is deleted.
    void AddWindow(QWidget *w, const QString &title);
    // Removes the registered window with that handle, closes it, quits at zero.
    void DeleteWindow(qint32 handle);
    // Removes w's Window-menu item and closes w (nothing when it has no item).
    void CloseThisWindow(QWidget *w);
    // Position of the window in the program's list of open windows, front to
    // back (0 = frontmost), or -1.
    int GetWindowNo(qint32 handle) const;
    // Number of windows the program has open, of every kind.
    int GetWindowCount() const;
    // Number of registered document windows.
    int GetWindowCounter() const { return WindowCounter; }

    // The registered document windows in order of registration.
    QVector<QWidget *> Windows() const;
    QWidget *WindowAt(int i) const;
    const QVector<WindowMenuItem> &WindowMenuItems() const { return WindowMenu; }
    int WindowArrayLength() const { return m_arrayLength; }
    int WindowArraySize() const { return WindowArray.size(); }

    // Fills a main window's Window menu from the items (called on aboutToShow
    // and whenever windowMenuChanged fires).
    void FillWindowMenu(QMenu *menu) const;

    // The program's open windows, front to back: the active window first, then
    // the others in order of their last activation. Every visible top-level
    // window counts, plus registered windows that are hidden.
    QVector<QWidget *> OpenWindows() const;
    QWidget *FrontWindow() const;

    // The 32-bit handle by which log lines and the window list name a window.
    // Given on first use and kept for the window's life.
    static qint32 Handle(const QWidget *w);

    // Answers whether a window is a document that holds no data (NoData).
    // Installed by the composition layer, which knows the main window class.
    std::function<bool(QWidget *)> IsEmptyDocument;
    // Whether a window is one of the program's document windows (main windows).
    std::function<bool(QWidget *)> IsDocumentWindow;
    // Asks the program to quit. Defaults to closing every window and leaving
    // the event loop; tests replace it.
    std::function<void()> QuitRequest;

    // The windows the lock rules count: the registered document windows, plus
    // the debug window while it is open.
    int ProgramWindowCount() const;
    // Set by the debug window while it is open.
    QPointer<QWidget> DebugWindow;

    // Quits as the platform's quit does: every document window gets its close
    // query, a Cancel stops the quit; then the event loop ends.
    void QuitApplication();
    // The closing half of a quit: true when every document window closed.
    bool CloseAllForQuit();
    bool Quitting() const { return m_quitting; }
    // The application's close event at quit: writes the preferences when they changed.
    void Event_Close();

    // Drops every registration (tests).
    void ResetWindowList();

signals:
    void windowMenuChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noteActivated(QWidget *w);
    void ensureWatching() const;

    QVector<QPointer<QWidget>> WindowArray;   // holds references only; owns nothing
    int WindowCounter = 0;
    int m_arrayLength = 5;
    QVector<WindowMenuItem> WindowMenu;
    mutable QVector<QPointer<QWidget>> m_activation;   // most recent first
    bool m_quitting = false;
    bool m_quitScheduled = false;
    mutable bool m_watching = false;
};

// The one application object. Created on first use.
App &TheApp();
