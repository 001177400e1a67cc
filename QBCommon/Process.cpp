#include "QBCommon/Process.h"

#include <QProcess>
#include <algorithm>

#include "QBCommon/MessageBoxes.h"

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
    // The arguments reach the program as text: a name of raw bytes would name another file.
    if (std::any_of(args.begin(), args.end(), RefuseRawBytesPath))
        return false;
    return QProcess::startDetached(exe, args);
}
