#pragma once
// The Save As dialog of pictures (section "DLG_OPTION"): a non-native save dialog over the writable
// formats with "&Options..." (1029) and two check boxes sharing one place, "Multiple Pages" (1133,
// TIF) and "Preserve Metadata" (1221, JPG). A click on a check box writes its choice to
// "saving.ini" at once. User-interface thread only.
#include <QFileDialog>

class QCheckBox;
class QPushButton;

class CDlgOption : public QFileDialog {
    Q_OBJECT
public:
    static constexpr int kOptionsId = 1029;
    static constexpr int kMultipleId = 1133;
    static constexpr int kMetadataId = 1221;

    // The dialog on the format's filter position (the first entry for a format it cannot write).
    CDlgOption(const QString& path, int format, QWidget* parent = nullptr);

    int Position() const { return m_nPosition; }
    int SelectedFormat() const;
    // The options page of the position's format; 0 when it has none.
    int OptionsPage() const;

signals:
    // "&Options..." asks for the options sheet at a page.
    void optionsRequested(int page);

private:
    void OnPositionChanged(int position);

    int m_nPosition = 1;
    QPushButton* m_pOptions;
    QCheckBox* m_pMultiple;
    QCheckBox* m_pMetadata;
};
