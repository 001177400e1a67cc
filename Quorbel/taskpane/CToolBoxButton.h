#pragma once
// One button of a task-pane tool box (a group of the Photo Effects page): the effect command it
// runs, its label (the tooltip), its place in the page and the small preview picture it shows.
// The page (CToolBoxPage) owns its buttons, lays them out and sets their hot flag; the
// effect-preview worker hands the previews over.
//
// User-interface thread only. The button owns its preview; the tool box is not its own.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

#include "Quorbel/workers/EffectPreviewTarget.h"
#include "platform/WinTypes.h"

class CxImage;
class QPainter;

// To the tool box window, posted: wParam the index of the button whose preview changed.
inline constexpr UINT UM_TOOLBOX_PREVIEW = 0x1856;

class CToolBoxButton : public EffectPreviewTarget {
public:
    // toolBox: the page that shows the button (it takes UM_TOOLBOX_PREVIEW); index: the button's
    // place in it.
    CToolBoxButton(UINT commandId, int index, QObject* toolBox);
    ~CToolBoxButton() override;
    CToolBoxButton(const CToolBoxButton&) = delete;
    CToolBoxButton& operator=(const CToolBoxButton&) = delete;

    // 0: the button runs no command.
    UINT GetCommandId() const override { return m_commandId; }
    int GetIndex() const { return m_index; }
    const CxImage* GetPreviewImage() const { return m_preview.get(); }
    // Takes the picture over (null clears the preview), deleting the previous one, and asks the
    // tool box to redraw the button.
    void SetPreviewImage(CxImage* picture) override;

    const QString& GetLabel() const { return m_strLabel; }
    void SetLabel(const QString& label) { m_strLabel = label; }
    // The button's place in its table; -1 until set.
    int GetImageIndex() const { return m_nImageIndex; }
    void SetImageIndex(int index) { m_nImageIndex = index; }
    // Hot: the pointer is over the button. Pressed is never set by the page; the look has it.
    bool IsHighlighted() const { return m_bHighlighted; }
    void SetHighlighted(bool highlighted) { m_bHighlighted = highlighted; }
    bool IsPressed() const { return m_bPressed; }
    // In the page's coordinates; empty while the button is not laid out or does not fit.
    const QRect& GetRect() const { return m_rect; }
    void SetRect(const QRect& rect) { m_rect = rect; }

    // The hover and pressed looks: nothing while the button is neither.
    virtual void FillBackground(QPainter& painter, const QRect& rect);
    virtual void DrawBorder(QPainter& painter, const QRect& rect);
    // Background, border and the preview fitted into the rectangle, centred and never enlarged;
    // nothing while the rectangle is empty. No text.
    virtual void Draw(QPainter& painter);

private:
    UINT m_commandId;
    int m_index;
    QPointer<QObject> m_toolBox;
    std::unique_ptr<CxImage> m_preview;
    QString m_strLabel;
    int m_nImageIndex = -1;
    bool m_bHighlighted = false;
    bool m_bPressed = false;
    QRect m_rect;
};
