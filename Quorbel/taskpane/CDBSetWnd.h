#pragma once
// The rating and colour-label popup: a 98 x 18 window over a cell's rating or colour ball (or a
// picture window's status-bar indicator) holding the rating picker and the colour-label picker,
// one shown at a time. The shown picker takes the focus and the mouse, so a click anywhere
// reaches it: on a cell it writes that value through the owner, elsewhere it only closes the
// popup; Escape and a loss of focus close it too. The focus then goes back to the window that had
// it. User-interface thread only.
#include <QPointer>
#include <QWidget>

#include "Quorbel/browser/CRatingWnd.h"

class CImageWnd;
class CItemFile;
class CShellListCtrl;

// The colour-label picker: red, green, blue, yellow, purple and none.
class CColorWnd : public CRatingWnd {
    Q_OBJECT
public:
    explicit CColorWnd(CShellListCtrl* list, QWidget* popup = nullptr);
    explicit CColorWnd(CImageWnd* window, QWidget* popup = nullptr);

protected:
    void ReportValue(int value) override;
};

class CDBSetWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 1;
    static constexpr QSize kSize{98, 18};

    // A hidden child of parent named "DBSetWnd", control 1.
    CDBSetWnd(CShellListCtrl* owner, QWidget* parent);
    CDBSetWnd(CImageWnd* owner, QWidget* parent);

    // Places the popup at the position (the parent's coordinates) and opens the picker for the
    // item; the other picker is hidden.
    void ShowRatingPicker(CItemFile* item, const QPoint& position);
    void ShowColorPicker(CItemFile* item, const QPoint& position);
    // Hides the popup and gives the focus back.
    void ClosePopup();

    CRatingWnd* RatingPicker() const { return m_pRating; }
    CColorWnd* ColorPicker() const { return m_pColor; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Init();
    void ShowPicker(CRatingWnd* picker, CItemFile* item, const QPoint& position);

    CRatingWnd* m_pRating;
    CColorWnd* m_pColor;
    QPointer<QWidget> m_pPrevFocus;
};
