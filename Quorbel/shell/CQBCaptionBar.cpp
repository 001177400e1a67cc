#include "Quorbel/shell/CQBCaptionBar.h"

#include <QLabel>
#include <QToolButton>

namespace {
// The caption colours by index (0 none).
const QColor kCaptionColors[] = {QColor(), QColor(0xD0, 0x3C, 0x3C), QColor(0x3C, 0x78, 0xD0),
                                 QColor(0x3C, 0xA0, 0x50)};
} // namespace

CQBCaptionBar::CQBCaptionBar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_quickBar = new QToolBar(this);
    m_quickBar->setIconSize(QSize(16, 16));
    m_quickBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addWidget(m_quickBar);
    addSeparator();
}

void CQBCaptionBar::AddPanel(const QString& name, const QList<QAction*>& buttons) {
    auto* label = new QLabel(name, this);
    label->setEnabled(false);
    addWidget(label);
    for (QAction* button : buttons)
        addAction(button);
    addSeparator();
}

void CQBCaptionBar::SetQuickAccessCommands(const QList<QAction*>& commands) {
    m_quickBar->clear();
    m_quickAccess = commands;
    m_quickBar->addActions(commands);
}

void CQBCaptionBar::AddContextCaption(int id, const QString& text, int color, bool flag) {
    auto* caption = new QToolButton(this);
    caption->setText(text);
    caption->setCheckable(true);
    caption->setProperty("contextCaption", id);
    caption->setProperty("captionFlag", flag);
    const QColor tint = color > 0 && color < 4 ? kCaptionColors[color] : QColor();
    if (tint.isValid())
        caption->setStyleSheet(
            QStringLiteral("QToolButton:checked { border-bottom: 3px solid %1; }").arg(tint.name()));
    connect(caption, &QToolButton::clicked, this, [this, id] { SetActiveContextCaption(id); });
    addWidget(caption);
    m_captions.append(caption);
}

QToolButton* CQBCaptionBar::FindContextCaption(int id) const {
    for (int i = int(m_captions.size()) - 1; i >= 0; --i)
        if (m_captions[i]->property("contextCaption").toInt() == id)
            return m_captions[i];
    return nullptr;
}

void CQBCaptionBar::SetActiveContextCaption(int id) {
    QToolButton* active = FindContextCaption(id);
    for (QToolButton* caption : m_captions)
        caption->setChecked(caption == active);
}

int CQBCaptionBar::ActiveContextCaption() const {
    for (QToolButton* caption : m_captions)
        if (caption->isChecked())
            return caption->property("contextCaption").toInt();
    return 0;
}
