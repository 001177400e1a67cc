#include "KestrinHelper/KestrinHelper.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

QImage* GetSnapType(int mode) {
    // The interactive modes come with the capture dialog; until then only the whole screen.
    if (mode != 0)
        return nullptr;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return nullptr;
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull())
        return nullptr;
    return new QImage(shot.toImage());
}
