#include "output_testing.h"
class T : public QObject {
    Q_OBJECT
};
QUORVEL_OUTPUT_TEST_MAIN(T)
#include "report_file_test.moc"
