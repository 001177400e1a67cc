#pragma once
// The caption bar: the first row under the desktop's title bar. It paints the caption strip in the
// program's look and holds, in one row, the quick access toolbar (copies of the hidden "Test"
// category's commands and the main-menu arrow) at the left and the context captions of the tab
// modes (1 manager, 2 view, 3 edit) at the right; clicking another caption asks the frame to
// switch the tab's mode. A press on the empty strip moves the window, a double click maximises or
// restores it. The window keeps the desktop's title bar, so the bar draws no window buttons, icon
// or title. User-interface thread only.
#include <QList>
#include <QWidget>
#include <memory>
#include <vector>

#include "Quorbel/shell/CQBCaptionBarElements.h"

class CMainFrame;
class QMenu;

class CQBCaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit CQBCaptionBar(QWidget* parent = nullptr);
    ~CQBCaptionBar() override;

    // Puts the bar into its own fixed row at the top of the frame; false without a frame.
    bool Create(CMainFrame* frame);
    CMainFrame* Frame() const { return m_pFrame; }

    // A hidden category of command elements with the 16 x 16 pictures of strip 478.
    CQBRibbonCategory* AddCategory(int smallCx, int smallCy, int largeCx, int largeCy);
    // The quick access buttons: copies of the categories' elements (0 a separator) and the arrow.
    void SetQuickAccessCommands(const QList<UINT>& ids);
    // A new context caption, or the one of the id with the name, colour and active flag replaced.
    CQBRibbonContextCaption* AddContextCaption(UINT id, const QString& name, int color, bool active);
    // The last context caption of the id, or null.
    CQBRibbonContextCaption* FindContextCaption(UINT id) const;
    // The caption becomes the active one (colour 2), every other inactive (colour 0); null clears
    // the active caption and leaves the others.
    void SetActiveContextCaption(CQBRibbonContextCaption* caption);
    // The context id of the active caption, 0 when none.
    int ActiveContextCaption() const;
    // Ends the hover and the press: no element stays highlighted or pressed.
    void DeactivateElements();
    void SetMDIChildMaximized(QWidget* child, bool maximized);
    bool IsMDIChildMaximized() const { return m_bMaximizeMode; }

    // The main menu of the frame's caption mode (128 manager, else 130) with Options last; its
    // choice goes to the frame as a command. Nothing while both mouse buttons are down.
    int ShowMainMenu(QWidget* owner, const QPoint& globalAt, CQBCRibbonButton* element,
                     Qt::MouseButtons buttons);
    // The main menu of a caption mode, localised; its entries carry their command ids.
    std::unique_ptr<QMenu> BuildMainMenu(int captionMode) const;

    // The element at a point of the bar: the quick access buttons, then the context captions.
    CQBCRibbonButton* HitTest(const QPoint& point) const;
    int GetCaptionHeight() const;
    // An element of the quick access toolbar, then of each category; null when none has the id.
    CQBCRibbonButton* FindByID(UINT id) const;
    void RecalcLayout();
    // The quick access copies take the enabled state of their commands.
    void UpdateCommands();

    const CQBRibbonQuickAccessToolBar& QuickAccessToolBar() const { return m_quickAccess; }
    const std::vector<std::unique_ptr<CQBRibbonContextCaption>>& ContextCaptions() const {
        return m_captions;
    }
    const std::vector<std::unique_ptr<CQBRibbonCategory>>& Categories() const { return m_categories; }
    QRect CaptionRect() const { return m_rectCaption; }
    QRect CaptionTextRect() const { return m_rectCaptionText; }
    CQBCRibbonButton* HighlightedElement() const { return m_pHighlighted; }
    CQBCRibbonButton* PressedElement() const { return m_pPressed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    // A desktop theme change reloads the program's look.
    void changeEvent(QEvent* event) override;

private:
    void SetHighlighted(CQBCRibbonButton* element);
    void OnRightClick(const QPoint& point, Qt::MouseButtons buttons);

    CMainFrame* m_pFrame = nullptr;
    QRect m_rectCaption;
    QRect m_rectCaptionText;
    CQBCRibbonButton* m_pHighlighted = nullptr;
    CQBCRibbonButton* m_pPressed = nullptr;
    bool m_bMaximizeMode = false;
    CQBRibbonContextCaption* m_pActiveCaption = nullptr;
    CQBRibbonQuickAccessToolBar m_quickAccess;
    std::vector<std::unique_ptr<CQBRibbonContextCaption>> m_captions;
    std::vector<std::unique_ptr<CQBRibbonCategory>> m_categories;
};
