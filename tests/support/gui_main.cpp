// SPDX-License-Identifier: MIT
#include "platform/forms.h"

#include <gtest/gtest.h>

// Every test runs with the application object, as the program does.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests at build time happens without CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    Application->Title = QStringLiteral("Тесты");
    return RUN_ALL_TESTS();
}
