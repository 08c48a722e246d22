#include "mainwindow/TextField.h"

#include "core/TextLimit.h"
#include "platform/FixedControls.h"

#include <QLineEdit>

namespace controls {

QLineEdit *textField(QWidget *parent, int left, int top, int width, int height)
{
    QLineEdit *f = field(parent, left, top, width, height);
    f->setMaxLength(kMaxTextLength);
    return f;
}

}   // namespace controls
