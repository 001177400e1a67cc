#include "Quorbel/shell/CQBCaptionBar.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "Quorbel/ui/CQBVisualManager.h"

namespace {

// A context caption filled in its colour set by the program's look while it is active or hovered.
class ContextCaptionButton : public QToolButton {
public:
    ContextCaptionButton(int color, QWidget* parent) : QToolButton(parent), m_nColor(color) {
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        CQBVisualManager* manager = CQBVisualManager::GetInstance();
        if (!manager || !manager->CanDrawImages()) {
            QToolButton::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const QColor text =
            manager->OnFillContextCaption(painter, rect(), isChecked() ? m_nColor : 0, underMouse());
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextHideMnemonic, this->text());
    }

private:
    int m_nColor;
};

} // namespace

CQBCaptionBar::CQBCaptionBar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_quickBar = new QToolBar(this);
    m_quickBar->setIconSize(QSize(16, 16));
    m_quickBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The quick access buttons sit on the caption strip without a panel of their own.
    m_quickBar->setProperty("ribbonButtonsGroup", true);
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
    auto* caption = new ContextCaptionButton(color, this);
    caption->setText(text);
    caption->setCheckable(true);
    caption->setProperty("contextCaption", id);
    caption->setProperty("captionFlag", flag);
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

void CQBCaptionBar::paintEvent(QPaintEvent* event) {
    CQBVisualManager* manager = CQBVisualManager::GetInstance();
    if (!manager || !manager->CanDrawImages()) {
        QToolBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect quick = m_quickBar->geometry();
    const QRect text(quick.right() + 1 + manager->GetRibbonQuickAccessToolBarRightMargin(), 0, width(),
                     height());
    manager->OnDrawCaptionBarCaption(painter, this, rect(), text, quick);
}

void CQBCaptionBar::changeEvent(QEvent* event) {
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::ThemeChange)
        if (CQBVisualManager* manager = CQBVisualManager::GetInstance())
            manager->OnUpdateSystemColors();
}
