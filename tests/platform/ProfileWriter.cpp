// Writes count keys "<prefix><n>" into one section of the profile file, one write after another,
// as a second program sharing the settings does. The test of writers in several processes runs
// two of these at once.
#include <QString>

#include "platform/ProfileFile.h"

int main(int argc, char** argv) {
    if (argc != 4)
        return 1;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLocal8Bit(argv[3]).toInt();
    for (int n = 0; n < count; ++n)
        if (!WritePrivateProfileString(QStringLiteral("Shared"), prefix + QString::number(n),
                                       QString::number(n), file))
            return 2;
    return 0;
}
