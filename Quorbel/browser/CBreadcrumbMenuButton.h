#pragma once
// The crumbs of the address bar: one split button per level of the location shown, its name on
// the main part and, on the arrow part, the level's sub-folders. The header crumb stands for the
// desktop, shows no name and also lists the crumbs that do not fit.
//
// A crumb owns its record (CrumbInfo); a crumb without one measures 0 by 0, so hidden crumbs take
// no room. The drop-down is a popup whose entries the main frame makes each time it opens
// (CBreadcrumbBar::BuildFolderMenu). User-interface thread only.
#include <QToolButton>
#include <memory>

#include "Quorbel/browser/CrumbInfo.h"

class QMenu;

class CBreadcrumbMenuButton : public QToolButton {
    Q_OBJECT
public:
    CBreadcrumbMenuButton(UINT command, QWidget* parent);
    ~CBreadcrumbMenuButton() override;

    UINT Command() const { return m_nCommand; }

    // Releases the record held and takes the new one (null: none); the text follows the record.
    virtual void SetCrumb(std::unique_ptr<CrumbInfo> record);
    CrumbInfo* GetCrumb() const { return m_pCrumb.get(); }
    // The shell's display name of a shell record, the label of a catalogue or quick-search record;
    // "???" when neither gives one.
    static QString GetCrumbName(const CrumbInfo* record);

    // The drop-down popup (null: none) and whether the arrow part is drawn; the arrow opens the
    // popup only when both are there.
    void SetDropDown(QMenu* menu);
    QMenu* DropDown() const { return m_pDropDown; }
    void ShowArrow(bool show);
    bool IsArrowShown() const { return m_bArrow; }

    // The context menu of the crumb's folder at the cursor, owned by wnd's parent; a chosen verb
    // runs and wnd's parent is sent QB_ON_AFTER_SHELL_COMMAND with its number, unless wnd went
    // away meanwhile. Nothing without a record, a shell record or wnd. Always true.
    virtual bool ShowShellContextMenu(QWidget* wnd);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The glyph of the arrow part: a right arrow, a down arrow while pressed or open.
    virtual void DrawArrowGlyph(QPainter& painter, const QRect& rect, bool open) const;
    // The size of a split button with the text.
    QSize SplitButtonSize() const;
    bool IsOpen() const { return m_bMenuOpen || isDown(); }

private:
    void UpdatePopupMode();

    UINT m_nCommand;
    std::unique_ptr<CrumbInfo> m_pCrumb;
    QMenu* m_pDropDown = nullptr; // the bar's
    bool m_bArrow = false;
    bool m_bMenuOpen = false;
};

class CBreadcrumbHeaderButton : public CBreadcrumbMenuButton {
    Q_OBJECT
public:
    CBreadcrumbHeaderButton(UINT command, QWidget* parent);

    // The header keeps no name: it is drawn by its glyph alone.
    void SetCrumb(std::unique_ptr<CrumbInfo> record) override;
    // Set by the bar's layout while crumbs do not fit: the glyph says more is listed inside.
    void SetCollapsed(bool collapsed);
    bool IsCollapsed() const { return m_bCollapsed; }

    QSize sizeHint() const override;

protected:
    void DrawArrowGlyph(QPainter& painter, const QRect& rect, bool open) const override;

private:
    bool m_bCollapsed = false;
};
