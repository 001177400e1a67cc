#include "Quorbel/shell/CommandIcons.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QStyle>

#include "Quorbel/shell/FrameMenus.h"

namespace {

QIcon Badge(const QString& text, const QColor& color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(color.darker(140));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

} // namespace

QIcon CommandIcon(UINT id) {
    static const QHash<UINT, QStyle::StandardPixmap> standard = {
        {32907, QStyle::SP_FileDialogNewFolder},
        {32807, QStyle::SP_TrashIcon},
        {32833, QStyle::SP_BrowserReload},
        {57601, QStyle::SP_DialogOpenButton},
        {57603, QStyle::SP_DialogSaveButton},
        {57643, QStyle::SP_ArrowBack},
        {57644, QStyle::SP_ArrowForward},
        {32858, QStyle::SP_ArrowLeft},
        {32859, QStyle::SP_ArrowRight},
        {32857, QStyle::SP_ArrowUp},
        {33607, QStyle::SP_FileDialogNewFolder},
        {32809, QStyle::SP_DirLinkIcon},
        {32810, QStyle::SP_DirIcon},
        {57604, QStyle::SP_DriveFDIcon},
    };
    static QHash<UINT, QIcon> made;
    if (auto found = made.constFind(id); found != made.constEnd())
        return *found;
    QIcon icon;
    if (auto pixmap = standard.constFind(id); pixmap != standard.constEnd()) {
        icon = QApplication::style()->standardIcon(*pixmap);
    } else {
        QString text = FrameCommandText(id);
        text.remove(QLatin1Char('&'));
        if (!text.isEmpty())
            icon = Badge(text.left(1).toUpper(), QColor::fromHsv(int(id * 37 % 360), 150, 190));
    }
    made.insert(id, icon);
    return icon;
}
