#include "controls/ModalKeys.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Whether `modal` holds `window` back, as Qt decides where keys may go: a
// window-modal one its parent windows, an application-modal one every
// window but those it has opened itself.
bool holdsBack(const QWidget *modal, const QWidget *window)
{
    if (modal == window || modal->isAncestorOf(window))
        return false;
    for (const QWidget *p = modal->parentWidget(); p; p = p->parentWidget())
        if (p->window() == window)
            return true;
    for (const QWidget *p = window->parentWidget(); p; p = p->parentWidget())
        if (p->window() == modal)
            return false;
    return modal->windowModality() == Qt::ApplicationModal;
}

class ModalKeys final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowActivate)
            return false;
        auto *window = qobject_cast<QWidget *>(watched);
        QWidget *modal = QApplication::activeModalWidget();
        if (!window || !window->isWindow() || !modal || !modal->isVisible() || !holdsBack(modal, window))
            return false;
        // After the activation has settled: asked for within it, the window
        // system may hand it back to the window it is taking it from.
        QTimer::singleShot(0, modal, [modal = QPointer<QWidget>(modal)] {
            if (modal && modal->isVisible() && QApplication::activeModalWidget() == modal
                && QApplication::activeWindow() != modal)
                modal->activateWindow();
        });
        return false;
    }
};

}   // namespace

void InstallModalKeys()
{
    static ModalKeys *keys = nullptr;
    if (keys || !qApp)
        return;
    keys = new ModalKeys(qApp);
    qApp->installEventFilter(keys);
}
