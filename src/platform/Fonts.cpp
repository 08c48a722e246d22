/*
 * Picks the program's sans and serif families from those installed, and shrinks a caption (a
 * one-line plain label, or a push button, check box or radio button with text) one pixel at a time
 * until its text fits before the next control on its row. InstallProgramFonts sets the application
 * font where the platform's face is no sans, then installs a filter that fits every caption of a
 * window as it is shown, and again after the event loop settles when a shown window shows or hides
 * a control. Each caption keeps its first font as a property, so each fit starts from it and a
 * caption given more room grows back.
 */
#include "platform/Fonts.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

namespace {

// Between a caption's last letter and the control beside it.
constexpr int kGap = 4;
// A text still too wide at 7 pixels is left at that size, wider than its room.
constexpr int kSmallestPixels = 7;
// The property under which a caption keeps the font it had before any fitting.
const char *const kOwnFont = "coinharborCaptionFont";

// The first installed proportional family whose name holds `containing` and not `without`, case
// aside; empty when none does.
QString anyFamily(const QString &containing, const QString &without)
{
    for (const QString &f : QFontDatabase::families())
        if (f.contains(containing, Qt::CaseInsensitive) && !f.contains(without, Qt::CaseInsensitive)
            && !QFontDatabase::isFixedPitch(f))
            return f;
    return QString();
}

// Parents checked include an item view's child (its viewport), so an editor inside a view is never
// fitted.
bool isCaption(QWidget *c)
{
    QWidget *p = c->parentWidget();
    // Parts of composite controls are the control's own business.
    if (!p || qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p)
        || qobject_cast<QAbstractItemView *>(p)
        || (p->parentWidget() && qobject_cast<QAbstractItemView *>(p->parentWidget())))
        return false;
    if (auto *l = qobject_cast<QLabel *>(c))
        return l->pixmap().isNull() && !l->text().isEmpty() && !l->wordWrap()
            && !Qt::mightBeRichText(l->text());
    if (qobject_cast<QPushButton *>(c) || qobject_cast<QCheckBox *>(c) || qobject_cast<QRadioButton *>(c))
        return !static_cast<QAbstractButton *>(c)->text().isEmpty();
    return false;
}

// Called on captions only, so a widget that is no label is a button; '&' marks of shortcuts are
// dropped, so "&Save" is measured as "Save".
QString shownText(QWidget *c)
{
    if (auto *l = qobject_cast<QLabel *>(c))
        return l->text();
    return QString(static_cast<QAbstractButton *>(c)->text()).remove(u'&');
}

// The widest line decides: "Date\nof entry" needs the width of "of entry".
int widest(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(u'\n'))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

// Where the caption's text starts, in its parent, and the box it has there.
QRect textBox(QWidget *c)
{
    if (auto *l = qobject_cast<QLabel *>(c)) {
        const QRect r = l->contentsRect().adjusted(l->margin(), 0, -l->margin(), 0);
        return r.translated(l->pos());
    }
    if (qobject_cast<QCheckBox *>(c) || qobject_cast<QRadioButton *>(c)) {
        auto *b = static_cast<QAbstractButton *>(c);
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = shownText(b);
        const bool check = qobject_cast<QCheckBox *>(b) != nullptr;
        return b->style()
            ->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b)
            .translated(b->pos());
    }
    return c->geometry().adjusted(4, 0, -4, 0);
}

// A push button's room is its own width; a label aligned left, or a check or radio box, may run
// into a control to its right.
bool textRunsRight(QWidget *c)
{
    if (auto *l = qobject_cast<QLabel *>(c))
        return !(l->alignment() & (Qt::AlignRight | Qt::AlignHCenter));
    return !qobject_cast<QPushButton *>(c);
}

}   // namespace

// Returns the name as wanted, not the installed one with its foundry; `fallback` when none of
// `wanted` is installed.
QString FirstFamily(const QStringList &wanted, const QString &fallback)
{
    // Families may carry their foundry ("Nimbus Roman [urw]").
    const QStringList have = QFontDatabase::families();
    for (const QString &w : wanted)
        for (const QString &h : have)
            if (h.compare(w, Qt::CaseInsensitive) == 0
                || h.startsWith(w + QStringLiteral(" ["), Qt::CaseInsensitive))
                return w;
    return fallback;
}

