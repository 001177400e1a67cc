/*
 * Builds the updater's window and turns its buttons into calls on the checker, which reports back
 * through the dialog's controls. The constructor creates the controls, sizes the window and then
 * shows the news or starts the check, so the checker finds finished controls. OK settles the
 * address and the local file before it starts the download, since both are read from the dialog.
 * Cancel and reject() meet in OnCancel, which keeps the window open until a busy checker emits
 * Stopped.
 */
#include "QuorbelUpdate/QuorbelUpdateDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "QuorbelUpdate/QuorbelUpdateApp.h"
#include "QuorbelUpdate/UpdateChecker.h"
#include "QuorbelUpdate/UpdateUrls.h"
#include "platform/Controls.h"

namespace {

// Dialog units of the dialog's font in pixels: a quarter of the average character width across,
// an eighth of the character height down.
QSize DialogUnitsToPixels(const QFont& font, int width, int height) {
    const QFontMetrics metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The alphabet holds 52 letters, so dividing by 26 gives twice the average width, and adding 1
    // before halving rounds to the nearest pixel: an advance of 390 gives 15, then 16 / 2 = 8, and
    // 320 units become 320 * 8 / 4 = 640 pixels.
    const int average = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    return {width * average / 4, height * metrics.height() / 8};
}

// The banner's description: grey, one line, 139 px from the left and 23 px above the bottom.
constexpr QRgb kBannerText = 0x424242;
constexpr int kBannerTextLeft = 139;
constexpr int kBannerTextRise = 23;

} // namespace

CQuorbelUpdateDlg::CQuorbelUpdateDlg(const CQuorbelUpdateApp& app, CUpdateChecker& checker, bool silent,
                                     const QString& newVersion, QWidget* parent)
    : QDialog(parent), m_app(app), m_checker(checker), m_bSilent(silent), m_strNewVersion(newVersion) {
    setWindowTitle(QStringLiteral("QuorbelUpdate"));
    CreateControls();
    resize(DialogUnitsToPixels(font(), 320, 200));
    OnInitDialog();
}

void CQuorbelUpdateDlg::CreateControls() {
    // The texts come from the language file only: a key it lacks leaves the control empty.
    m_pBanner = new QLabel(this);
    m_pStatus = new QLabel(this);
    m_pProgress = new QProgressBar(this);
    m_pNews = new QPlainTextEdit(this);
    m_pAutoCheck = new QCheckBox(this);
    m_pOk = new QPushButton(this);
    m_pCancel = new QPushButton(this);
    SetDlgCtrlID(m_pOk, 1);
    SetDlgCtrlID(m_pCancel, 2);
    SetDlgCtrlID(m_pBanner, IDC_BANNER);
    SetDlgCtrlID(m_pStatus, IDC_STATUS);
    SetDlgCtrlID(m_pProgress, IDC_PROGRESS);
    SetDlgCtrlID(m_pNews, IDC_NEWS);
    SetDlgCtrlID(m_pAutoCheck, IDC_AUTOCHECK);

    m_pNews->setReadOnly(true);
    m_pNews->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pNews->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A QLabel guesses the format by default, so a text with tags would be shown as markup.
    m_pStatus->setTextFormat(Qt::PlainText);
    m_pOk->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pAutoCheck);
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    auto* body = new QVBoxLayout;
    body->addWidget(m_pStatus);
    body->addWidget(m_pProgress);
    body->addWidget(m_pNews, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    // No outer margin lets the banner reach the window's edges; the body gets the style's margin
    // back below.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pBanner);
    layout->addLayout(body, 1);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    body->setContentsMargins(margin, margin, margin, margin);

    connect(m_pOk, &QPushButton::clicked, this, &CQuorbelUpdateDlg::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &CQuorbelUpdateDlg::OnCancel);
    // setChecked() does not emit clicked, so loading the setting in OnInitDialog does not write it
    // back.
    connect(m_pAutoCheck, &QCheckBox::clicked, this, &CQuorbelUpdateDlg::OnAutoCheck);
}

bool CQuorbelUpdateDlg::OnInitDialog() {
    LoadLangText(this, QStringLiteral("DLG_UPDATE"));
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    // OK stays off until the checker enables it, which ShowNewVersionInfo may do at once, so this
    // has to come before the calls below.
    m_pOk->setEnabled(false);
    m_pAutoCheck->setChecked(
        theSettings.GetSetting(QStringLiteral("Update"), QStringLiteral("Autocheck"), 1) != 0);

    MakeBannerFont();
    if (!m_banner.load(QStringLiteral(":/QuorbelUpdate/banner.png")))
        return false;
    // The label has no picture of its own; it reserves the area that paintEvent draws into.
    m_pBanner->setFixedHeight(m_banner.height());
    m_pBanner->setMinimumWidth(m_banner.width());

    if (m_bSilent)
        m_checker.ShowNewVersionInfo(this, m_strNewVersion);
    else
        m_checker.StartCheck(this);
    return true;
}

