#include "controls/Fonts.h"
#include "controls/InteractionHost.h"
#include "screenreader/AccessibleFactories.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Tests never need a display; discovery runs them at build time too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's faces and caption fitting, and its screen readers'
    // objects of its controls, as main() installs them.
    InstallProgramFonts(app);
    InstallInteractionHost();
    accessible::InstallFactories();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
