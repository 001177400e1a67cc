/*
 * Drives live rotation from one angle row, three turn links and a background colour, and adds two
 * flip links. Turns, edits and colour picks end in ApplyAdjustment, which sends the slider's angle
 * with m_crBackground to the active work view. Flips skip the angle and post a plain command of
 * their own. The base class's m_sliderValues and m_editValues hold the angle, and both are set
 * together before they are shown.
 */
#include "Quorbel/taskpane/CDlgRF.h"

#include <QLabel>

#include "QBUtils/LangHelper.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CTaskSliderCtrl.h"
#include "Quorbel/taskpane/PanelColumn.h"
#include "Quorbel/ui/CColorPickerButton.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/CTaskButton.h"
#include "platform/Controls.h"

namespace {

struct LinkEntry {
    UINT id;
    const char* text;
    UINT command; // whose picture the link shows
};

// Indexed by CDlgRF::Link, so the rows must keep the order of that enum.
constexpr LinkEntry kLinks[CDlgRF::kLinkCount] = {
    {1036, "Rotate 90 &Left", 32871},  {1029, "Rotate 90 &Right", 32872}, {1030, "Rotate 1&80", 32873},
    {1039, "Flip &Horizontal", 32869}, {1041, "Flip &Vertical", 32870},
};

constexpr UINT kAngleLabelId = 1210;
constexpr UINT kBackgroundLabelId = 1211;
constexpr UINT kColorButtonId = 1031;
constexpr qint32 kMirrorCode = 2;
constexpr qint32 kFlipCode = 1;

} // namespace

CDlgRF::CDlgRF()
    : CAdjustPanelDlg(363, "DLG_RF", "Rotate", {{1314, 1089, 1012, 1315, "Angle:", nullptr, -180, 180}}, 0),
      m_crBackground(CColorPickerButton::kNoColor) {
    BuildControls();
}

void CDlgRF::BuildControls() {
    SetDlgCtrlID(Label(0), int(kAngleLabelId));
    // This panel's own controls start 8 pixels below the slider that the base class has already
    // placed.
    PanelColumn column(this, Slider(0)->geometry().bottom() + 8);
    auto* background = new QLabel(QStringLiteral("Background:"), this);
    SetDlgCtrlID(background, int(kBackgroundLabelId));
    background->move(PanelColumn::kMargin, column.Top() + 4);
    m_pColor = new CColorPickerButton(this);
    SetDlgCtrlID(m_pColor, int(kColorButtonId));
    m_pColor->move(PanelColumn::kMargin + 130, column.Top());
    connect(m_pColor, &CColorPickerButton::colorPicked, this, &CDlgRF::OnColorPicked);
    column.Skip(m_pColor->sizeHint().height() + 6);
    for (int link = 0; link < kLinkCount; ++link) {
        // Puts the header between the three turns and the two flips.
        if (link == kFlipHorizontal)
            m_pFlipHeader = column.AddHeader(1038, "Flip");
        m_links << column.AddLink(kLinks[link].id, kLinks[link].text);
    }
    // Indexing by Link works because the loop above appended the links in enum order.
    connect(m_links[kRotateLeft], &CTaskButton::clicked, this, [this] { Turn(-90); });
    connect(m_links[kRotateRight], &CTaskButton::clicked, this, [this] { Turn(90); });
    connect(m_links[kRotate180], &CTaskButton::clicked, this, [this] { Turn(180); });
    connect(m_links[kFlipHorizontal], &CTaskButton::clicked, this, [this] { Flip(kMirrorCode); });
    connect(m_links[kFlipVertical], &CTaskButton::clicked, this, [this] { Flip(kFlipCode); });
}

bool CDlgRF::OnInitDialog() {
    if (!CAdjustPanelDlg::OnInitDialog())
        return false;
    m_pColor->EnableAutomaticButton(
        GetLangText(QStringLiteral("ID_AUTOMATIC"), m_strLangSection, QStringLiteral("Automatic")));
    // Automatic stands for no colour, the value m_crBackground starts with.
    m_pColor->SetAutomaticColor(CColorPickerButton::kNoColor);
    m_pColor->EnableOtherButton(
        GetLangText(QStringLiteral("ID_OTHER"), m_strLangSection, QStringLiteral("Other...")));
    m_pColor->SetColor(m_crBackground);
    for (int link = 0; link < kLinkCount; ++link)
        GiveCommandPicture(m_links[link], kLinks[link].command);
    return true;
}

void CDlgRF::resizeEvent(QResizeEvent* event) {
    CAdjustPanelDlg::resizeEvent(event);
    StretchToRight(m_pFlipHeader, this);
    MoveToRight(m_pColor, this);
}

// An angle of -12.7 reads back as -12. Another kind of command gives an empty list.
QList<int> CDlgRF::ValuesOf(const ImageCmd& command) const {
    if (command.code != IMAGE_CMD_ROTATE)
        return {};
    // Truncated toward zero, as the slider holds whole degrees.
    return {int(static_cast<const CmdRotate&>(command).angle)};
}

void CDlgRF::EnableControls(bool enable) {
    // The links and the colour button belong to this class, so they are switched here after the
    // base class has dealt with its part.
    CAdjustPanelDlg::EnableControls(enable);
    for (CTaskButton* link : std::as_const(m_links))
        link->setEnabled(enable);
    m_pColor->setEnabled(enable);
}

// One correction is enough, because a start within -180..180 and a step of at most 180 keep the
// sum within -360..360. From 135, a right turn gives 225, which becomes -135; from -180, a left
// turn gives -270, which becomes 90. Both -180 and 180 stay as they are.
void CDlgRF::Turn(int degrees) {
    ReadControls();
    int angle = Slider(0)->value() + degrees;
    if (angle < -180)
        angle += 360;
    else if (angle > 180)
        angle -= 360;
    m_sliderValues[0] = angle;
    m_editValues[0] = angle;
    ShowValues();
    ApplyAdjustment();
}

void CDlgRF::OnEditChanged(int row) {
    if (!IsInitialized() || m_bUpdating)
        return;
    const QString text = Edit(row)->GetWindowText();
    const bool minus = text == QLatin1String("-");
    if (!text.isEmpty() && !minus) {
        CAdjustPanelDlg::OnEditChanged(row);
        return;
    }
    // No number is no turn at all. A cleared field says so, selected for the next number; a lone
    // minus stays, as the start of a negative angle.
    m_sliderValues[row] = 0;
    m_editValues[row] = 0;
    // ShowValues would write the number over the typed minus, so here just the slider moves.
    if (minus) {
        Slider(row)->setValue(0);
    } else {
        ShowValues();
        Edit(row)->selectAll();
    }
    ApplyAdjustment();
}

void CDlgRF::OnColorPicked() {
    const COLORREF color = m_pColor->GetColor();
    // Picking the same colour again sends no further rotation.
    if (color == m_crBackground)
        return;
    m_crBackground = color;
    WaitCursor wait;
    ApplyAdjustment();
}

// The angle and the background travel together, so a new colour resends the current angle. Without
// an active work view nothing is sent.
void CDlgRF::ApplyAdjustment() {
    ReadControls();
    if (CWorkView* view = ActiveWorkView())
        view->ApplyRotate(Slider(0)->value(), qint32(m_crBackground));
}

// The code alone describes the flip; the angle and the background play no part.
void CDlgRF::Flip(qint32 code) {
    if (CWorkView* view = ActiveWorkView())
        view->PostImageCmd(BuildPlainCmd(code));
}
