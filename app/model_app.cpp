/*
 * Sets the application's name, version, desktop file name and window icon. InitInstance then runs
 * the main dialog once, modally, and always returns false.
 */
#include "app/model_app.h"

#include "app/model_dlg.h"
#include "chem/version.h"

#include <QIcon>

namespace quorvel {

CModelApp::CModelApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quorvel"));
    setApplicationVersion(QString::fromUtf8(quorvel::ProjectVersion()));
    setDesktopFileName(QStringLiteral("quorvel"));
    setWindowIcon(QIcon(QStringLiteral(":/quorvel/quorvel-128.png")));
}

bool CModelApp::InitInstance()
{
    CModelDlg dlg(nullptr);
    dlg.exec();
    return false;
}

} // namespace quorvel
