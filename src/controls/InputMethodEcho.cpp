/*
 * Swallows an input method's repeated commit across the whole program. One application-wide filter
 * sees key presses and input method events, remembers where a composition runs and the commit that
 * ended it, and consumes a later equal commit if no key or composition came between.
 */
#include "controls/InputMethodEcho.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QPointer>

namespace {

class InputMethodEchoFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // A key the input method passed on: what it commits next is new.
            m_ended.clear();
            return false;
        case QEvent::InputMethod:
            return inputMethod(watched, static_cast<QInputMethodEvent *>(event));
        default:
            return false;
        }
    }

private:
    bool inputMethod(QObject *watched, QInputMethodEvent *event)
    {
        const QString commit = event->commitString();
        const bool composing = !event->preeditString().isEmpty();
        // True only if the composition under way was in this same object; the QPointer becomes
        // null if that object is deleted.
        const bool wasComposing = m_composingIn && m_composingIn == watched;
        m_composingIn = composing ? watched : nullptr;
        if (composing) {
            m_ended.clear();
            return false;
        }
        if (commit.isEmpty())
            return false;
        if (wasComposing) {
            m_ended = commit;
            return false;
        }
        // E.g. "물" ends a composition, then "물" comes again uncomposed: it is swallowed, and
        // cleared so a third one passes.
        if (!m_ended.isEmpty() && commit == m_ended) {
            m_ended.clear();
            event->accept();
            return true;
        }
        m_ended.clear();
        return false;
    }

    // Where a composition is in progress; the text that ended the last one.
    QPointer<QObject> m_composingIn;
    QString m_ended;
};

}   // namespace

void InstallInputMethodEchoGuard()
{
    // A second call, or one before the application exists, installs nothing.
    static InputMethodEchoFilter *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new InputMethodEchoFilter(qApp);
    qApp->installEventFilter(filter);
}
