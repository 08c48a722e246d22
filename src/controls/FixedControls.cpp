#include "controls/FixedControls.h"

#include "controls/Fonts.h"
#include "controls/PopupMenu.h"
#include "controls/ScreenReaderTellers.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>

#include <algorithm>

namespace controls {

QLabel *label(QWidget *parent, const QString &text, int left, int top, int width, int height)
{
    auto *lab = new QLabel(text, parent);
    lab->setGeometry(left, top, width, height);
    return lab;
}

QLabel *heading(QWidget *parent, const QString &text, int left, int top, int width, int height)
{
    QLabel *lab = label(parent, text, left, top, width, height);
    QFont f(SerifFamily());
    f.setBold(true);
    f.setUnderline(true);
    lab->setFont(f);
    return lab;
}

QLabel *noteBelow(QWidget *window, QWidget *above, const QString &text)
{
    constexpr int gap = 6;
    constexpr int margin = 16;
    const int left = above->x();
    const int width = std::max(above->width(), window->width() - left - margin);
    const int top = above->geometry().bottom() + 1 + gap;

    auto *note = new QLabel(text, window);
    note->setObjectName(QStringLiteral("Note"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setFont(above->font());
    note->setPalette(above->palette());
    note->setStyleSheet(above->styleSheet());
    const int height = note->heightForWidth(width);
    const int shift = height + gap;
    for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child != note && child != above && child->y() > above->geometry().bottom())
            child->move(child->x(), child->y() + shift);
    note->setGeometry(left, top, width, height);

    const int grown = window->height() + shift;
    if (window->minimumHeight() == window->maximumHeight())
        window->setFixedHeight(grown);
    else
        window->resize(window->width(), grown);
    return note;
}

QFrame *line(QWidget *parent, int x1, int y, int x2)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Plain);
    f->setLineWidth(2);
    f->setGeometry(x1, y - 1, x2 - x1, 2);
    return f;
}

namespace {

// Runs `change` of the field's selection without the caret and selection
// events a screen reader would hear of it.
template <typename Change>
void quietly(QLineEdit *field, Change change)
{
    // The field's text control (a child of Qt's own) sends those events.
    QObject *control = nullptr;
    for (QObject *child : field->children())
        if (child->inherits("QWidgetLineControl"))
            control = child;
    const QSignalBlocker blocked(control);
    change();
    field->update();
}

// Tab into a field selects its text, and leaving it lets the selection go:
// both told to a screen reader before the focus moves, which it hears as
// "unselected" and the text "selected" said apart from any field, and then
// the field again with its label. The focus alone says the field, its text
// and that the text is selected, once.
class QuietFocusSelection : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
            // Qt's own field selects its text on these, where it holds no
            // selection already: selected here first, it leaves it be.
            if ((why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::ShortcutFocusReason)
                && field->inputMask().isEmpty() && !field->hasSelectedText())
                SelectAllQuietly(field);
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                quietly(field, [field] { field->deselect(); });
        }
        return false;
    }
};

}   // namespace

void SelectAllQuietly(QLineEdit *field)
{
    quietly(field, [field] { field->selectAll(); });
}

QLineEdit *field(QWidget *parent, int left, int top, int width, int height)
{
    // Marked before it has a parent, so that its accessible object is the
    // program's from the start.
    auto *e = new QLineEdit;
    TellHeardWhole(e);
    e->installEventFilter(new QuietFocusSelection(e));
    e->setParent(parent);
    e->setGeometry(left, top, width, height);
    return e;
}

QCheckBox *check(QWidget *parent, const QString &text, int left, int top, int width, int height,
                 const QString &tip)
{
    auto *c = new QCheckBox(text, parent);
    c->setGeometry(left, top, width, height);
    if (!tip.isEmpty())
        c->setToolTip(tip);
    return c;
}

PopupMenu *popup(QWidget *parent, int left, int top, int width, int height)
{
    auto *menu = new PopupMenu(parent);
    menu->setGeometry(left, top, width, height);
    // A popup of a form holds a value of what is being entered: the wheel
    // changes it only once the user has given it the keys.
    menu->setWheelNeedsKeys(true);
    return menu;
}

namespace {

bool isReturn(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

// Return on a button that has the keys presses that button, whatever the
// window's default one is: the answer the focus ring shows is the one that
// happens. A dialog's auto-default does this only for a dialog, and a
// window's own Return (the main window's New) is a shortcut that would take
// the key first; the button claims it before any shortcut sees it.
class ReturnPressesFocused : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return false;
        auto *b = qobject_cast<QPushButton *>(watched);
        if (!b || !isReturn(static_cast<QKeyEvent *>(event)))
            return false;
        event->accept();
        if (type == QEvent::KeyPress && b->isEnabled())
            b->click();
        return type == QEvent::KeyPress;
    }
};

}   // namespace

QPushButton *button(QWidget *parent, const QString &caption, int left, int top, int width, int height)
{
    auto *b = new QPushButton(caption, parent);
    b->setGeometry(left, top, width, height);
    // Return on the focused button is the filter's. Qt's auto-default would
    // make a dialog's first button its default as it shows, where the window
    // names none (Return in a field then pressing Print), and the last button
    // Tab crossed the default after it.
    b->setAutoDefault(false);
    b->installEventFilter(new ReturnPressesFocused(b));
    return b;
}

void cancelKey(QPushButton *cancel)
{
    auto *key = new QShortcut(QKeySequence(Qt::Key_Escape), cancel->window());
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, cancel, [cancel] {
        if (cancel->isVisible() && cancel->isEnabled())
            cancel->click();
    });
}

void keyboardOrder(const QList<QWidget *> &order)
{
    // A control the keys do not reach yet (a value still empty) takes its
    // place all the same, for when they do: Qt orders only controls that
    // take the focus.
    QList<QWidget *> lifted;
    for (QWidget *w : order)
        if (w->focusPolicy() == Qt::NoFocus) {
            w->setFocusPolicy(Qt::ClickFocus);
            lifted << w;
        }
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    for (QWidget *w : lifted)
        w->setFocusPolicy(Qt::NoFocus);
}

}   // namespace controls
