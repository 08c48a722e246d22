#include "controls/Title.h"

#include <QWidget>

namespace {
const QLatin1String kPlaceholder("[*]");
const QLatin1String kEscapedPlaceholder("[*][*]");
}   // namespace

void SetTitle(QWidget *window, const QString &title)
{
    if (!window)
        return;
    // Qt shows "[*][*]" as a literal "[*]"; a file name may well contain one.
    QString text = title;
    text.replace(kPlaceholder, kEscapedPlaceholder);
    window->setWindowTitle(text + kPlaceholder);
}

QString TitleText(const QWidget *window)
{
    if (!window)
        return {};
    QString text = window->windowTitle();
    if (text.endsWith(kPlaceholder))
        text.chop(kPlaceholder.size());
    text.replace(kEscapedPlaceholder, kPlaceholder);
    return text;
}
