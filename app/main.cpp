/*
 * Prints help or version text and exits, or else runs the main dialog inside the application.
 */
#include "app/command_line.h"
#include "app/model_app.h"

#include <iostream>

int main(int argc, char* argv[])
{
    if (const auto text = quorvel::HelpOrVersionText(argc, argv)) {
        std::cout << *text;
        return 0;
    }
    quorvel::CModelApp app(argc, argv);
    app.InitInstance();
    return 0;
}
