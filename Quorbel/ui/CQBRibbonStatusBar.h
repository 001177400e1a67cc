#pragma once
// A status bar of elements: a left part of panes, each followed by a separator, and a right part
// of extended elements (button groups, panes, sliders). Elements are kept by object, in the order
// they were added; an id may stand for several (FindByID gives the first).
//
// The free space is the bar's width less what its visible elements ask for; a dynamic element
// (the busy indicator) goes at the start of the right part. User-interface thread only.
#include <QAction>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "platform/WinTypes.h"

class QHBoxLayout;
class QLabel;
class QMenu;

// A row of the bar's configuration menu: the element's label, a tab and the text the element shows
// (its first 49 characters when it holds more than 50), checked while the element shows; choosing
// it shows or hides the element.
class CQBRibbonStatusBarCustomizeButton : public QAction {
    Q_OBJECT
public:
    CQBRibbonStatusBarCustomizeButton(QWidget* element, QWidget* separator, const QString& label,
                                      QObject* parent);
    // Takes the element's text and visibility as they are now.
    void Refresh();
    QWidget* Element() const { return m_pElement; }

    static QString ShownText(const QWidget* element);

private:
    QPointer<QWidget> m_pElement;
    QPointer<QWidget> m_pSeparator;
    QString m_strLabel;
};

class CQBRibbonStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit CQBRibbonStatusBar(QWidget* parent = nullptr);

    // Adds a pane of the left part with its separator; its label is the element's description.
    // A hidden pane is added with its separator hidden.
    void AddElement(UINT id, QWidget* element, const QString& label, bool hidden = false);
    void AddExtendedElement(UINT id, QWidget* element, const QString& label);
    void AddDynamicElement(UINT id, QWidget* element);
    // Deletes every element of the id; false when there is none.
    bool RemoveElementByID(UINT id);
    QWidget* FindByID(UINT id) const;
    QString LabelOf(const QWidget* element) const;
    int ElementCount() const { return int(m_elements.size()); }

    // A text shown across the whole bar in place of its elements; empty brings them back.
    void SetInformation(const QString& text);
    QString Information() const;

    // The configuration menu (built at its first opening; null before).
    QMenu* ConfigurationMenu() const { return m_pConfigMenu; }
    // Builds the menu when it does not exist yet and refreshes its rows.
    QMenu* PrepareConfigurationMenu();

    // Pixels left beside the visible elements.
    int GetSpaceLeft() const;
    void RecalcLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Element {
        UINT id;
        QWidget* widget;
        QString label;
        QWidget* separator;
        // The right part's; the busy indicator is no element to configure.
        bool extended;
        bool dynamic;
    };
    Element& Insert(QHBoxLayout* part, int index, UINT id, QWidget* element, const QString& label);
    void AddRows(QMenu* menu, bool extended);

    QHBoxLayout* m_left;
    QHBoxLayout* m_right;
    QList<Element> m_elements;
    QLabel* m_pInformation = nullptr;
    QMenu* m_pConfigMenu = nullptr;
};
