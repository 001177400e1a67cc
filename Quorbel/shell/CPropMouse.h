#pragma once
// The Mouse Control page: the browse-mode and image-mode gesture sets. The user picks a set,
// builds gestures of up to four moves from the arrow links, binds each to a menu command, deletes
// them, and switches gestures and their trail per set. The list draws a gesture as its arrows.
// OK saves the set on show (a set change drops unsaved edits of the other). User-interface thread
// only.
#include <QList>
#include <QPixmap>
#include <functional>

#include "Quorbel/shell/CQBMFCPropertyPage.h"

class CTaskButton;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

class CPropMouse : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    // Shows the command list of a menu (128 browse mode, 130 image mode) and gives the chosen
    // command and its text; false when none was chosen. Tests replace it.
    using CommandPicker = std::function<bool(QWidget* owner, int menuId, UINT& id, QString& text)>;
    static void SetCommandPicker(CommandPicker picker);

    enum : int {
        kSetList = 1004,
        kGestureList = 1028,
        kUp = 1036,
        kLeft = 1038,
        kDown = 1039,
        kRight = 1040,
        kBack = 1041,
        kNew = 1029,
        kDelete = 1030,
        kAction = 1031,
        kEnable = 1183,
        kTrail = 1184,
    };
    static constexpr int kDefRMouseGesture = 1, kDefShowTrail = 1;

    CPropMouse();

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    // The move icons of picture 429: 0 left, 1 up, 2 down, 3 right, 4 cross; -1 for no move letter.
    static int MoveIcon(QChar letter);
    const QList<QPixmap>& MoveIcons() const { return m_icons; }

    QTreeWidget* List() const { return m_pList; }
    QComboBox* SetList() const { return m_pSet; }
    // The set on show: 0 browse mode, 1 image mode.
    int SetOnShow() const;

    int m_nRMouseGesture = kDefRMouseGesture;
    int m_nShowTrail = kDefShowTrail;

protected:
    void MakeControls() override;
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    void OnSetChange();
    void OnMove(QChar letter);
    void OnBack();
    void OnNew();
    void OnAction();
    void OnDelete();
    void UpdateMoveLinks();
    QTreeWidgetItem* FirstSelected() const;
    // Scrolls to the row, selects and focuses it (other rows keep their selection).
    void ShowRow(QTreeWidgetItem* item);
    static QString CommandName(UINT id);

    QComboBox* m_pSet = nullptr;
    QTreeWidget* m_pList = nullptr;
    QList<CTaskButton*> m_moveLinks;
    QList<QPixmap> m_icons;
    QList<QAbstractButton*> m_checks;
};