void CQuorbelUpdateDlg::MakeBannerFont() {
    QFont font = QApplication::font("QMenu");
    int height = font.pixelSize();
    // pixelSize() is -1 for a font set in points; 9 points at 96 dpi give 9 * 96 / 72 = 12 pixels,
    // and the banner font becomes 13.
    if (height <= 0)
        height = qRound(font.pointSizeF() * logicalDpiY() / 72.0);
    font.setPixelSize(qMax(height + 1, 12));
    font.setItalic(true);
    m_bannerFont = font;
}

void CQuorbelUpdateDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_banner.isNull())
        return;
    QPainter painter(this);
    const QRect area = m_pBanner->geometry();
    painter.drawPixmap(area, m_banner);
    painter.setFont(m_bannerFont);
    painter.setPen(QColor(kBannerText));
    // QRect::bottom() is top + height - 1, so the added 1 gives the lower edge: for a banner at 0
    // with a height of 60, the text starts at 59 + 1 - 23 = 37.
    const QRect text(area.left() + kBannerTextLeft, area.bottom() + 1 - kBannerTextRise,
                     qMax(0, area.width() - kBannerTextLeft), kBannerTextRise);
    const QString line =
        QFontMetrics(m_bannerFont).elidedText(m_app.Description(), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
}

void CQuorbelUpdateDlg::contextMenuEvent(QContextMenuEvent* event) {
    const QString text = GetLangText(UINT(IDS_ABOUTBOX));
    if (text.isEmpty())
        return;
    QMenu menu(this);
    menu.addAction(text, this, &CQuorbelUpdateDlg::OnAbout);
    menu.exec(event->globalPos());
}

void CQuorbelUpdateDlg::OnAbout() {
    QDialog about(this);
    SetDlgCtrlID(&about, 100);
    about.setWindowTitle(QStringLiteral("About QuorbelUpdate"));
    auto* label = new QLabel(QStringLiteral("QuorbelUpdate %1").arg(m_app.Version()), &about);
    label->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    SetDlgCtrlID(buttons->button(QDialogButtonBox::Ok), 1);
    connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    auto* layout = new QVBoxLayout(&about);
    layout->addWidget(label);
    layout->addWidget(buttons);
    LoadLangText(&about, QStringLiteral("DLG_ABOUT"));
    about.exec();
}

void CQuorbelUpdateDlg::OnAutoCheck() {
    // The choice is saved at each click, so a later Cancel does not undo it.
    theSettings.WriteSetting(QStringLiteral("Update"), QStringLiteral("Autocheck"),
                             m_pAutoCheck->isChecked() ? 1 : 0);
}

void CQuorbelUpdateDlg::OnOK() {
    // Disabled first, so that a second click cannot start another download.
    m_pOk->setEnabled(false);
    // A download that cannot be verified is never taken: the web site's download page opens.
    if (!m_checker.CanVerifyDownload()) {
        m_checker.OpenDownloadPage(this);
        return;
    }
    const QString url = MakeUpdateUrl(m_strInstallerUrl, m_app.Website());
    // The name comes from the web site: it is reduced to a plain name and never overwrites a file.
    m_strLocalInstaller = CreateDownloadFile(url);
    if (m_strLocalInstaller.isEmpty()) {
        m_pStatus->setText(GetLangText(QStringLiteral("ID_FAIL_DOWNLOAD"), QStringLiteral("DLG_UPDATE"),
                                       QStringLiteral("The installer cannot be downloaded.")));
        return;
    }
    m_strInstallerUrl = url;
    m_checker.StartDownload(this);
}

void CQuorbelUpdateDlg::OnCancel() {
    // A second Cancel or Escape while the transfers end must not connect to Stopped again.
    if (m_bClosing)
        return;
    m_bClosing = true;
    m_checker.Abort();
    if (!m_checker.IsBusy()) {
        // The base class is named because the override would lead back to OnCancel, which returns
        // at once when m_bClosing is set, and the window would stay open.
        QDialog::reject();
        return;
    }
    // The transfers end on their own threads; the dialog stays responsive until they have.
    connect(
        &m_checker, &CUpdateChecker::Stopped, this, [this] { QDialog::reject(); }, Qt::SingleShotConnection);
}

// QDialog calls this for Escape and from closeEvent, which ignores the close if the dialog is
// still visible afterwards, so the window remains while transfers end.
void CQuorbelUpdateDlg::reject() {
    OnCancel();
}
