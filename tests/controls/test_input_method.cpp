// What the program's controls take from an input method (Chinese, Japanese,
// Korean): the text it commits, never the letters it is still composing, and
// each committed text once.

#include "controls/InputMethodEcho.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The letters an input method is composing, shown where the keys are.
void Compose(QObject *to, const QString &letters)
{
    QInputMethodEvent event(letters, {});
    QApplication::sendEvent(to, &event);
}

// The text it commits (and the next letters it begins to compose with it).
void Commit(QObject *to, const QString &text, const QString &next = {})
{
    QInputMethodEvent event(next, {});
    event.setCommitString(text);
    QApplication::sendEvent(to, &event);
}

bool TakesInputMethod(QObject *widget)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(widget, &query);
    return query.value(Qt::ImEnabled).toBool();
}

const QStringList kNames = {"Salary", "Food", "食品", "食費", "給料", "식비", "식당", "Shopping"};

struct Step {
    QString composed;    // letters being composed, or
    QString committed;   // the text committed
};

struct PopupCase {
    const char *what;
    std::vector<Step> steps;
    QString chosen;   // the row chosen after the steps ("" none)
};

// As an input method types into a popup whose row is not yet chosen: pinyin
// for 食品, kana turned into kanji for 給料, hangul syllable by syllable.
const std::vector<PopupCase> kPopupCases = {
    {"pinyin, composed letters choose nothing", {{"s", {}}, {"sh", {}}, {"shi", {}}, {"shi'pin", {}}}, ""},
    {"pinyin, the committed word chooses its row", {{"s", {}}, {"shipin", {}}, {{}, "食品"}}, "食品"},
    {"kana, then kanji", {{"きゅう", {}}, {"きゅうりょう", {}}, {"給料", {}}, {{}, "給料"}}, "給料"},
    {"hangul, syllable after syllable",
     {{"ㅅ", {}}, {"시", {}}, {"식", {}}, {{}, "식"}, {"ㄷ", {}}, {"다", {}}, {"당", {}}, {{}, "당"}},
     "식당"},
    {"a word in two commits, however long the user took between them", {{{}, "食"}, {{}, "費"}}, "食費"},
    {"the same character once more goes on to its next row", {{{}, "食"}, {{}, "食"}}, "食費"},
    {"latin text committed in any letter case", {{{}, "SHOP"}}, "Shopping"},
    {"text no row begins with chooses nothing", {{{}, "汽車"}}, ""},
};

TEST(InputMethod, APopupTakesOnlyWhatTheInputMethodCommits)
{
    // No pause between commits makes one search: the rule does not hang on
    // how fast the user chose a word.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(0);
    for (const PopupCase &c : kPopupCases) {
        SCOPED_TRACE(c.what);
        PopupMenu popup;
        popup.addRows(kNames);
        QList<int> changes;
        QObject::connect(&popup, &PopupMenu::change, [&changes](int row) { changes << row; });
        // The system's input method is offered only to what says it takes one.
        EXPECT_TRUE(TakesInputMethod(&popup));
        for (const Step &s : c.steps) {
            if (s.committed.isEmpty()) {
                const int before = popup.listIndex();
                const qsizetype told = changes.size();
                Compose(&popup, s.composed);
                // The letters being composed never choose: "shipin" is no
                // "Shopping", "s" no "Salary".
                EXPECT_EQ(popup.listIndex(), before) << s.composed.toStdString();
                EXPECT_EQ(changes.size(), told);
            } else {
                Commit(&popup, s.committed);
            }
        }
        EXPECT_EQ(popup.text(), c.chosen);
        // Chosen as by the user: told to the window.
        if (!c.chosen.isEmpty()) {
            ASSERT_FALSE(changes.isEmpty());
            EXPECT_EQ(changes.last(), kNames.indexOf(c.chosen));
        } else {
            EXPECT_TRUE(changes.isEmpty());
        }
    }
    QApplication::setKeyboardInputInterval(interval);
}

// A key typed as it stands begins a new search, as it does for the letters
// the keyboard types.
TEST(InputMethod, AKeyBetweenCommitsBeginsANewSearch)
{
    PopupMenu popup;
    popup.addRows(kNames);
    Commit(&popup, "食");
    EXPECT_EQ(popup.text(), QStringLiteral("食品"));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&popup, &down);
    EXPECT_EQ(popup.text(), QStringLiteral("食費"));
    // "品" alone begins no row: the search of "食品" is not made again.
    Commit(&popup, "品");
    EXPECT_EQ(popup.text(), QStringLiteral("食費"));
    Commit(&popup, "給");
    EXPECT_EQ(popup.text(), QStringLiteral("給料"));
}

