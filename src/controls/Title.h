#pragma once
// Every window title goes through SetTitle, which keeps Qt's "[*]" placeholder
// at the end so that setWindowModified() always shows the modified mark.

#include <QString>

class QWidget;

// Sets the title, escaping any "[*]" in the text so it shows as typed.
void SetTitle(QWidget *window, const QString &title);

// The title as given to SetTitle: no placeholder, no escaping.
QString TitleText(const QWidget *window);
