#pragma once
// The colour button of the panels: a swatch of its colour with a drop-down of the usual colour
// cells, an automatic entry and an entry for other colours that opens the colour dialog. The
// automatic colour is the owner's (a colour of 0xFFFFFFFF is none at all, shown as a chequered
// swatch, unless the owner names the colour its automatic colour gives). colorPicked follows every pick of
// the user, also of the colour already held; SetColor tells nobody. User-interface thread only.
#include <QString>
#include <QToolButton>

#include "platform/WinTypes.h"

class QAbstractButton;
class QMenu;

class CColorPickerButton : public QToolButton {
    Q_OBJECT
public:
    // No colour: what "Automatic" holds where the owner's automatic colour is none.
    static constexpr COLORREF kNoColor = 0xFFFFFFFF;
    // The cells of the drop-down, eight to a row.
    static constexpr int kCellCount = 40;

    explicit CColorPickerButton(QWidget* parent = nullptr);

    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    // The entries beside the cells, with their texts; a button without them has only the cells.
    void EnableAutomaticButton(const QString& text);
    // shown: the colour the automatic colour gives in the owner's result, which its swatches show;
    // kNoColor where it gives none (a transparent fill).
    void SetAutomaticColor(COLORREF color, COLORREF shown = kNoColor);
    COLORREF GetAutomaticColor() const { return m_automatic; }
    void EnableOtherButton(const QString& text);

    QMenu* Popup() const { return m_pPopup; }
    // The drop-down's entries; null for an entry the button does not offer.
    QAbstractButton* ColorCell(int index) const;
    QAbstractButton* AutomaticEntry() const { return m_pAutomaticEntry; }
    QAbstractButton* OtherEntry() const { return m_pOtherEntry; }
    // The colour of a cell and its name.
    static COLORREF CellColor(int index);
    static QString CellName(int index);

signals:
    void colorPicked();

private:
    void BuildPopup();
    void Pick(COLORREF color);
    void PickOther();
    void ShowColor();

    COLORREF m_color = kNoColor;
    COLORREF m_automatic = kNoColor;
    COLORREF m_automaticShown = kNoColor;
    QMenu* m_pPopup = nullptr;
    QList<QAbstractButton*> m_cells;
    QAbstractButton* m_pAutomaticEntry = nullptr;
    QAbstractButton* m_pOtherEntry = nullptr;
};
