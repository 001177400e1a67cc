/*
 * Implements four pages of the options sheet: general, filters, thumbnail spacing and previews.
 * They share one cycle: LoadSettings fills the members from the ini values, DoDataExchange moves
 * them to the controls or back, and SaveSettings copies them to theSettings and the ini.
 * ResetSettings changes members only, so a reset shows after an exchange towards the controls and
 * lasts only once saved. The general page also owns two shell item lists that it must free.
 */
#include "Quorbel/shell/CPropBrowser.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/shell/OptionsApply.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "Quorbel/ui/CTaskButton.h"
#include "platform/Controls.h"

namespace {

// File-system folders only, the new dialog style.
constexpr UINT kBrowseFlags = 0x0001 | 0x0040;

} // namespace

// --- General ---

CPropBrowser::CPropBrowser()
    : CQBMFCPropertyPage(402, QStringLiteral("General"), QStringLiteral("DLG_BROWSER"),
                         QStringLiteral("Browser")) {}

CPropBrowser::~CPropBrowser() {
    FreeLists();
}

// Setting both pointers to null afterwards lets this run again without freeing a list twice: it is
// called on loading, after saving and from the destructor.
void CPropBrowser::FreeLists() {
    g_oShellHelper.FreeITEMID(m_pidlDefault);
    g_oShellHelper.FreeITEMID(m_pidlHome);
    m_pidlDefault = m_pidlHome = nullptr;
}

// Gives an empty string for a null list.
QString CPropBrowser::TextOf(LPCITEMIDLIST pidl) {
    QString text;
    if (pidl)
        g_oShellHelper.GetPathOrName(pidl, text);
    return text;
}

void CPropBrowser::MakeControls() {
    AddSeparator(QStringLiteral("General"));
    QGroupBox* home = AddGroup(1261, QStringLiteral("Home Folder"));
    auto* row = new QHBoxLayout;
    m_pHome = new QLineEdit(home);
    SetDlgCtrlID(m_pHome, kHomeField);
    // The field is for display only; the folder changes through the Browse button, which keeps the
    // text and the item list in step.
    m_pHome->setEnabled(false);
    auto* browse = new CTaskButton(QStringLiteral("Browse..."), home);
    SetDlgCtrlID(browse, kBrowse);
    connect(browse, &QPushButton::clicked, this, &CPropBrowser::OnBrowse);
    row->addWidget(m_pHome, 1);
    row->addWidget(browse);
    ColumnOf(home)->addLayout(row);

    QGroupBox* address = AddGroup(1262, QStringLiteral("Address Bar"));
    auto* limit = new QHBoxLayout;
    limit->addWidget(MakeLabel(1156, QStringLiteral("Path history item limit:"), address));
    m_pPathLimit = new CQBNumEdit(address);
    SetDlgCtrlID(m_pPathLimit, kPathLimit);
    m_pPathLimit->setFixedWidth(60);
    limit->addWidget(m_pPathLimit);
    limit->addStretch(1);
    ColumnOf(address)->addLayout(limit);
    m_pClear = MakeCheck(kClearHistory, QStringLiteral("Clear path history on exit"), address);
    ColumnOf(address)->addWidget(m_pClear);
}

void CPropBrowser::OnInitDialog() {
    CQBMFCPropertyPage::OnInitDialog();
    m_pPathLimit->SetRange(0, 100);
}

// With save true the controls are read into the members, otherwise the members are shown. The home
// folder goes only one way, since OnBrowse already updates its members directly.
bool CPropBrowser::DoDataExchange(bool save) {
    DDX_Check(save, m_pClear, m_nClearHistory);
    if (save) {
        // Text that is no number, including an empty field, gives 0, which SaveSettings then
        // leaves unsaved.
        m_nPathLimit = m_pPathLimit->GetWindowText().toInt();
    } else {
        m_pPathLimit->setText(QString::number(m_nPathLimit));
        m_pHome->setText(m_strHome);
    }
    return true;
}

void CPropBrowser::LoadSettings() {
    m_nPathLimit = GetIniInt(QStringLiteral("PathLimit"), kDefPathLimit);
    m_nClearHistory = GetIniInt(QStringLiteral("ClearHistory"), kDefClearHistory);
    // A repeated load would otherwise lose the lists of the previous one.
    FreeLists();
    m_pidlDefault = g_oShellHelper.GetSpecialFolderLocation(kMyPictures);
    const QString stored = GetIniString(QStringLiteral("Home"));
    m_pidlHome = stored.isEmpty() ? nullptr : PidlFromBase64(stored);
    // An absent or undecodable stored home falls back to a copy of the default. It has to be a
    // copy, because the two lists are freed separately.
    if (!m_pidlHome)
        m_pidlHome = g_oShellHelper.CopyITEMID(m_pidlDefault);
    m_strHome = TextOf(m_pidlHome);
}

