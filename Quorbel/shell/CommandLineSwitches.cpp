/*
 * Scans the arguments for the first known switch and records it with its path.
 */
#include "Quorbel/shell/CommandLineSwitches.h"

CommandLineSwitches ParseCommandLineSwitches(const QStringList& arguments) {
    CommandLineSwitches switches;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Taken whatever it looks like: "/e /b" edits the path "/b" and does not browse.
        const QString next = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (argument == QLatin1String("/silent")) {
            switches.silent = true;
        } else if (argument == QLatin1String("/o")) {
            switches.open = true;
            switches.openPath = next;
        } else if (argument == QLatin1String("/e")) {
            switches.edit = true;
            switches.editPath = next;
        } else if (argument == QLatin1String("/b")) {
            switches.browse = true;
            switches.browsePath = next;
        } else {
            // Skips the break below, which ends the scan after a recognised switch.
            continue;
        }
        break;
    }
    return switches;
}
