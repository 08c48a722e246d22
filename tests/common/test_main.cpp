#include "controls/Fonts.h"
#include "controls/InteractionHost.h"
#include "screenreader/AccessibleFactories.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Tests never need a display; discovery runs them at build time too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the program keeps between runs (the statements' transfers, the
    // recovery copies) goes to a folder of this run's own, never the
    // user's, unless a test names another. A test program started by a test
    // keeps the folder its parent gave it.
    QTemporaryDir state;
    if (qEnvironmentVariableIsEmpty("COINHARBOR_TEST_STATE") && state.isValid()) {
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        qputenv("COINHARBOR_TEST_STATE", "1");
    }
    QApplication app(argc, argv);
    // The program's faces and caption fitting, and its screen readers'
    // objects of its controls, as main() installs them.
    InstallProgramFonts(app);
    InstallInteractionHost();
    accessible::InstallFactories();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
