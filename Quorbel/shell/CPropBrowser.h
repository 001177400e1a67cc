#pragma once
// The "Browser" category's pages: General (home folder, address history), Filters (which items
// the file list shows), Thumbnail (spacing) and Preview (document previews). Open tabs follow
// the filters and the spacing at once; the home folder is read from its key at the next start.
// User-interface thread only.
#include "Quorbel/shell/CQBMFCPropertyPage.h"
#include "platform/shell/ItemIdList.h"

class CQBNumEdit;
class QLineEdit;
class QSlider;

class CPropBrowser : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    enum : int { kHomeField = 1154, kBrowse = 1036, kPathLimit = 1021, kClearHistory = 1155 };
    static constexpr int kDefPathLimit = 10, kDefClearHistory = 0;
    // The shell number of the My Pictures folder, the default home.
    static constexpr int kMyPictures = 0x27;

    CPropBrowser();
    ~CPropBrowser() override;

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    QLineEdit* HomeField() const { return m_pHome; }
    CQBNumEdit* PathLimitEdit() const { return m_pPathLimit; }

    int m_nPathLimit = kDefPathLimit;
    int m_nClearHistory = kDefClearHistory;
    // Both owned by the page: the default home and the chosen one.
    LPITEMIDLIST m_pidlDefault = nullptr;
    LPITEMIDLIST m_pidlHome = nullptr;
    QString m_strHome;

protected:
    void MakeControls() override;
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    void OnBrowse();
    void FreeLists();
    static QString TextOf(LPCITEMIDLIST pidl);

    QLineEdit* m_pHome = nullptr;
    CQBNumEdit* m_pPathLimit = nullptr;
    QAbstractButton* m_pClear = nullptr;
};

class CPropFilter : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    // Hidden items are off by default, as the settings read them: dot names are hidden here, and a
    // page that showed them on would list them all at the first OK.
    static constexpr int kDefFolders = 1, kDefHidden = 0, kDefSysHidden = 0;

    CPropFilter();

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    int m_nFolders = kDefFolders;
    int m_nHidden = kDefHidden;
    int m_nSysHidden = kDefSysHidden;

protected:
    void MakeControls() override;
    bool DoDataExchange(bool save) override;

private:
    QList<QAbstractButton*> m_checks;
};

class CPropThumbnail : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    enum : int { kSlider = 1159 };
    static constexpr int kDefSpacing = 6, kMaxSpacing = 22;

    CPropThumbnail();

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    QSlider* Slider() const { return m_pSlider; }

    int m_nSpacing = kDefSpacing;

protected:
    void MakeControls() override;
    bool DoDataExchange(bool save) override;

private:
    QSlider* m_pSlider = nullptr;
};

class CPropPreview : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    static constexpr int kDefOffice = 1, kDefPDF = 1, kDefAV = 1;

    CPropPreview();

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    int m_nOffice = kDefOffice;
    int m_nPDF = kDefPDF;
    int m_nAV = kDefAV;

protected:
    void MakeControls() override;
    bool DoDataExchange(bool save) override;

private:
    QList<QAbstractButton*> m_checks;
};
