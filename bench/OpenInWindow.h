#pragma once
// The opening figure's timed loop, which more than one benchmark program
// takes: per iteration a new main window, the file parsed into its data-file
// object (OpenXMLFile), its final year read and shown (ReadData: the account
// and category lists and the register of all accounts), and the events that
// bring the window on screen up to date. The window's end is not timed.

#include "app/Composition.h"
#include "controls/ListBox.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DocumentFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <memory>

// A new main window with the program's handlers bound, `file` opened in it
// (OpenXMLFile, ReadData) and the window shown and up to date.
inline std::unique_ptr<Coinhrbr> OpenShownWindow(const QFileInfo &file)
{
    InstallBindings();
    auto w = std::make_unique<Coinhrbr>();
    if (!OpenXMLFile(*w, file))
        qFatal("%s did not open", qPrintable(file.filePath()));
    ReadData(*w, file, false);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// Runs the loop over `file`; returns the rows of the register last shown.
inline int TimeOpeningInWindow(benchmark::State &state, const QFileInfo &file)
{
    int rows = 0;
    for (auto _ : state) {
        auto window = std::make_unique<Coinhrbr>();
        if (!OpenXMLFile(*window, file))
            state.SkipWithError("file did not open");
        ReadData(*window, file, false);
        window->show();
        QCoreApplication::processEvents();
        rows = window->TransListBox->rowCount();
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    return rows;
}
