#include "output_testing.h"
class T : public QObject {
    Q_OBJECT
};
QUORVEL_OUTPUT_TEST_MAIN(T)
#include "list_printer_test.moc"