QString SansFamily()
{
    // Chosen once per run: a preferred family first, else the first installed sans that is not a
    // monospace, else the system's general font.
    static const QString family = [] {
        QString any = anyFamily(QStringLiteral("Sans"), QStringLiteral("Mono"));
        if (any.isEmpty())
            any = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        return FirstFamily({QStringLiteral("Lucida Grande"), QStringLiteral("Helvetica"),
                            QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                            QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")},
                           any);
    }();
    return family;
}

QString SerifFamily()
{
    static const QString family = [] {
        QString any = anyFamily(QStringLiteral("Serif"), QStringLiteral("Sans"));
        if (any.isEmpty())
            any = SansFamily();
        return FirstFamily({QStringLiteral("Times"), QStringLiteral("Times New Roman"),
                            QStringLiteral("Nimbus Roman"), QStringLiteral("Liberation Serif"),
                            QStringLiteral("DejaVu Serif")},
                           any);
    }();
    return family;
}

// A font given in points is measured at its resolved pixel size, then stepped down: 13 px too wide
// and 12 fitting gives 12.
QFont FontToFit(const QFont &font, const QString &text, int room)
{
    if (widest(QFontMetrics(font), text) <= room)
        return font;
    QFont f = font;
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    while (size > kSmallestPixels) {
        f.setPixelSize(--size);
        if (widest(QFontMetrics(f), text) <= room)
            break;
    }
    return f;
}

// -1 for anything that is no caption. Example: a text box starting at 10 and 200 wide, with a
// visible sibling starting at 120 on its row, has 120 - 4 - 10 = 106 pixels.
int CaptionRoom(QWidget *c)
{
    if (!isCaption(c))
        return -1;
    const QRect box = textBox(c);
    int room = box.width();
    if (!textRunsRight(c))
        return room;
    // The nearest control to the right on the caption's row.
    const QRect row = c->geometry();
    for (QObject *o : c->parentWidget()->children()) {
        auto *s = qobject_cast<QWidget *>(o);
        if (!s || s == c || s->isWindow() || s->isHidden())
            continue;
        const QRect g = s->geometry();
        // Siblings starting at or left of the text, or lying wholly above or below the caption, do
        // not bound it.
        if (g.left() <= box.left() || g.top() >= row.bottom() || g.bottom() <= row.top())
            continue;
        room = qMin(room, g.left() - kGap - box.left());
    }
    return qMax(room, 0);
}

// The width the caption's text takes in its present font; 0 for anything else.
int CaptionNeed(QWidget *c)
{
    return isCaption(c) ? widest(c->fontMetrics(), shownText(c)) : 0;
}

// Nested captions are fitted too; setFont is called only when the fitted font differs from the
// present one.
void FitCaptions(QWidget *window)
{
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (!isCaption(c))
            continue;
        QVariant own = c->property(kOwnFont);
        if (!own.isValid()) {
            own = QVariant::fromValue(c->font());
            c->setProperty(kOwnFont, own);
        }
        const QFont fitted = FontToFit(own.value<QFont>(), shownText(c), CaptionRoom(c));
        if (fitted != c->font())
            c->setFont(fitted);
    }
}

namespace {

// Never takes an event away; it only fits the windows the events tell of.
class CaptionFitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (e->type() == QEvent::Show && w->isWindow()) {
            FitCaptions(w);
        } else if ((e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) && !w->isWindow()
                   && w->window()->isVisible()) {
            // A shown window that shows or hides controls (a sheet going to
            // split mode) has other rows: fitted again once it has settled.
            QPointer<QWidget> window = w->window();
            // Each window waits at most once per turn of the event loop, however many of its
            // controls change; a window deleted before its timer runs is skipped through the
            // QPointer.
            if (!m_pending.contains(window)) {
                m_pending << window;
                QTimer::singleShot(0, this, [this, window] {
                    m_pending.removeAll(window);
                    if (window)
                        FitCaptions(window);
                });
            }
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> m_pending;
};

}   // namespace

void InstallProgramFonts(QApplication &app)
{
    // The platform's own face stays where it is a sans; where the machine's
    // matching rules fall back to a serif or a symbol face, the sans the
    // program chose takes its place.
    QFont f = QApplication::font();
    const QString shown = QFontInfo(f).family();
    // A face counts as a sans when its resolved family holds "Sans" and not "Mono", or is the sans
    // chosen.
    const bool sans = (shown.contains(QStringLiteral("Sans"), Qt::CaseInsensitive)
                       && !shown.contains(QStringLiteral("Mono"), Qt::CaseInsensitive))
        || shown == SansFamily();
    if (!sans) {
        f.setFamily(SansFamily());
        QApplication::setFont(f);
    }
    // The filter is the application's child; a window already shown is fitted only once it shows
    // or hides a control.
    app.installEventFilter(new CaptionFitter(&app));
}
