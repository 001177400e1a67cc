// The yardstick of the second-start benchmark: a Qt program that makes its application object and
// ends.
#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return 0;
}
