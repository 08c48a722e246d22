#include "mainwindow/TextField.h"

#include "controls/FixedControls.h"
#include "core/KeptText.h"
#include "core/TextLimit.h"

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

}   // namespace

QLineEdit *textField(QWidget *parent, int left, int top, int width, int height)
{
    QLineEdit *f = field(parent, left, top, width, height);
    f->setMaxLength(kMaxTextLength);
    f->setValidator(new KeptTextValidator(f));
    return f;
}

}   // namespace controls
