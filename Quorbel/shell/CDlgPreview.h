#pragma once
// The File Open dialog of pictures (section "DLG_PREVIEW"): a non-native open dialog with the
// selected picture drawn fitted in a frame (1126), its size as "%d x %d x %d" (1125) and
// "Open in a new tab." (1127). The picture is decoded off the user-interface thread, reduced to
// the frame where the format allows; a later selection drops an earlier decode's result.
// User-interface thread only.
#include <QFileDialog>
#include <QFutureWatcher>
#include <memory>

class CxImage;
class QCheckBox;
class QLabel;

class CDlgPreview : public QFileDialog {
    Q_OBJECT
public:
    static constexpr int kFrameId = 1126;
    static constexpr int kSizeId = 1125;
    static constexpr int kNewTabId = 1127;

    CDlgPreview(const QString& folder, const QStringList& nameFilters, bool newTab,
                QWidget* parent = nullptr);
    ~CDlgPreview() override;

    bool IsNewTab() const { return m_bNewTab; }
    // The picture shown, null when the selection is no readable picture.
    const CxImage* PreviewPicture() const { return m_pPicture.get(); }
    QString SizeText() const;
    // A selection whose picture is still being decoded.
    bool IsPreviewPending() const { return !m_strPending.isEmpty(); }

private:
    struct Decoded;
    void OnSelectionChanged(const QString& path);
    void StartDecode();
    void OnDecoded();

    bool m_bNewTab;
    QWidget* m_pFrame;
    QLabel* m_pSize;
    QCheckBox* m_pNewTab;
    QString m_strPending;
    std::unique_ptr<CxImage> m_pPicture;
    QFutureWatcher<std::shared_ptr<Decoded>> m_watcher;
};
