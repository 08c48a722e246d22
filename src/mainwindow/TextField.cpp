#include "mainwindow/TextField.h"

#include "controls/FixedControls.h"
#include "core/KeptText.h"
#include "core/TextLimit.h"
#include "core/TypedAmount.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace controls {

namespace {

// Leaves out, as they come in (typed, pasted, dropped or set), the characters
// a record cannot keep (core/KeptText.h): the field shows what Save keeps. The
// cursor stays after what was put in.
class KeptTextValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        qsizetype dropped = 0;
        QString kept = xmlSafe(input, &dropped);
        if (dropped > 0) {
            pos = int(xmlSafe(input.left(pos)).size());
            input = std::move(kept);
        }
        return Acceptable;
    }
};

// The keypad's decimal key, whatever the layout puts on it, types the
// decimal symbol the amount is read with. The key comes with the keypad
// modifier and a "." or a "," (a German layout's keypad comma, a US one's
// point); it goes on as that symbol's key, so the field takes it as any key
// it is given (undo, the input method, a screen reader's echo).
class KeypadDecimalKey : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        if (!key->modifiers().testFlag(Qt::KeypadModifier)
            || (typed != QLatin1String(".") && typed != QLatin1String(",")))
            return false;
        const QString decimal = TypedDecimalSymbol();
        if (typed == decimal)
            return false;
        const int code = decimal == QLatin1String(",") ? Qt::Key_Comma
            : decimal == QLatin1String(".")            ? Qt::Key_Period
                                                       : Qt::Key_unknown;
        QKeyEvent replaced(key->type(), code, key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                           key->nativeModifiers(), decimal, key->isAutoRepeat(), key->count(), key->device());
        QCoreApplication::sendEvent(watched, &replaced);
        event->setAccepted(replaced.isAccepted());
        return true;
    }
};

}   // namespace

QLineEdit *amountField(QWidget *parent, int left, int top, int width, int height)
{
    QLineEdit *f = field(parent, left, top, width, height);
    f->installEventFilter(new KeypadDecimalKey(f));
    return f;
}

QLineEdit *textField(QWidget *parent, int left, int top, int width, int height)
{
    QLineEdit *f = field(parent, left, top, width, height);
    f->setMaxLength(kMaxTextLength);
    f->setValidator(new KeptTextValidator(f));
    return f;
}

}   // namespace controls
