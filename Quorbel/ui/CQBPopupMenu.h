#pragma once
// Popup menus and menu bars that speak the chosen language.
//
// A CQBPopupMenu translates its entries (LoadLangText: popups by their "MENU" title, commands by
// their "commandId") each time before it opens, so entries added since, and a language file
// chosen since, are shown translated too. CQBMenuBar translates a menu bar once it is built.
// User-interface thread only.
#include <QMenu>
#include <QMenuBar>
#include <functional>

class CQBPopupMenu : public QMenu {
    Q_OBJECT
public:
    // Commands take the text of their id in section (the identifier section for a null one): the
    // part after its first line feed, or the whole text with wholeCommandTexts.
    explicit CQBPopupMenu(QWidget* parent = nullptr, const QString& section = QString(),
                          bool wholeCommandTexts = false);
    CQBPopupMenu(const QString& title, QWidget* parent, const QString& section = QString(),
                 bool wholeCommandTexts = false);

    // Translates the entries now (as the opening does).
    void Localize();

private:
    QString m_section;
    bool m_bWholeCommandTexts;
};

class CQBMenuBar : public QMenuBar {
    Q_OBJECT
public:
    using QMenuBar::QMenuBar;

    // Empties the bar, lets fill build its menus and translates them (section as LoadLangText).
    void CreateFromMenu(const std::function<void(QMenuBar*)>& fill, const QString& section = QString());
};
