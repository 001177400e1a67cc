#pragma once
// The address bar's buttons besides the crumbs: the address combo, the location icon, the two
// filter indicators, the history drop button, the go/refresh button and the quick-search box.
//
// The address combo and the quick-search box are plain editable combo boxes that keep the
// texts they are given at the head of their lists; their stored histories, completion list and
// search options come with the address field. User-interface thread only.
#include <QComboBox>
#include <QToolButton>

#include "platform/WinTypes.h"
#include "platform/shell/ItemIdList.h"

class CBreadcrumbBar;

// The address combo (43001): the location as text in edit mode, with the visited locations.
class CBreadcrumbComboBoxButton : public QComboBox {
    Q_OBJECT
public:
    explicit CBreadcrumbComboBoxButton(CBreadcrumbBar* bar);

    void SetText(const QString& text);
    QString GetEditText() const;
    // Puts the text at the head of the list (once); data, the location's list, is copied.
    void AddHistory(const QString& text, LPCITEMIDLIST data);
    void SetHistoryLimit(int limit);
    void ClearHistory();

signals:
    // Enter in the edit field.
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CBreadcrumbBar* m_pBar;
    int m_nLimit = 50;
};

// The quick-search box (43000).
class CBreadcrumbFindComboBoxButton : public QComboBox {
    Q_OBJECT
public:
    CBreadcrumbFindComboBoxButton(CBreadcrumbBar* bar, const QString& caption);

    // Puts the text at the head of the list (once) and shows it.
    void AddHistory(const QString& text);
    // "QS:\" and the text typed; empty when nothing is typed.
    QString GetSearchPath() const;

    QSize sizeHint() const override;
};

// The location icon (43002), the history drop button (43006), the go/refresh button (43007) and
// a filter indicator (43004, 43005): small buttons that ask their bar what to draw.
class CBreadcrumbIconButton : public QToolButton {
    Q_OBJECT
public:
    explicit CBreadcrumbIconButton(CBreadcrumbBar* bar);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CBreadcrumbBar* m_pBar;
};

class CBreadcrumbDropButton : public QToolButton {
    Q_OBJECT
public:
    explicit CBreadcrumbDropButton(CBreadcrumbBar* bar);
    QSize sizeHint() const override;
};

class CBreadcrumbGoButton : public QToolButton {
    Q_OBJECT
public:
    explicit CBreadcrumbGoButton(CBreadcrumbBar* bar);
    void SetEditMode(bool edit);
    bool IsEditMode() const { return m_bEditMode; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CBreadcrumbBar* m_pBar;
    bool m_bEditMode = false;
};

class CBreadcrumbFilterButton : public QToolButton {
    Q_OBJECT
public:
    CBreadcrumbFilterButton(CBreadcrumbBar* bar, UINT command);
    UINT Command() const { return m_nCommand; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UINT m_nCommand;
};
