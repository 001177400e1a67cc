#pragma once
// The elements of the caption bar: command buttons (the hidden category's and their quick access
// copies), the context captions of the tab modes, the quick access toolbar with its separators and
// the main-menu arrow. They are no widgets: the caption bar lays them out, paints them in its
// order, hit-tests them and hands them its mouse; their drawing is the visual manager's. A copy
// remembers the element it was copied from, whose command it sends. User-interface thread only.
#include <QIcon>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

#include "Quorbel/ui/CQBVisualManager.h"
#include "platform/WinTypes.h"

class CQBCaptionBar;
class QFontMetrics;
class QPainter;

class CQBCRibbonButton : public CustomButtonState {
public:
    CQBCRibbonButton(UINT id, const QString& name, const QIcon& picture = QIcon());
    ~CQBCRibbonButton() override;

    virtual bool IsContextCaption() const { return false; }
    virtual bool IsSeparator() const { return false; }
    // A new element of the same kind with the same command, name and picture, copied from this one.
    virtual std::unique_ptr<CQBCRibbonButton> CreateCopy() const;
    virtual QSize GetRegularSize(const QFontMetrics& metrics) const;
    virtual void OnDraw(QPainter& painter) const;
    virtual void OnLButtonDown(const QPoint&) {}
    // The click of a press and release on the element: its command goes to the frame.
    virtual void OnClick() { NotifyCommand(false); }

    // The tooltip: the language file's, or a copy's name without its mnemonics; then the key of
    // its command in brackets.
    virtual QString GetToolTipText() const;
    QString GetDescription() const { return m_strDescription; }
    // Tooltip and description from the language text of the command.
    void UpdateTooltipInfo();
    // Sends the command of the element copied from (along the chain of copies) to the owner's
    // frame, posted with delay; false when there is no command, owner or frame.
    bool NotifyCommand(bool delay);

    UINT GetID() const { return m_nID; }
    const QString& GetText() const { return m_strText; }
    void SetText(const QString& text) { m_strText = text; }
    const QIcon& GetIcon() const { return m_icon; }
    QRect GetRect() const { return m_rect; }
    void SetRect(const QRect& rect) { m_rect = rect; }
    bool IsHighlighted() const override { return m_bHighlighted; }
    bool IsPressed() const override { return m_bPressed; }
    void SetHighlighted(bool on) { m_bHighlighted = on; }
    void SetPressed(bool on) { m_bPressed = on; }
    bool IsDroppedDown() const { return m_bDroppedDown; }
    void SetDroppedDown(bool on) { m_bDroppedDown = on; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool on) { m_bEnabled = on; }
    CQBCaptionBar* GetOwner() const { return m_pOwner; }
    void SetOwner(CQBCaptionBar* owner) { m_pOwner = owner; }
    bool IsQuickAccessMode() const { return m_bQuickAccessMode; }
    void SetQuickAccessMode(bool on) { m_bQuickAccessMode = on; }
    const CQBCRibbonButton* GetOriginal() const { return m_pOriginal; }

protected:
    void CopyFrom(const CQBCRibbonButton& source);

    UINT m_nID;
    QString m_strText;
    QIcon m_icon;
    QString m_strToolTip;
    QString m_strDescription;
    QRect m_rect;
    bool m_bHighlighted = false;
    bool m_bPressed = false;
    bool m_bDroppedDown = false;
    bool m_bEnabled = true;
    bool m_bQuickAccessMode = false;
    CQBCaptionBar* m_pOwner = nullptr;
    const CQBCRibbonButton* m_pOriginal = nullptr;
};

// The coloured label of a tab mode (1 manager, 2 view, 3 edit); the active one has colour 2.
class CQBRibbonContextCaption : public CQBCRibbonButton {
public:
    CQBRibbonContextCaption(const QString& name, UINT contextId, int color);

