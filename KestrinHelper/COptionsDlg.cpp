/*
 * Builds the options dialog in code and moves values between its controls and the public fields.
 * The constructor lays out the controls, the first showEvent copies the fields into them through
 * OnInitDialog, and accept copies them back before the dialog ends. The caller must therefore set
 * the fields after construction and before DoModal, and read them when it returns IDOK. The helper
 * check box does more: a click on it also calls the owner straight away.
 */
#include "KestrinHelper/COptionsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "KestrinHelper/CCtrColor.h"
#include "KestrinHelper/DialogUnits.h"
#include "QBUtils/LangHelper.h"
#include "platform/Controls.h"

namespace {

// Made on the first call, so the hook exists whenever SetColorDialogHook or AskColor asks for it,
// whatever the order of static initialisation.
COptionsDlg::ColorDialogHook& ColorDialog() {
    static COptionsDlg::ColorDialogHook hook;
    return hook;
}

std::optional<QColor> AskColor(QWidget* parent, const QColor& initial) {
    if (ColorDialog())
        return ColorDialog()(parent, initial);
    const QColor chosen = QColorDialog::getColor(initial, parent);
    // A cancelled QColorDialog returns an invalid colour, which becomes no colour here, so
    // OnChooseColor leaves the swatch alone.
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

QSpinBox* MakeSpin(QWidget* parent, int minimum, int maximum) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setGroupSeparatorShown(false);
    return spin;
}

// Wayland lets no program move the pointer.
bool CanMovePointer() {
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

} // namespace

void COptionsDlg::SetColorDialogHook(ColorDialogHook hook) {
    ColorDialog() = std::move(hook);
}

COptionsDlg::COptionsDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QString());
    CreateControls();
}

void COptionsDlg::CreateControls() {
    // The template, in dialog units.
    const DialogUnits units(font());
    // Group boxes and labels pass id 0 and get no control number.
    auto place = [&](QWidget* control, int id, int x, int y, int width, int height) {
        if (id)
            SetDlgCtrlID(control, id);
        control->setGeometry(units.Rect(x, y, width, height));
    };
    place(new QGroupBox(QStringLiteral("Capture Shape"), this), 0, 7, 4, 186, 76);
    const char* const shapeTexts[] = {"Ellipse", "Rectangle", "Rectangle Round"};
    const int shapeIds[] = {IDC_ELLIPSE, IDC_RECTANGLE, IDC_ROUND_RECTANGLE};
    auto* shapes = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_pShapes[i] = new QRadioButton(QString::fromLatin1(shapeTexts[i]), this);
        // The index is also the shape number in m_nDrawMode, so these texts and ids must keep the
        // order of CDrawUtil::Shape. The rows start at 16, 29 and 42 units.
        shapes->addButton(m_pShapes[i], i);
        place(m_pShapes[i], shapeIds[i], 14, 16 + 13 * i, 76, 11);
    }
    m_pShowPos = new QCheckBox(QStringLiteral("&Show size tooltip."), this);
    place(m_pShowPos, IDC_SHOW_POS, 14, 58, 170, 11);
    place(new QLabel(QStringLiteral("Line size:"), this), 0, 106, 18, 44, 9);
    m_pPenSpin = MakeSpin(this, 1, 15);
    place(m_pPenSpin, IDC_PEN_SPIN, 152, 16, 34, 13);
    place(new QLabel(QStringLiteral("Round axe:"), this), 0, 106, 34, 44, 9);
    m_pRoundSpin = MakeSpin(this, 5, 250);
    place(m_pRoundSpin, IDC_ROUND_SPIN, 152, 32, 34, 13);

    place(new QGroupBox(QStringLiteral("Global"), this), 0, 7, 84, 186, 62);
    place(new QLabel(QStringLiteral("Background color replacement:"), this), 0, 14, 101, 116, 9);
    m_pBackColor = new CCtrColor(this);
    place(m_pBackColor, IDC_BACK_COLOR, 134, 98, 26, 14);
    auto* choose = new QPushButton(QStringLiteral("..."), this);
    place(choose, IDC_CHOOSE_COLOR, 164, 98, 22, 14);
    m_pPlaySound = new QCheckBox(QStringLiteral("&Play sound when making snap capture."), this);
    place(m_pPlaySound, IDC_PLAY_SOUND, 14, 116, 176, 11);
    m_pShowHelper = new QCheckBox(QStringLiteral("&Toggle the help window (Shorcuts, Zooming)"), this);
    place(m_pShowHelper, IDC_SHOW_HELPER, 14, 129, 176, 11);

    auto* apply = new QPushButton(QStringLiteral("&Apply"), this);
    // Enter applies, unless another button has the focus.
    apply->setDefault(true);
    place(apply, IDOK, 89, 152, 50, 14);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    place(cancel, IDCANCEL, 143, 152, 50, 14);
    setFixedSize(units.Size(200, 172));

    connect(choose, &QPushButton::clicked, this, [this] { OnChooseColor(); });
    connect(m_pShowHelper, &QCheckBox::clicked, this, [this] { OnToggleHelper(); });
    // accept is virtual, so Apply reaches the override in this class, which fills the fields;
    // Cancel ends in reject and leaves them.
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The language file names the standard buttons in the dialog's own section; without one they
    // keep the texts above.
    LoadLangText(this, QStringLiteral("DLG_CAPTURE_OPTIONS"));
    if (apply->text().isEmpty())
        apply->setText(QStringLiteral("&Apply"));
    if (cancel->text().isEmpty())
        cancel->setText(QStringLiteral("Cancel"));
}

