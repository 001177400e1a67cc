#pragma once
// The main frame's docking panes. Each is a QDockWidget that takes commands while the keyboard
// focus is inside it. Their contents are the panes' own; until they are built each pane shows an
// empty area, and the film strip's window takes its messages and does nothing with them.
#include <QDockWidget>
#include <QWidget>

#include "platform/Commands.h"
#include "platform/Messages.h"

class CQBDockablePane : public QDockWidget, public CommandTarget {
    Q_OBJECT
public:
    // The pane's control id is its "controlId"; the caption is the text with a blank each side.
    CQBDockablePane(UINT id, const QString& caption, QWidget* parent = nullptr);
    UINT PaneId() const { return m_id; }

    using CommandTarget::MapCommand;
    using CommandTarget::MapUpdate;

private:
    UINT m_id;
};

class CFolderBar : public CQBDockablePane {
    Q_OBJECT
public:
    using CQBDockablePane::CQBDockablePane;
};

class CFavBar : public CQBDockablePane {
    Q_OBJECT
public:
    using CQBDockablePane::CQBDockablePane;
};

class CCategoryBar : public CQBDockablePane {
    Q_OBJECT
public:
    using CQBDockablePane::CQBDockablePane;
};

class CPreviewBar : public CQBDockablePane {
    Q_OBJECT
public:
    using CQBDockablePane::CQBDockablePane;
};

class CHistogramBar : public CQBDockablePane {
    Q_OBJECT
public:
    using CQBDockablePane::CQBDockablePane;
};

// The window that the thumbnail worker tells of film-strip positions (UM_ITEM_UPDATED).
class CFilmstripWindow : public QWidget, public MessageReceiver {
    Q_OBJECT
public:
    using QWidget::QWidget;
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }

protected:
    bool event(QEvent* event) override;
};

class CFilmstripBar : public CQBDockablePane {
    Q_OBJECT
public:
    CFilmstripBar(UINT id, const QString& caption, QWidget* parent = nullptr);
    CFilmstripWindow* FilmStripWindow() const { return m_window; }

private:
    CFilmstripWindow* m_window;
};

class CTaskPane : public CQBDockablePane {
    Q_OBJECT
public:
    using CQBDockablePane::CQBDockablePane;
};
