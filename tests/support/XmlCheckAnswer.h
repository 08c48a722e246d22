#pragma once
// The user's Yes to the question whether a legacy data file is to be
// converted, scripted for the next dialog shown.

#include "controls/Interaction.h"
#include "mainwindow/XmlCheck.h"

#include <QPushButton>
#include <gtest/gtest.h>

inline void AnswerXmlCheckYes(ScriptedInteraction &ui)
{
    ui.dialogScripts.push_back([](QDialog *d) {
        auto *check = qobject_cast<XmlCheck *>(d);
        EXPECT_TRUE(check);
        if (check)
            check->YesButton->click();
        return d->result();
    });
}
