#include "output_testing.h"
class T : public QObject {
    Q_OBJECT
};
QUORVEL_OUTPUT_TEST_MAIN(T)
#include "clipboard_text_test.moc"
