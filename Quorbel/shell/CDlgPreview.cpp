/*
 * Shows a reduced picture of the selected file while the user browses. A selection is noted in
 * m_strPending and decoded on a worker thread, at most one decode at a time; the watcher brings
 * the result back to OnDecoded, which either shows it or starts over for a newer selection. The
 * frame holds no picture itself and paints whatever the dialog currently owns.
 */
#include "Quorbel/shell/CDlgPreview.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/ui/ModalDialog.h"
#include "platform/Controls.h"
#include "platform/image/CxImage.h"

struct CDlgPreview::Decoded {
    QString path;
    std::unique_ptr<CxImage> picture;
    int width = 0;
    int height = 0;
};

namespace {

constexpr int kFrameSide = 200;

// The frame paints the dialog's picture fitted, on the dialog's background.
class PreviewFrame : public QFrame {
public:
    explicit PreviewFrame(const CDlgPreview* dialog) : m_pDialog(dialog) {
        setFrameShape(QFrame::StyledPanel);
        setMinimumSize(kFrameSide, kFrameSide);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        const CxImage* picture = m_pDialog->PreviewPicture();
        if (!picture)
            return;
        QPainter painter(this);
        const QRect inside = contentsRect();
        painter.fillRect(inside, palette().color(QPalette::Window));
        const QImage& pixels = picture->GetQImage();
        QSize size = pixels.size();
        // Pictures are only ever shrunk: in an inside of 198 by 198, one of 396 by 198 is drawn at
        // 198 by 99, while one of 50 by 50 keeps its size and is centred.
        if (size.width() > inside.width() || size.height() > inside.height())
            size.scale(inside.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), size);
        target.moveCenter(inside.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, pixels);
    }

private:
    const CDlgPreview* m_pDialog;
};

} // namespace

CDlgPreview::CDlgPreview(const QString& folder, const QStringList& nameFilters, bool newTab, QWidget* parent)
    : QFileDialog(parent, QString(), folder), m_bNewTab(newTab), m_pFrame(new PreviewFrame(this)),
      m_pSize(new QLabel), m_pNewTab(new QCheckBox(QStringLiteral("Open in a new tab."))) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ReadOnly);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters(nameFilters);
    SetDlgCtrlID(m_pFrame, kFrameId);
    SetDlgCtrlID(m_pSize, kSizeId);
    SetDlgCtrlID(m_pNewTab, kNewTabId);
    m_pSize->setAlignment(Qt::AlignCenter);
    m_pNewTab->setChecked(newTab);
    connect(m_pNewTab, &QCheckBox::toggled, this, [this](bool on) { m_bNewTab = on; });
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        auto* side = new QWidget;
        auto* column = new QVBoxLayout(side);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_pFrame);
        column->addWidget(m_pSize);
        column->addStretch();
        // The side column is added first and spans the rows present at that time; the check box
        // then goes into a new row below, across the widened grid.
        grid->addWidget(side, 0, grid->columnCount(), grid->rowCount(), 1);
        grid->addWidget(m_pNewTab, grid->rowCount(), 0, 1, grid->columnCount());
    }
    LoadDialogTexts(this, QStringLiteral("DLG_PREVIEW"));
    // Room for the names beside the preview.
    resize(860, 520);
    connect(this, &QFileDialog::currentChanged, this, &CDlgPreview::OnSelectionChanged);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &CDlgPreview::OnDecoded);
}

// The disconnect comes first so that OnDecoded cannot run on a dialog being destroyed; the wait
// then lets a running decode end before the members go.
CDlgPreview::~CDlgPreview() {
    m_watcher.disconnect(this);
    m_watcher.waitForFinished();
}

QString CDlgPreview::SizeText() const {
    return m_pSize->text();
}

// The old picture goes at once, so the frame is blank while the new one loads. A folder or a
// missing file leaves nothing pending. If a decode is still running, OnDecoded picks up the new
// path when it ends.
void CDlgPreview::OnSelectionChanged(const QString& path) {
    m_pPicture.reset();
    m_pSize->clear();
    m_pFrame->update();
    m_strPending = QFileInfo(path).isFile() ? path : QString();
    if (!m_watcher.isRunning())
        StartDecode();
}

void CDlgPreview::StartDecode() {
    if (m_strPending.isEmpty())
        return;
    const QString path = m_strPending;
    // The box is at least 200 in each direction, even if the frame has not been laid out yet: 300
    // by 150 becomes 300 by 200.
    const QSize box = m_pFrame->contentsRect().size().expandedTo(QSize(kFrameSide, kFrameSide));
    // The worker gets copies of the path and the box and does not touch the dialog. The result
    // travels in a shared pointer because the picture inside can only be moved, not copied.
    m_watcher.setFuture(QtConcurrent::run([path, box] {
        auto decoded = std::make_shared<Decoded>();
        decoded->path = path;
        decoded->picture =
            LoadImageFileFitted(path, box.width(), box.height(), &decoded->width, &decoded->height);
        return decoded;
    }));
}

// A decode for an earlier selection is dropped and the selection's own is started.
void CDlgPreview::OnDecoded() {
    const std::shared_ptr<Decoded> decoded = m_watcher.result();
    // If A is being decoded while B and then C are selected, A's result is dropped and only C is
    // decoded. Going back to A in time accepts the running decode.
    if (decoded->path != m_strPending) {
        StartDecode();
        return;
    }
    // Clearing the path ends the pending state even when the decode gave no picture; the size text
    // then stays empty.
    m_strPending.clear();
    m_pPicture = std::move(decoded->picture);
    if (m_pPicture)
        m_pSize->setText(QStringLiteral("%1 x %2 x %3")
                             .arg(decoded->width)
                             .arg(decoded->height)
                             .arg(m_pPicture->GetBpp()));
    m_pFrame->update();
}