void CPropBrowser::OnBrowse() {
    const QString title = GetLangText(QStringLiteral("ID_TITLE"), m_strLangSection,
                                      QStringLiteral("Select a new home folder."));
    // The current home is passed as the starting folder. Null means that no folder was chosen, and
    // the old home stays.
    LPITEMIDLIST chosen = g_oShellHelper.BrowseForFolder(this, m_pidlHome, title, kBrowseFlags, nullptr);
    if (!chosen)
        return;
    // The old list is freed only now, after the browse call that used it has returned, and the
    // page takes over the chosen one.
    g_oShellHelper.FreeITEMID(m_pidlHome);
    m_pidlHome = chosen;
    m_strHome = TextOf(m_pidlHome);
    m_pHome->setText(m_strHome);
}

void CPropBrowser::SaveSettings() {
    // The address bar is updated only for a new limit above 0. With 20 in force, entering 20 or 0
    // writes nothing here, while 30 is stored and applied.
    if (m_nPathLimit > 0 && m_nPathLimit != theSettings.m_nPathLimit) {
        theSettings.m_nPathLimit = m_nPathLimit;
        WriteIniInt(QStringLiteral("PathLimit"), m_nPathLimit);
        Apply().ApplyAddressBarSetting();
    }
    theSettings.m_nClearHistory = m_nClearHistory;
    WriteIniInt(QStringLiteral("ClearHistory"), m_nClearHistory);
    // theSettings keeps its home until the next start reads this key.
    const QString home = PidlToBase64(m_pidlHome);
    // If the home cannot be encoded, the key keeps its earlier value.
    if (!home.isEmpty())
        WriteIniString(QStringLiteral("Home"), home);
    // This comes last because the encoding above still needs m_pidlHome.
    FreeLists();
}

void CPropBrowser::ResetSettings() {
    m_nPathLimit = kDefPathLimit;
    m_nClearHistory = kDefClearHistory;
    // The old home is freed before the pointer is replaced by its own copy of the default, which
    // stays with the page for further resets.
    g_oShellHelper.FreeITEMID(m_pidlHome);
    m_pidlHome = g_oShellHelper.CopyITEMID(m_pidlDefault);
    m_strHome = TextOf(m_pidlHome);
}

// --- Filters ---

CPropFilter::CPropFilter()
    : CQBMFCPropertyPage(425, QStringLiteral("Filters"), QStringLiteral("DLG_FILTERS"),
                         QStringLiteral("Filters")) {}

void CPropFilter::MakeControls() {
    AddSeparator(QStringLiteral("Filters"));
    // DoDataExchange addresses these boxes by index, so their order here must match: 0 folders, 1
    // hidden, 2 system hidden.
    m_checks << MakeCheck(1162, QStringLiteral("Show folders"))
             << MakeCheck(1160, QStringLiteral("Show hidden items"))
             << MakeCheck(1161, QStringLiteral("Show system hidden items"));
    for (QAbstractButton* check : m_checks)
        Column()->addWidget(check);
}

bool CPropFilter::DoDataExchange(bool save) {
    DDX_Check(save, m_checks[0], m_nFolders);
    DDX_Check(save, m_checks[1], m_nHidden);
    DDX_Check(save, m_checks[2], m_nSysHidden);
    return true;
}

void CPropFilter::LoadSettings() {
    m_nFolders = GetIniInt(QStringLiteral("Folders"), kDefFolders);
    m_nHidden = GetIniInt(QStringLiteral("Hidden"), kDefHidden);
    m_nSysHidden = GetIniInt(QStringLiteral("SysHidden"), kDefSysHidden);
}

// Refreshing every tab is skipped when none of the three values differs from those in force.
// Otherwise theSettings is updated before the refresh, so the new values are already in place when
// the tabs reload.
void CPropFilter::SaveSettings() {
    if (m_nFolders == theSettings.m_nFilterFolders && m_nHidden == theSettings.m_nFilterHidden &&
        m_nSysHidden == theSettings.m_nFilterSysHidden)
        return;
    theSettings.m_nFilterFolders = m_nFolders;
    theSettings.m_nFilterHidden = m_nHidden;
    theSettings.m_nFilterSysHidden = m_nSysHidden;
    Apply().RefreshAllTabs();
    WriteIniInt(QStringLiteral("Folders"), m_nFolders);
    WriteIniInt(QStringLiteral("Hidden"), m_nHidden);
    WriteIniInt(QStringLiteral("SysHidden"), m_nSysHidden);
}