int COptionsDlg::DoModal() {
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void COptionsDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once; a second pass would overwrite the user's entries with
    // the old field values.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
}

void COptionsDlg::OnInitDialog() {
    // The spin boxes keep values within their ranges: a corner size of 300 shows as 250 and a pen
    // width of 0 as 1, and Apply hands back the shown value.
    m_pRoundSpin->setValue(m_nRoundWidth);
    m_pPenSpin->setValue(m_nPenWidth);
    m_pBackColor->SetColor(m_crBackColor);
    m_pPlaySound->setChecked(m_bPlaySound != 0);
    m_pShowPos->setChecked(m_bShowPos != 0);
    // A shape that is none of the three leaves every button clear.
    if (m_nDrawMode >= 0 && m_nDrawMode < 3)
        m_pShapes[m_nDrawMode]->setChecked(true);
    m_pShowHelper->setChecked(m_bShowHelper != 0);
    if (CanMovePointer())
        QCursor::setPos(frameGeometry().center());
}

void COptionsDlg::OnChooseColor() {
    // The system's colour dialog started at black, whatever the swatch showed.
    const std::optional<QColor> chosen = AskColor(this, Qt::black);
    if (chosen)
        m_pBackColor->SetColor(CCtrColor::FromQColor(*chosen));
}

// The check box has already flipped by now, and accept still reads it into m_bShowHelper.
void COptionsDlg::OnToggleHelper() {
    // At once, however the dialog ends.
    if (m_pOwner)
        m_pOwner->ToggleHelper();
}

void COptionsDlg::accept() {
    m_bPlaySound = m_pPlaySound->isChecked();
    m_bShowPos = m_pShowPos->isChecked();
    // When no button is checked, m_nDrawMode keeps the value the caller gave.
    for (int i = 0; i < 3; ++i) {
        if (m_pShapes[i]->isChecked())
            m_nDrawMode = i;
    }
    m_bShowHelper = m_pShowHelper->isChecked();
    m_nRoundWidth = m_pRoundSpin->value();
    m_nPenWidth = m_pPenSpin->value();
    m_crBackColor = m_pBackColor->GetColor();
    // Comes last, since it ends exec and the caller reads the fields after that.
    QDialog::accept();
}
