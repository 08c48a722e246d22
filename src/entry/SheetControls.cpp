#include "entry/SheetControls.h"

#include "platform/Fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace sheet {

QLabel *label(QWidget *parent, const QString &text, int l, int t, int w, int h)
{
    auto *lab = new QLabel(text, parent);
    lab->setGeometry(l, t, w, h);
    return lab;
}

QLabel *heading(QWidget *parent, const QString &text, int l, int t, int w, int h)
{
    QLabel *lab = label(parent, text, l, t, w, h);
    QFont f(SerifFamily());
    f.setBold(true);
    f.setUnderline(true);
    lab->setFont(f);
    return lab;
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

QLineEdit *field(QWidget *parent, int l, int t, int w, int h)
{
    auto *e = new QLineEdit(parent);
    e->setGeometry(l, t, w, h);
    return e;
}

QCheckBox *check(QWidget *parent, const QString &text, int l, int t, int w, int h,
                 const QString &tip)
{
    auto *c = new QCheckBox(text, parent);
    c->setGeometry(l, t, w, h);
    if (!tip.isEmpty())
        c->setToolTip(tip);
    return c;
}

QGroupBox *typeBox(QWidget *parent, int l, int t, QRadioButton **e, QRadioButton **i,
                   QRadioButton **x, int buttonLeft, int buttonTop)
{
    auto *box = new QGroupBox(QStringLiteral("Type:"), parent);
    box->setGeometry(l, t, 100, 105);
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    const char *names[] = {"Expense", "Income", "Transfer"};
    QRadioButton **out[] = {e, i, x};
    for (int k = 0; k < 3; ++k) {
        auto *r = new QRadioButton(QString::fromLatin1(names[k]), box);
        r->setGeometry(buttonLeft - l, buttonTop - t + 25 * k, 72, 20);
        r->setEnabled(false);
        group->addButton(r);
        *out[k] = r;
    }
    (*e)->setChecked(true);
    return box;
}

QString OkTip()
{
    return QStringLiteral("Purely for use when checking bank statements.");
}

} // namespace sheet
