#include "app/model_app.h"

int main(int argc, char* argv[])
{
    quorvel::CModelApp app(argc, argv);
    app.InitInstance();
    return 0;
}
