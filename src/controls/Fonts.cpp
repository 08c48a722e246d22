#include "controls/Fonts.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTimer>

namespace {

// Between a caption's last letter and the control beside it.
constexpr int kGap = 4;
constexpr int kSmallestPixels = 7;
const char *const kOwnFont = "coinharborCaptionFont";

QString anyFamily(const QString &containing, const QString &without)
{
    for (const QString &f : QFontDatabase::families())
        if (f.contains(containing, Qt::CaseInsensitive) && !f.contains(without, Qt::CaseInsensitive)
            && !QFontDatabase::isFixedPitch(f))
            return f;
    return QString();
}

// Parts of composite controls are the control's own business, and what a
// scroll area holds has the room it scrolls.
bool partOfAControl(QWidget *c)
{
    QWidget *p = c->parentWidget();
    return !p || qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p)
        || qobject_cast<QAbstractItemView *>(p)
        || (p->parentWidget() && qobject_cast<QAbstractScrollArea *>(p->parentWidget()));
}

// A text that wraps in its fixed box; one a layout places gets the room it
// needs from the layout.
bool isWrappedText(QWidget *c)
{
    auto *l = qobject_cast<QLabel *>(c);
    if (!l || !l->wordWrap() || partOfAControl(c) || l->parentWidget()->layout() || !l->pixmap().isNull()
        || l->text().isEmpty())
        return false;
    return l->textFormat() == Qt::PlainText || (l->textFormat() == Qt::AutoText && !Qt::mightBeRichText(l->text()));
}

bool isCaption(QWidget *c)
{
    if (partOfAControl(c))
        return false;
    if (auto *l = qobject_cast<QLabel *>(c))
        return l->pixmap().isNull() && !l->text().isEmpty() && !l->wordWrap()
            && !Qt::mightBeRichText(l->text());
    if (qobject_cast<QPushButton *>(c) || qobject_cast<QCheckBox *>(c) || qobject_cast<QRadioButton *>(c))
        return !static_cast<QAbstractButton *>(c)->text().isEmpty();
    return false;
}

QString shownText(QWidget *c)
{
    if (auto *l = qobject_cast<QLabel *>(c))
        return l->text();
    return QString(static_cast<QAbstractButton *>(c)->text()).remove(u'&');
}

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

bool textRunsRight(QWidget *c)
{
    if (auto *l = qobject_cast<QLabel *>(c))
        return !(l->alignment() & (Qt::AlignRight | Qt::AlignHCenter));
    return !qobject_cast<QPushButton *>(c);
}

}   // namespace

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

QFont FontToFit(const QFont &font, const std::function<bool(const QFont &)> &fits)
{
    if (fits(font))
        return font;
    QFont f = font;
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    while (size > kSmallestPixels) {
        f.setPixelSize(--size);
        if (fits(f))
            break;
    }
    return f;
}

QFont FontToFit(const QFont &font, const QString &text, int room)
{
    return FontToFit(font, [&](const QFont &f) { return widest(QFontMetrics(f), text) <= room; });
}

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
        if (g.left() <= box.left() || g.top() >= row.bottom() || g.bottom() <= row.top())
            continue;
        room = qMin(room, g.left() - kGap - box.left());
    }
    return qMax(room, 0);
}

int CaptionNeed(QWidget *c)
{
    return isCaption(c) ? widest(c->fontMetrics(), shownText(c)) : 0;
}

namespace {

// Whether the ink of text, its lines set in a box `height` pixels high as
// the controls set them (centred, or at the top or bottom), stays inside.
// The line boxes may run past the box (some faces' are tall): only cut
// letters count.
bool inkFits(const QFont &font, const QString &text, int height, Qt::Alignment align)
{
    const QFontMetrics fm(font);
    const QFontMetricsF exact(font);
    const QStringList lines = text.split(u'\n');
    const int below = fm.lineSpacing() * int(lines.size() - 1);
    qreal top = (height - (exact.height() + below)) / 2;
    if (align & Qt::AlignTop)
        top = 0;
    else if (align & Qt::AlignBottom)
        top = height - (exact.height() + below);
    // Letters are drawn on whole pixels.
    const int baseline = qRound(top + exact.ascent());
    const int first = lines.first().isEmpty() ? 0 : fm.tightBoundingRect(lines.first()).top();
    const int last = lines.last().isEmpty() ? 0 : fm.tightBoundingRect(lines.last()).bottom();
    return baseline + first >= 0 && baseline + below + last < height;
}

// The height the caption's text may take: a push button's inside its frame
// lines, the contents of a label, check box or radio button.
int heightRoom(QWidget *c)
{
    if (auto *l = qobject_cast<QLabel *>(c))
        return l->contentsRect().height() - 2 * l->margin();
    if (qobject_cast<QPushButton *>(c))
        return c->height() - 2;
    return textBox(c).height();
}

// The field a popup draws its row in, and clips it to, in font f.
QRect popupField(QComboBox *p, const QFont &f)
{
    QStyleOptionComboBox opt;
    opt.initFrom(p);
    opt.fontMetrics = QFontMetrics(f);
    opt.editable = p->isEditable();
    opt.frame = p->hasFrame();
    opt.currentText = p->currentText();
    return p->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, p);
}

