/*
 * Builds the About box in two steps: the constructor creates and lays out the controls, then
 * OnInitDialog fills them from the application object, the language file and the licence file. The
 * description written on the banner comes from the application object, while the one below the
 * link comes from the language file. Parts that may have no content, the description and the
 * licence box, are hidden when empty. The dialog keeps only a reference to the application object,
 * which must therefore outlive it.
 */
#include "Quorbel/shell/CAboutDlg.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "QBUtils/LangHelper.h"
#include "Quorbel/shell/CStdioFileEx.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/Controls.h"

namespace {

const QString kSection = QStringLiteral("DLG_ABOUT");
constexpr int kBannerResource = 417;
// Where the description sits on the banner.
constexpr int kDescriptionLeft = 139;
constexpr int kDescriptionHeight = 23;

// The banner frame: the banner picture with the installation's description written on it.
class CAboutBanner : public QWidget {
public:
    CAboutBanner(const QPixmap& banner, const QString& description, QWidget* parent)
        : QWidget(parent), m_banner(banner), m_strDescription(description) {
        // Without a banner picture the frame still gets a size, so the description has room to be
        // drawn.
        setFixedSize(banner.isNull() ? QSize(440, 90) : banner.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(rect(), m_banner);
        // A copy, so that setting italic does not change the shared interface font.
        QFont font = g_oResourceManager.m_fontInterfaceItalic;
        font.setItalic(true);
        painter.setFont(font);
        painter.setPen(QColor(66, 66, 66));
        // A strip along the bottom edge, right of the left offset. On the 440 x 90 fallback it
        // starts at x 139 and y 90 - 23 = 67 and is 440 - 139 = 301 wide; a longer description
        // ends in an ellipsis.
        const QRect text(kDescriptionLeft, height() - kDescriptionHeight, width() - kDescriptionLeft,
                         kDescriptionHeight);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_strDescription, Qt::ElideRight, text.width()));
    }

private:
    QPixmap m_banner;
    QString m_strDescription;
};

// The language file's "%s" places filled in order; a value is never read as a place itself.
QString FillInOrder(const QString& text, const QStringList& values) {
    QString result;
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        result += text.mid(from, at - from) + value;
        from = at + 2;
    }
    return result + text.mid(from);
}

QLabel* NumberedLabel(int id, QWidget* parent) {
    auto* label = new QLabel(parent);
    SetDlgCtrlID(label, id);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(const CQuorbelApp& app, QWidget* parent) : QDialog(parent), m_app(app) {
    m_banner = QPixmap(QStringLiteral(":/res/%1.png").arg(kBannerResource));
    m_pBanner = new CAboutBanner(m_banner, m_app.Description(), this);
    SetDlgCtrlID(m_pBanner, IDC_BANNER);
    m_pVersion = NumberedLabel(IDC_VERSION, this);
    m_pRights = NumberedLabel(IDC_RIGHTS, this);
    m_pDescription = NumberedLabel(IDC_DESCRIPTION, this);
    m_pDescription->setWordWrap(true);
    m_pLink = new QPushButton(this);
    SetDlgCtrlID(m_pLink, IDC_WEBSITE);
    m_pLink->setFlat(true);
    m_pLink->setCursor(Qt::PointingHandCursor);
    m_pLink->setStyleSheet(QStringLiteral("QPushButton { color: #1a5fb4; text-decoration: underline; "
                                          "text-align: left; border: none; padding: 0; }"));
    // The address is read from the application object at the click, not stored when the dialog is
    // built.
    connect(m_pLink, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl(m_app.Website())); });
    m_pLicense = new QPlainTextEdit(this);
    SetDlgCtrlID(m_pLicense, IDC_LICENSE);
    m_pLicense->setReadOnly(true);
    m_pLicense->setMinimumHeight(120);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    // No margin at the top and sides, so the banner reaches the dialog's edges; the body below
    // brings its own.
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(m_pBanner);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 6, 12, 0);
    // The casts give the list one element type, which the loop needs. The order here is the order
    // from top to bottom.
    for (QWidget* widget : {static_cast<QWidget*>(m_pVersion), static_cast<QWidget*>(m_pRights),
                            static_cast<QWidget*>(m_pLink), static_cast<QWidget*>(m_pDescription),
                            static_cast<QWidget*>(m_pLicense), static_cast<QWidget*>(buttons)})
        body->addWidget(widget);
    // Works only once the link is in the layout. It keeps the flat button at its own width, so the
    // empty space beside the text is not clickable.
    body->setAlignment(m_pLink, Qt::AlignLeft);
    layout->addLayout(body);
    setWindowTitle(QStringLiteral("About %1").arg(m_app.Name()));
    // Comes last because it writes to the controls created above.
    OnInitDialog();
}

void CAboutDlg::OnInitDialog() {
    // Runs before the texts below are set, so that those are the ones that remain.
    LoadLangText(this, kSection);
    m_pVersion->setText(
        FillInOrder(GetLangText(QStringLiteral("ID_VERSION"), kSection, QStringLiteral("%s, version %s")),
                    {m_app.Name(), m_app.OriVersion()}));
    m_pRights->setText(QStringLiteral("%1 \u2014 %2").arg(m_app.OwnerLabel(), m_app.Email()));
    m_pDescription->setText(GetLangText(QStringLiteral("ID_DESCRIPTION"), kSection));
    m_pDescription->setVisible(!m_pDescription->text().isEmpty());
    m_pLink->setText(m_app.Website());
    // The file name is appended directly, so the program folder has to end with a separator.
    const QStringList license = LicenseExcerpt(m_app.ProgramFolder() + QStringLiteral("License.txt"));
    m_pLicense->setPlainText(license.join(QLatin1Char('\n')));
    m_pLicense->setVisible(!license.isEmpty());
}

QStringList LicenseExcerpt(const QString& path) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return {};
    // The terms are written in UTF-8 unless the file carries the UTF-16 mark.
    file.SetCodePage(CStdioFileEx::kUtf8CodePage);
    QStringList lines;
    bool inside = false;
    QString line;
    // The "4. " line only switches the copying on and is not copied itself; a "6. " line before it
    // is ignored. The lines "4. b", "x", "5. c", "6. d" give "x" and "5. c". Both marks count only
    // at the very start of a line, so "14. " does not match.
    while (file.ReadString(line)) {
        if (!inside) {
            inside = line.startsWith(QLatin1String("4. "));
            continue;
        }
        if (line.startsWith(QLatin1String("6. ")))
            break;
        lines << line;
    }
    return lines;
}