    bool IsContextCaption() const override { return true; }
    void OnClick() override {}
    QString GetToolTipText() const override { return QString(); }
    void OnDraw(QPainter& painter) const override;

    UINT GetContextID() const { return m_nContextId; }
    int GetColor() const { return m_nColor; }
    void SetColor(int color) { m_nColor = color; }
    bool IsActive() const { return m_bActive; }
    void SetActive(bool active) { m_bActive = active; }

private:
    UINT m_nContextId;
    int m_nColor;
    bool m_bActive = false;
    QImage m_separator;
    QImage m_underline;
};

class CQBRibbonSeparator : public CQBCRibbonButton {
public:
    CQBRibbonSeparator();
    bool IsSeparator() const override { return true; }
    void OnClick() override {}
    QString GetToolTipText() const override { return QString(); }
    QSize GetRegularSize(const QFontMetrics&) const override { return QSize(4, 4); }
    void OnDraw(QPainter& painter) const override;
};

// The main-menu arrow, always the toolbar's last button. While buttons are hidden it shows the
// more-buttons picture and opens nothing.
class CQBRibbonQuickAccessCustomizeButton : public CQBCRibbonButton {
public:
    CQBRibbonQuickAccessCustomizeButton();
    QString GetToolTipText() const override;
    QSize GetRegularSize(const QFontMetrics&) const override;
    void OnDraw(QPainter& painter) const override;
    void OnLButtonDown(const QPoint& point) override;
    void OnClick() override {}

    std::vector<CQBCRibbonButton*>& HiddenElements() { return m_hidden; }
    const std::vector<CQBCRibbonButton*>& HiddenElements() const { return m_hidden; }

private:
    std::vector<CQBCRibbonButton*> m_hidden;
};

class CQBRibbonQuickAccessToolBar {
public:
    // Replaces the buttons by copies of the commands' elements in the bar (0 a separator, an id
    // without an element left out), then the arrow; no arrow given keeps the current one.
    void SetCommands(CQBCaptionBar* bar, const QList<UINT>& ids,
                     std::unique_ptr<CQBRibbonQuickAccessCustomizeButton> arrow);
    QSize GetRegularSize(const QFontMetrics& metrics) const;
    // Places the buttons from the left; those that do not fit before the arrow are hidden.
    void Layout(const QRect& rect, const QFontMetrics& metrics);
    CQBCRibbonButton* HitTest(const QPoint& point) const;
    void OnDraw(QPainter& painter) const;

    QRect GetRect() const { return m_rect; }
    void SetRect(const QRect& rect) { m_rect = rect; }
    QRect GetCommandsRect() const { return m_commandsRect; }
    const std::vector<std::unique_ptr<CQBCRibbonButton>>& Buttons() const { return m_buttons; }
    CQBRibbonQuickAccessCustomizeButton* Arrow() const;
    const QList<UINT>& DefaultCommands() const { return m_defaultCommands; }
    // The right edge of the last placed button (the left edge when there is none).
    int LastButtonRight() const;

private:
    std::vector<std::unique_ptr<CQBCRibbonButton>> m_buttons;
    QList<UINT> m_defaultCommands;
    QList<bool> m_defaultVisible;
    QRect m_rect;
    QRect m_commandsRect;
    CQBCaptionBar* m_pOwner = nullptr;
};

// A container of command elements the quick access toolbar copies from; never shown.
class CQBRibbonCategory {
public:
    CQBRibbonCategory(const QString& name, CQBCaptionBar* owner, const QImage& smallImages);

    // A command element with picture `image` of the category's strip.
    CQBCRibbonButton* AddElement(UINT id, const QString& name, int image);
    CQBCRibbonButton* FindByID(UINT id) const;
    const QString& GetName() const { return m_strName; }

private:
    QString m_strName;
    CQBCaptionBar* m_pOwner;
    QImage m_smallImages;
    std::vector<std::unique_ptr<CQBCRibbonButton>> m_elements;
};
