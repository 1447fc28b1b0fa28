// SPDX-License-Identifier: MIT
#include "platform/forms.h"
#include "ui/testmain.h"

// Sets up the application object, creates the main form and returns what Run returns.
int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    Application->Initialize();
    Application->Title = QStringLiteral("Тесты");
    Application->CreateForm(Form1);
    return Application->Run();
}
