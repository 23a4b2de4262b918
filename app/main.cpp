#include "app/model_app.h"

int main(int argc, char* argv[])
{
    CModelApp app(argc, argv);
    app.InitInstance();
    return 0;
}
