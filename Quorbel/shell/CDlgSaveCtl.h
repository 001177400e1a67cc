#pragma once
// The save-changes prompt (section "DLG_SAVECTL") before an edited picture is left. The answer
// codes are those stored as "Save" "Opt" in "saving.ini": 0 Save, 1 Save As, 2 Discard, 3 Cancel.
// A button other than Cancel writes "Save" "Show" (1 unless "Never ask again" is ticked) and "Opt"
// before the prompt closes; Cancel writes nothing. User-interface thread only.
#include <QDialog>

class QCheckBox;

class CDlgSaveCtl : public QDialog {
    Q_OBJECT
public:
    enum Answer { kSave = 0, kSaveAs = 1, kDiscard = 2, kCancel = 3 };
    static constexpr int kNeverAskId = 1132;

    explicit CDlgSaveCtl(QWidget* parent = nullptr);

    int Answer() const { return m_nAnswer; }

    // What the user wants done with the changes: the stored answer when the prompt is not to be
    // shown, else the prompt's.
    static int Ask(QWidget* parent);

private:
    void Close(int answer);

    int m_nAnswer = kCancel;
    QCheckBox* m_pNeverAsk;
};
