/*
 * Translates menus shortly before they are seen. A popup listens to its own aboutToShow signal, so
 * its owner need not call Localize; a menu bar has no such signal and is translated at the end of
 * CreateFromMenu, once its entries exist.
 */
#include "Quorbel/ui/CQBPopupMenu.h"

#include "QBUtils/LangHelper.h"

CQBPopupMenu::CQBPopupMenu(QWidget* parent, const QString& section, bool wholeCommandTexts)
    : CQBPopupMenu(QString(), parent, section, wholeCommandTexts) {}

CQBPopupMenu::CQBPopupMenu(const QString& title, QWidget* parent, const QString& section,
                           bool wholeCommandTexts)
    : QMenu(title, parent), m_section(section), m_bWholeCommandTexts(wholeCommandTexts) {
    connect(this, &QMenu::aboutToShow, this, &CQBPopupMenu::Localize);
}

void CQBPopupMenu::Localize() {
    LoadLangText(this, m_section, m_bWholeCommandTexts);
}

void CQBMenuBar::CreateFromMenu(const std::function<void(QMenuBar*)>& fill, const QString& section) {
    clear();
    fill(this);
    LoadLangText(this, section);
}