void CPropFilter::ResetSettings() {
    m_nFolders = kDefFolders;
    m_nHidden = kDefHidden;
    m_nSysHidden = kDefSysHidden;
}

// --- Thumbnail ---

CPropThumbnail::CPropThumbnail()
    : CQBMFCPropertyPage(403, QStringLiteral("Thumbnail"), QStringLiteral("DLG_THUMBNAIL"),
                         QStringLiteral("Thumbnail")) {}

void CPropThumbnail::MakeControls() {
    AddSeparator(QStringLiteral("Thumbnail"));
    QGroupBox* group = AddGroup(1263, QStringLiteral("Thumbnail Spacing"));
    auto* row = new QHBoxLayout;
    // The slider's position is the spacing value itself, without conversion; its range is set in
    // LoadSettings.
    m_pSlider = new QSlider(Qt::Horizontal, group);
    SetDlgCtrlID(m_pSlider, kSlider);
    row->addWidget(MakeLabel(1264, QStringLiteral("Less"), group));
    row->addWidget(m_pSlider, 1);
    row->addWidget(MakeLabel(1265, QStringLiteral("More"), group));
    ColumnOf(group)->addLayout(row);
}

bool CPropThumbnail::DoDataExchange(bool save) {
    if (save)
        m_nSpacing = m_pSlider->value();
    else
        m_pSlider->setValue(m_nSpacing);
    return true;
}

void CPropThumbnail::LoadSettings() {
    // The range has to be set before DoDataExchange puts the value in, because a slider clamps a
    // value to its current range. This also means that MakeControls must have run before loading.
    m_pSlider->setRange(0, kMaxSpacing);
    m_nSpacing = GetIniInt(QStringLiteral("Spacing"), kDefSpacing);
}

// An unchanged spacing returns early, so the browser settings are not applied again for nothing.
void CPropThumbnail::SaveSettings() {
    if (m_nSpacing == theSettings.m_nThumbSpacing)
        return;
    theSettings.m_nThumbSpacing = m_nSpacing;
    WriteIniInt(QStringLiteral("Spacing"), m_nSpacing);
    Apply().ApplyBrowserSettings();
}

void CPropThumbnail::ResetSettings() {
    m_nSpacing = kDefSpacing;
}

// --- Preview ---

CPropPreview::CPropPreview()
    : CQBMFCPropertyPage(407, QStringLiteral("Preview"), QStringLiteral("DLG_PPREVIEW"),
                         QStringLiteral("Preview")) {}

void CPropPreview::MakeControls() {
    AddSeparator(QStringLiteral("Preview"));
    // The order fixes the indexes used in DoDataExchange: 0 office, 1 PDF, 2 audio and video.
    m_checks << MakeCheck(1144, QStringLiteral("Preview office documents"))
             << MakeCheck(1145, QStringLiteral("Preview PDF documents"))
             << MakeCheck(1143, QStringLiteral("Autoplay audio and video"));
    for (QAbstractButton* check : m_checks)
        Column()->addWidget(check);
    // Kept but not shown: its value is still read and written.
    m_checks[2]->hide();
}

bool CPropPreview::DoDataExchange(bool save) {
    DDX_Check(save, m_checks[0], m_nOffice);
    DDX_Check(save, m_checks[1], m_nPDF);
    // The hidden box takes part too, so the loaded value passes through it and is written back as
    // it was.
    DDX_Check(save, m_checks[2], m_nAV);
    return true;
}

void CPropPreview::LoadSettings() {
    m_nOffice = GetIniInt(QStringLiteral("Office"), kDefOffice);
    m_nPDF = GetIniInt(QStringLiteral("PDF"), kDefPDF);
    m_nAV = GetIniInt(QStringLiteral("AV"), kDefAV);
}

// Unlike the filter and thumbnail pages, this one writes its values without comparing them first,
// and it asks for no refresh.
void CPropPreview::SaveSettings() {
    theSettings.m_nPreviewAV = m_nAV;
    theSettings.m_nPreviewOffice = m_nOffice;
    theSettings.m_nPreviewPDF = m_nPDF;
    WriteIniInt(QStringLiteral("AV"), m_nAV);
    WriteIniInt(QStringLiteral("Office"), m_nOffice);
    WriteIniInt(QStringLiteral("PDF"), m_nPDF);
}

void CPropPreview::ResetSettings() {
    m_nOffice = kDefOffice;
    m_nPDF = kDefPDF;
    m_nAV = kDefAV;
}