// A group box's title in font f.
QRect titleBox(QGroupBox *g, const QFont &f)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.fontMetrics = QFontMetrics(f);
    opt.text = g->title();
    opt.textAlignment = g->alignment();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
}

// Where what a group box holds begins.
int firstRowOf(QGroupBox *g)
{
    int top = g->height();
    for (QWidget *c : g->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!c->isWindow() && !c->isHidden())
            top = qMin(top, c->y());
    return top;
}

bool fitsBox(QWidget *c)
{
    // A group box with a layout makes room for its title itself.
    if (auto *g = qobject_cast<QGroupBox *>(c))
        return !g->layout() && !partOfAControl(c);
    if (qobject_cast<QComboBox *>(c))
        return !partOfAControl(c);
    return isCaption(c) || isWrappedText(c);
}

// Whether the control shows its whole text, in font f, within its fixed box.
// A popup shows its chosen row; a group box's title stays clear of what the
// box holds.
bool showsWhole(QWidget *c, const QFont &f)
{
    const QFontMetrics fm(f);
    if (auto *p = qobject_cast<QComboBox *>(c)) {
        const QRect field = popupField(p, f);
        return fm.horizontalAdvance(p->currentText()) <= field.width()
            && inkFits(f, p->currentText(), field.height(), Qt::AlignVCenter);
    }
    if (auto *g = qobject_cast<QGroupBox *>(c)) {
        const QRect title = titleBox(g, f);
        return g->title().isEmpty() || (title.bottom() < firstRowOf(g) && title.right() < g->width());
    }
    const QString text = shownText(c);
    const auto *l = qobject_cast<QLabel *>(c);
    if (l && l->wordWrap()) {
        const int m = l->margin();
        const QRect box = l->contentsRect().adjusted(m, m, -m, -m);
        const int flags = int(l->alignment()) | Qt::TextWordWrap;
        return fm.boundingRect(QRect(0, 0, box.width(), 100000), flags, text).height() <= box.height();
    }
    return widest(fm, text) <= CaptionRoom(c)
        && inkFits(f, text, heightRoom(c), l ? l->alignment() : Qt::AlignVCenter);
}

}   // namespace

void FitCaptions(QWidget *window)
{
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (!fitsBox(c))
            continue;
        QVariant own = c->property(kOwnFont);
        if (!own.isValid()) {
            own = QVariant::fromValue(c->font());
            c->setProperty(kOwnFont, own);
        }
        const QFont fitted = FontToFit(own.value<QFont>(), [c](const QFont &f) { return showsWhole(c, f); });
        if (fitted == c->font())
            continue;
        // A group box's font is its title's alone: what it holds keeps its own.
        if (qobject_cast<QGroupBox *>(c))
            for (QWidget *inside : c->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (!inside->testAttribute(Qt::WA_SetFont))
                    inside->setFont(inside->font());
        c->setFont(fitted);
    }
}

namespace {

// Qt's ready-made dialogs, and the windows they open (the printer's
// properties), lay out their own captions in boxes their layouts size for
// their font: fitting would draw some of them smaller than the rest ("Output
// file:" beside "Name:"). They keep their font; the program's own windows,
// with the design's fixed boxes, are the ones fitted.
bool OfQtsOwnDialog(const QWidget *window)
{
    static const char *const kDialogs[] = {"QFileDialog",   "QAbstractPrintDialog", "QPageSetupDialog",
                                           "QPrintPreviewDialog", "QMessageBox", "QInputDialog",
                                           "QColorDialog",  "QFontDialog",   "QProgressDialog",
                                           "QErrorMessage", "QWizard"};
    for (const QWidget *w = window; w; w = w->parentWidget())
        for (const char *dialog : kDialogs)
            if (w->inherits(dialog))
                return true;
    return false;
}

class CaptionFitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if ((e->type() == QEvent::Show || e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            && OfQtsOwnDialog(w->window()))
            return false;
        if (e->type() == QEvent::Show && w->isWindow()) {
            FitCaptions(w);
        } else if ((e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) && !w->isWindow()
                   && w->window()->isVisible()) {
            // A shown window that shows or hides controls (a sheet going to
            // split mode) has other rows: fitted again once it has settled.
            QPointer<QWidget> window = w->window();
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
    const bool sans = (shown.contains(QStringLiteral("Sans"), Qt::CaseInsensitive)
                       && !shown.contains(QStringLiteral("Mono"), Qt::CaseInsensitive))
        || shown == SansFamily();
    if (!sans) {
        f.setFamily(SansFamily());
        QApplication::setFont(f);
    }
    app.installEventFilter(new CaptionFitter(&app));
}
