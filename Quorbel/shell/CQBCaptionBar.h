#pragma once
// The caption bar above the other bars: a category of panels with buttons, the quick access
// commands and the context captions (1 browse, 2 view, 3 edit), one of them active.
#include <QToolBar>

class QAction;
class QToolButton;

class CQBCaptionBar : public QToolBar {
    Q_OBJECT
public:
    explicit CQBCaptionBar(QWidget* parent = nullptr);

    // A panel of the category: its name, then its buttons.
    void AddPanel(const QString& name, const QList<QAction*>& buttons);
    void SetQuickAccessCommands(const QList<QAction*>& commands);
    const QList<QAction*>& QuickAccessCommands() const { return m_quickAccess; }
    void AddContextCaption(int id, const QString& text, int color, bool flag);
    // The last context caption of the id, or null.
    QToolButton* FindContextCaption(int id) const;
    // Makes the caption of the id the active one and every other inactive.
    void SetActiveContextCaption(int id);
    int ActiveContextCaption() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A desktop theme change reloads the program's look.
    void changeEvent(QEvent* event) override;

private:
    QToolBar* m_quickBar;
    QList<QAction*> m_quickAccess;
    QList<QToolButton*> m_captions;
};