// The open list: the committed text moves the highlight as typed letters do
// there, the letters being composed do not; the row is chosen by Return.
TEST(InputMethod, TheOpenListOfAPopupTakesTheCommittedText)
{
    PopupMenu popup;
    popup.addRows(kNames);
    popup.setListIndex(0);
    popup.show();
    popup.showPopup();
    QAbstractItemView *list = popup.view();
    EXPECT_TRUE(TakesInputMethod(list));
    Compose(list, "shipin");
    EXPECT_EQ(list->currentIndex().row(), 0);
    Commit(list, "食品");
    EXPECT_EQ(list->currentIndex().row(), kNames.indexOf("食品"));
    EXPECT_EQ(popup.listIndex(), 0);
    popup.hidePopup();
}

// A list picks a row by typed letters too: the committed text picks it, and
// the row is chosen as a click chooses it (the window hears of it).
TEST(InputMethod, AListChoosesTheRowTheCommittedTextFinds)
{
    ListBox list;
    list.setColumnCount(1);
    list.setColumnWidths("150");
    for (const QString &name : kNames)
        list.addRow(name);
    QList<int> clicked;
    QObject::connect(&list, &ListBox::cellClick, [&clicked](int row, int, int, int) { clicked << row; });
    EXPECT_TRUE(TakesInputMethod(&list));
    Compose(&list, "shipin");
    EXPECT_EQ(list.listIndex(), -1);
    Commit(&list, "食品");
    EXPECT_EQ(list.listIndex(), kNames.indexOf("食品"));
    EXPECT_EQ(clicked, QList<int> {int(kNames.indexOf("食品"))});
}

// ---- each committed text once ----

enum class Field { First, Second };

struct EchoStep {
    Field to;
    enum { Compose, Commit, Key } what;
    QString text;
    QString next = {};   // letters composed along with a commit
};

struct EchoCase {
    const char *what;
    std::vector<EchoStep> steps;
    QString first, second;
};

const std::vector<EchoCase> kEchoCases = {
    // Qt commits the syllable as the keys leave the first field; the input
    // method then commits it once more into the field that has them.
    {"the syllable composed as the keys leave is committed once",
     {{Field::First, EchoStep::Compose, "무"},
      {Field::First, EchoStep::Compose, "물"},
      {Field::First, EchoStep::Commit, "물"},
      {Field::Second, EchoStep::Commit, "물"}},
     "물",
     ""},
    {"the keys stayed: once in the same field",
     {{Field::First, EchoStep::Compose, "물"},
      {Field::First, EchoStep::Commit, "물"},
      {Field::First, EchoStep::Commit, "물"}},
     "물",
     ""},
    {"a key between: the commit after it is the user's",
     {{Field::First, EchoStep::Compose, "물"},
      {Field::First, EchoStep::Commit, "물"},
      {Field::Second, EchoStep::Key, "x"},
      {Field::Second, EchoStep::Commit, "물"}},
     "물",
     "x물"},
    {"a composition of its own ends in the same text",
     {{Field::First, EchoStep::Compose, "물"},
      {Field::First, EchoStep::Commit, "물"},
      {Field::Second, EchoStep::Compose, "물"},
      {Field::Second, EchoStep::Commit, "물"}},
     "물",
     "물"},
    {"syllable after syllable in one field",
     {{Field::First, EchoStep::Compose, "물"},
      {Field::First, EchoStep::Commit, "물", "ㅁ"},
      {Field::First, EchoStep::Compose, "물"},
      {Field::First, EchoStep::Commit, "물"}},
     "물물",
     ""},
    {"text committed without composing is all kept",
     {{Field::First, EchoStep::Commit, "１"},
      {Field::First, EchoStep::Commit, "１"},
      {Field::Second, EchoStep::Commit, "１"}},
     "１１",
     "１"},
    {"another text after a composition",
     {{Field::First, EchoStep::Compose, "물"},
      {Field::First, EchoStep::Commit, "물"},
      {Field::Second, EchoStep::Commit, "불"}},
     "물",
     "불"},
};

TEST(InputMethod, WhatAnInputMethodCommitsAsTheKeysLeaveAFieldLandsOnce)
{
    InstallInputMethodEchoGuard();
    for (const EchoCase &c : kEchoCases) {
        SCOPED_TRACE(c.what);
        QLineEdit first, second;
        for (const EchoStep &s : c.steps) {
            QLineEdit *to = s.to == Field::First ? &first : &second;
            switch (s.what) {
            case EchoStep::Compose:
                Compose(to, s.text);
                break;
            case EchoStep::Commit:
                Commit(to, s.text, s.next);
                break;
            case EchoStep::Key: {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, s.text);
                QApplication::sendEvent(to, &key);
                break;
            }
            }
        }
        EXPECT_EQ(first.text(), c.first);
        EXPECT_EQ(second.text(), c.second);
    }
}

}   // namespace
