#pragma once

#include <QApplication>

namespace quorvel {

// The application: runs the main dialog once, then the process ends.
class CModelApp : public QApplication {
    Q_OBJECT
public:
    CModelApp(int& argc, char** argv);

    bool InitInstance();
};

} // namespace quorvel
