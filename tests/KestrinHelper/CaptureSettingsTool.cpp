// A second program over the capture library's settings: "print" writes what it reads, one
// "key=value" line each; "save" writes a fixed set of values. The settings test runs it beside
// itself, so a round trip through the file is seen by another process.
#include <QCoreApplication>
#include <QTextStream>

#include "KestrinHelper/CaptureSettings.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2)
        return 1;
    if (arguments[1] == "save") {
        CaptureSettings settings;
        settings.object = {2, 0, 7, 40};
        settings.region = {0, 1, 2, 9};
        settings.backColor = RGB(1, 2, 3);
        settings.playSound = 0;
        return settings.Save(4) && CaptureSettings::SaveShowHelper(0) ? 0 : 2;
    }
    if (arguments[1] != "print")
        return 1;
    const CaptureSettings s = CaptureSettings::Load();
    QTextStream out(stdout);
    out << "object=" << s.object.shape << ',' << s.object.showLabel << ',' << s.object.penWidth << ','
        << s.object.cornerSize << '\n'
        << "region=" << s.region.shape << ',' << s.region.showLabel << ',' << s.region.penWidth << ','
        << s.region.cornerSize << '\n'
        << "back=" << Qt::hex << s.backColor << Qt::dec << '\n'
        << "sound=" << s.playSound << '\n'
        << "helper=" << s.showHelper << '\n';
    return 0;
}
