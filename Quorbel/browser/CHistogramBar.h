#pragma once
// The dockable "Histogram" pane: the colour histogram of the focused file. The main frame and the
// lists post it a copy of the focused item (UM_HISTOGRAM_ITEM); the pane's own thumbnail worker
// counts the item's list picture (its thumbnail, made first when it has none) and builds the
// outlines for the drawing window (CHistogramWnd), which draws them once they are ready. A hidden
// pane keeps what it receives and counts nothing; shown, it fetches the focused item again. A
// size change of the drawing window builds the outlines again from the counts it has.
//
// Ownership: the pane owns its item copy and its record. The worker reads both while a job runs
// and may be left to finish on its own when it does not stop in time, so the pane never changes
// or frees them once posted: each request gets a record of its own, and the ones replaced go
// through CThumbManager::ReleaseAfterLeftWorkers with the replaced items.
//
// User-interface thread only.
#include <memory>

#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/shell/DockingPanes.h"

class CHistogramWnd;
class CItemFile;
class CThumbManager;
struct HistogramData;

// To the pane, posted: lParam a copy of the focused item (with its thumbnail) that the pane
// takes, or 0 to empty the histogram.
inline constexpr UINT UM_HISTOGRAM_ITEM = 0x18B7;

class CHistogramBar : public CQBDockablePane, public ItemOwner {
    Q_OBJECT
public:
    CHistogramBar(UINT id, const QString& caption, QWidget* parent = nullptr);
    ~CHistogramBar() override;

    CHistogramWnd* GetHistogramWnd() const { return m_pWnd; }
    CItemFile* GetItem() const { return m_pItem.get(); }
    const HistogramData* GetRecord() const { return m_pRecord.get(); }
    // True while the pane's item is a picture, whose outlines a new size asks for.
    bool HoldsPicture() const;
    // Takes the copy (null empties the histogram).
    void OnHistogramItem(CItemFile* copy);

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;
    bool IsItemFocused(int) override { return false; }
    bool IsListControl() const override { return false; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A record of its own for the next job; the counts kept when asked. The old one goes once no
    // worker can hold it.
    void RenewRecord(bool keepCounts);
    void SetItem(CItemFile* copy);
    // Stops the running job, if any.
    void StopJob();
    void OnOutlinesRequested();
    void Measure();

    CHistogramWnd* m_pWnd;
    std::unique_ptr<CItemFile> m_pItem;
    std::unique_ptr<CThumbManager> m_pManager;
    // Set while the copy fetched on becoming visible is passed on, before the pane is visible.
    bool m_bFetchOnShow = false;
    std::unique_ptr<HistogramData> m_pRecord;
};
