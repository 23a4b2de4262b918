#include "model_app.h"

#include "model_dlg.h"

CModelApp::CModelApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quorvel"));
    setApplicationDisplayName(QStringLiteral("Quorvel Model"));
    setApplicationVersion(QStringLiteral("2.0"));
    setDesktopFileName(QStringLiteral("quorvel"));
}

bool CModelApp::InitInstance()
{
    CModelDlg dlg(nullptr);
    dlg.exec();
    return false;
}
