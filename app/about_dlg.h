#pragma once

#include <QDialog>

namespace quorvel {

// The about and help box.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace quorvel
