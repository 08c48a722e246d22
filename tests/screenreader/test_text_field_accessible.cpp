// What a screen reader is told of the program's text fields: all that Qt's
// own line edit tells, but the text as one run, so a reader that speaks it
// run by run hears it whole; and the first Tab into an empty field tells the
// focus as every later one does.

#include "controls/FixedControls.h"
#include "screenreader/AccessibleNames.h"
#include "screenreader/AccessibleTextField.h"
#include "support/AccessibleEvents.h"
#include "support/ChildProcess.h"
#include "support/Settle.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QIntValidator>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

QAccessibleInterface *Iface(QWidget *w)
{
    return QAccessible::queryAccessibleInterface(w);
}

// A window with the program's field and Qt's own line edit side by side, each
// labelled, both "Amount:".
struct TwoFields {
    QWidget window;
    QLineEdit *ours = controls::field(&window, 100, 10, 150, 22);
    QLineEdit *qts = new QLineEdit(&window);

    TwoFields()
    {
        window.resize(300, 100);
        qts->setGeometry(100, 50, 150, 22);
        accessible::LabelFor(controls::label(&window, QStringLiteral("Amount:"), 10, 10, 80, 20), ours);
        accessible::LabelFor(controls::label(&window, QStringLiteral("Amount:"), 10, 50, 80, 20), qts);
        window.show();
        QApplication::setActiveWindow(&window);
        Settle();
    }
    // The same to both.
    void both(const std::function<void(QLineEdit *)> &change)
    {
        change(ours);
        change(qts);
    }
};

QString RunAt(QAccessibleTextInterface *text, int offset)
{
    int start = -7, end = -7;
    text->attributes(offset, &start, &end);
    return QStringLiteral("%1-%2").arg(start).arg(end);
}

// Everything the reader can ask a field's object, apart from where it is on
// the screen (the two fields stand at different places) and its text runs.
QStringList Told(QAccessibleInterface *iface)
{
    QStringList told;
    told << QString::number(iface->role()) << iface->text(QAccessible::Name) << iface->text(QAccessible::Value)
         << iface->text(QAccessible::Description);
    QAccessible::State st = iface->state();
    st.focused = st.active = false;   // only one of the two has the keys
    static_assert(sizeof st == sizeof(quint64));
    quint64 states = 0;
    std::memcpy(&states, &st, sizeof states);
    told << QString::number(states, 2);
    for (const auto &[other, relation] : iface->relations())
        told << QStringLiteral("relation %1 %2").arg(int(relation)).arg(other->text(QAccessible::Name));
    told << iface->actionInterface()->actionNames();
    QAccessibleTextInterface *text = iface->textInterface();
    told << QString::number(text->characterCount()) << QString::number(text->cursorPosition())
         << QString::number(text->selectionCount()) << text->text(0, text->characterCount());
    int start = 0, end = 0;
    text->selection(0, &start, &end);
    told << QStringLiteral("selected %1-%2").arg(start).arg(end);
    // Short of the end, where Qt's own field never answers (below).
    for (int offset : {-2, 0, 1, 3, text->characterCount() - 1}) {
        const int asked = offset == -2 ? text->cursorPosition() : offset;
        if (asked < 0 || asked >= text->characterCount())
            continue;
        for (QAccessible::TextBoundaryType b : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                                QAccessible::SentenceBoundary, QAccessible::LineBoundary}) {
            // Qt's own field tells the piece before the first one as no
            // text from -1 to 0; the program's, as none at all.
            const auto range = [&](const QString &said) {
                if (said.isEmpty() && start == -1)
                    return QStringLiteral("none");
                return QStringLiteral("%1 %2-%3").arg(said).arg(start).arg(end);
            };
            told << range(text->textAtOffset(offset, b, &start, &end))
                 << range(text->textBeforeOffset(offset, b, &start, &end))
                 << range(text->textAfterOffset(offset, b, &start, &end));
        }
    }
    // A character's place within the field, and the offset at its middle.
    const QPoint origin = static_cast<QWidget *>(iface->object())->mapToGlobal(QPoint(0, 0));
    for (int offset = 0; offset <= text->characterCount(); ++offset) {
        const QRect r = text->characterRect(offset).translated(-origin);
        if (!r.isValid()) {
            told << QStringLiteral("char %1 nowhere").arg(offset);
            continue;
        }
        // Left to right at the layout's fractions of a pixel, which the
        // two round each their way: where the middle of the box is read.
        told << QStringLiteral("char %1 at y %2, %3 x %4 -> %5")
                    .arg(offset)
                    .arg(r.y())
                    .arg(r.width())
                    .arg(r.height())
                    .arg(text->offsetAtPoint(r.center() + origin));
    }
    return told;
}

}   // namespace

