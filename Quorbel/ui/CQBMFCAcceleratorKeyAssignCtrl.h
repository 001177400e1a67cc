#pragma once
// The hot-key field: while it has the focus, the next key pressed with its modifiers becomes the
// field's key combination, shown as "Ctrl+Alt+P". The owner reads it with GetAccel and shows a
// stored one with SetAccel. Tab and Shift+Tab still move the focus; every other key, the main
// window's shortcuts among them, is recorded. User-interface thread only.
#include <QLineEdit>

#include "Quorbel/ui/VirtualKeys.h"

class CQBMFCAcceleratorKeyAssignCtrl : public QLineEdit {
    Q_OBJECT
public:
    explicit CQBMFCAcceleratorKeyAssignCtrl(QWidget* parent = nullptr);

    // Stores the key and the accelerator flags, shows their text and marks the key defined when
    // that text is not empty.
    void SetAccel(WORD key, BYTE flags);
    // The combination last recorded or set: flags (FVIRTKEY with the modifiers) and key.
    const ACCEL& GetAccel() const { return m_accel; }
    bool IsKeyDefined() const { return m_bKeyDefined; }
    // Forgets the combination and empties the field.
    void ResetKey();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ACCEL m_accel;
    bool m_bKeyDefined = false;
};
