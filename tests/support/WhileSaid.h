#pragma once
// Scripted answers that run a step while the next message shows, as a real
// message box runs the window's events (the watch's looks, a share's
// answers) until its OK.

#include "controls/Interaction.h"

#include <functional>
#include <utility>

struct WhileSaid : ScriptedInteraction {
    // Run once, while the next message shows.
    std::function<void()> meanwhile;
    void message(const QString &text, QWidget *parent, MessageIcon icon) override
    {
        ScriptedInteraction::message(text, parent, icon);
        if (auto step = std::exchange(meanwhile, nullptr))
            step();
    }
};
