#include "output_testing.h"
class T : public QObject {
    Q_OBJECT
};
QUORVEL_OUTPUT_TEST_MAIN(T)
#include "model_output_test.moc"
