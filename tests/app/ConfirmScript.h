#pragma once
// A dialog script for ScriptedInteraction that answers a confirmation window
// (the save question and its kin) by pressing the named button.

#include "years/ConfirmWindows.h"

#include <QDialog>
#include <QString>
#include <functional>

inline std::function<int(QDialog *)> press(const QString &button)
{
    return [button](QDialog *d) {
        auto *c = static_cast<ConfirmWindow *>(d);
        if (button == "Yes")
            c->YesButton_Action();
        else if (button == "No")
            c->NoButton_Action();
        else
            c->CancelButton_Action();
        return c->result();
    };
}