// Qt's own field says its text runs have no length (a run at 1 is 1-1): a
// reader that reads a selection run by run drops its last character. The
// program's field is one run over its whole text, and tells and takes
// everything else as Qt's field does, whatever it holds and however it shows
// it.
TEST(TextFieldAccessible, TheTextIsOneRunAndAllElseIsAsInQtsOwnField)
{
    TwoFields f;
    struct Case {
        const char *what;
        std::function<void(QLineEdit *)> set;
    };
    const QList<Case> cases = {
        {"empty", [](QLineEdit *e) { e->clear(); }},
        {"a day, selected by Tab",
         [](QLineEdit *e) {
             e->setText(QStringLiteral("10"));
             e->selectAll();
         }},
        {"an amount, the cursor inside",
         [](QLineEdit *e) {
             e->setText(QStringLiteral("56.90"));
             e->setCursorPosition(2);
         }},
        {"a description of words, partly selected",
         [](QLineEdit *e) {
             e->setText(QStringLiteral("Pak & Save"));
             e->setSelection(4, 3);
         }},
        {"read-only, described by its placeholder",
         [](QLineEdit *e) {
             e->setText(QStringLiteral("1,272.51"));
             e->setReadOnly(true);
             e->setPlaceholderText(QStringLiteral("the figure"));
         }},
        {"hidden as a password",
         [](QLineEdit *e) {
             e->setReadOnly(false);
             e->setEchoMode(QLineEdit::Password);
             e->setText(QStringLiteral("abc"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        f.both(c.set);
        QAccessibleInterface *ours = Iface(f.ours);
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(ours->textInterface(), nullptr);
        ASSERT_NE(ours->editableTextInterface(), nullptr);
        EXPECT_EQ(Told(ours).join(u'\n').toStdString(), Told(Iface(f.qts)).join(u'\n').toStdString());
        const int length = int(f.ours->text().size());
        const QString whole = QStringLiteral("0-%1").arg(length);
        for (int offset = 0; offset <= length; ++offset)
            EXPECT_EQ(RunAt(ours->textInterface(), offset), whole) << offset;
    }

    // What a screen reader changes in a field changes it as in Qt's own
    // field: only what the field takes, the selection and the cursor where
    // asked.
    f.both([](QLineEdit *e) {
        e->setEchoMode(QLineEdit::Normal);
        e->clear();
    });
    struct Edit {
        const char *what;
        std::function<void(QAccessibleInterface *)> edit;
    };
    const QList<Edit> edits = {
        {"set whole", [](QAccessibleInterface *i) { i->setText(QAccessible::Value, QStringLiteral("150")); }},
        {"inserted", [](QAccessibleInterface *i) { i->editableTextInterface()->insertText(1, QStringLiteral("2.")); }},
        {"deleted", [](QAccessibleInterface *i) { i->editableTextInterface()->deleteText(0, 1); }},
        {"replaced",
         [](QAccessibleInterface *i) { i->editableTextInterface()->replaceText(1, 3, QStringLiteral("9")); }},
        {"selected", [](QAccessibleInterface *i) { i->textInterface()->setSelection(0, 1, 3); }},
        {"selection added", [](QAccessibleInterface *i) { i->textInterface()->addSelection(0, 2); }},
        {"selection removed", [](QAccessibleInterface *i) { i->textInterface()->removeSelection(0); }},
        {"cursor moved", [](QAccessibleInterface *i) { i->textInterface()->setCursorPosition(1); }},
        {"scrolled to", [](QAccessibleInterface *i) { i->textInterface()->scrollToSubstring(2, 3); }},
        // A field with a validator refuses what it would refuse typed.
        {"refused by the validator",
         [](QAccessibleInterface *i) {
             auto *e = static_cast<QLineEdit *>(i->object());
             e->setValidator(new QIntValidator(0, 999, e));
             i->setText(QAccessible::Value, QStringLiteral("12"));
             i->setText(QAccessible::Value, QStringLiteral("abc"));
         }},
    };
    for (const Edit &c : edits) {
        SCOPED_TRACE(c.what);
        c.edit(Iface(f.ours));
        c.edit(Iface(f.qts));
        EXPECT_EQ(f.ours->text(), f.qts->text());
        EXPECT_EQ(f.ours->selectionStart(), f.qts->selectionStart());
        EXPECT_EQ(f.ours->selectedText(), f.qts->selectedText());
        EXPECT_EQ(f.ours->cursorPosition(), f.qts->cursorPosition());
    }
}

// A field tells where its cursor stands the first time it moves. Tab selects
// an empty field's text, which moves nothing, so a field told nothing yet
// would tell its caret there just before its focus: a screen reader takes
// the caret move for the focus and says nothing of the focus. The first Tab
// into an empty field tells no caret before its focus, as every later one.
TEST(TextFieldAccessible, TheFirstTabIntoAnEmptyFieldTellsItsFocusFirst)
{
    QWidget window;
    window.resize(300, 100);
    QLineEdit *day = controls::field(&window, 10, 10, 60, 22);
    QLineEdit *month = controls::field(&window, 10, 40, 60, 22);
    QLineEdit *amount = controls::field(&window, 10, 70, 60, 22);
    window.show();
    QApplication::setActiveWindow(&window);
    day->setFocus(Qt::TabFocusReason);
    Settle();
    ToldToReader told;
    for (int round = 0; round < 2; ++round)
        for (QLineEdit *field : {month, amount, day}) {
            SCOPED_TRACE(round);
            ToldToReader::clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), field);
            QList<QAccessible::Event> about;
            for (const ToldToReader::Event &e : ToldToReader::events())
                if (e.object == field)
                    about << e.type;
            const qsizetype focus = about.indexOf(QAccessible::Focus);
            ASSERT_GE(focus, 0);
            EXPECT_FALSE(about.first(focus).contains(QAccessible::TextCaretMoved));
        }
}

// A reader asks for the word at the cursor, which after typing stands at the
// end of the text. Qt's own field never answers that, nor the word at the
// start of a negative figure, nor the sentence at the end: the program would
// hang under the user's hands. Run in a child, which is killed when it does
// not end.
TEST(TextFieldAccessible, DISABLED_EveryPieceOfTheTextIsAnswered)
{
    QWidget window;
    QLineEdit *field = controls::field(&window, 10, 10, 150, 22);
    window.show();
    QAccessibleTextInterface *text = Iface(field)->textInterface();
    for (const QString &typed : {QStringLiteral("10"), QStringLiteral("56.90"), QStringLiteral("-1,272.51"),
                                 QStringLiteral("Pak & Save"), QStringLiteral("Pak & Save "), QStringLiteral("a. b."),
                                 QStringLiteral("x")}) {
        SCOPED_TRACE(typed.toStdString());
        field->setText(typed);
        const int end = int(typed.size());
        for (QAccessible::TextBoundaryType b :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::ParagraphBoundary, QAccessible::LineBoundary})
            for (int offset = 0; offset <= end; ++offset) {
                SCOPED_TRACE(offset);
                int start = 0, stop = 0;
                text->textBeforeOffset(offset, b, &start, &stop);
                text->textAfterOffset(offset, b, &start, &stop);
                const QString piece = text->textAtOffset(offset, b, &start, &stop);
                // A piece of the text that holds the offset (at the end, one
                // that ends there, or none).
                if (start == -1 && stop == -1) {
                    EXPECT_TRUE(piece.isEmpty());
                    continue;
                }
                EXPECT_LE(0, start);
                EXPECT_LE(start, offset);
                EXPECT_LE(offset, stop);
                EXPECT_LE(stop, end);
                EXPECT_EQ(piece.toStdString(), typed.mid(start, stop - start).toStdString());
            }
    }
}

TEST(TextFieldAccessible, EveryWordAndSentenceAReaderAsksForIsAnswered)
{
    EXPECT_TRUE(ChildTestPassed(RunChildTest(QStringLiteral("TextFieldAccessible.DISABLED_EveryPieceOfTheTextIsAnswered"))));
}

// The program's field restates Qt's own line edit object only because Qt's
// says its text runs have no length (AccessibleTextField.h). This holds as
// long as that is so: the day Qt's own field answers a run over its text,
// it fails, and says the copy can go. Qt's object can loop, so it is asked
// in a child.
TEST(TextFieldAccessible, DISABLED_QtsOwnFieldAnswersARunOfNoLength)
{
    QWidget window;
    auto *qts = new QLineEdit(QStringLiteral("10"), &window);
    window.show();
    Settle();
    QAccessibleInterface *iface = Iface(qts);
    ASSERT_NE(iface, nullptr);
    ASSERT_EQ(accessible::TextFieldFor(qts), nullptr) << "not Qt's own field";
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(RunAt(text, 1), QStringLiteral("1-1"))
        << "Qt's own field now answers a run of its text: the restated field of "
           "src/screenreader/AccessibleTextField.h can go, once Qt's search for the pieces of a text ends too";
}

TEST(TextFieldAccessible, QtsOwnFieldStillAnswersRunsOfNoLength)
{
    EXPECT_TRUE(ChildTestPassed(RunChildTest(QStringLiteral("TextFieldAccessible.DISABLED_QtsOwnFieldAnswersARunOfNoLength"))));
}
