#pragma once
// The one place that binds every subsystem's handlers to each new main window
// and the application's commands to the menu model.

// Run once at start-up, before the first main window is made.
void InstallBindings();
