#include "QBCommon/Process.h"

#include <QProcess>

namespace {

// Length of the command line the arguments make, with its terminator; an empty list makes an
// empty command line.
qsizetype CommandLineLength(const QStringList& args) {
    if (args.isEmpty())
        return 1;
    return 1 + args.join(u' ').size() + 1;
}

} // namespace

bool _CreateProcess(const QString& exe, const QStringList& args) {
    if (exe.isEmpty() || CommandLineLength(args) > kMaxCommandLine)
        return false;
    return QProcess::startDetached(exe, args);
}
