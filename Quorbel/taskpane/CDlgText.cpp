/*
 * Keeps one TextInfo record in step with the controls: a handler writes its part of the record and
 * asks for a new preview, and OK passes the record on with a rectangle. Initialisation sets up the
 * record first and fills the controls from it. UpdateFromSelection prepares the picture window,
 * with its overlay, selection and font, so that the preview has somewhere to draw. A change of
 * face, style or size has the window rebuild its font, while text, alignment and colour only need
 * a repaint.
 */
#include "Quorbel/taskpane/CDlgText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "QBUtils/LangHelper.h"
#include "Quorbel/picture/CDrawObj.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/PanelColumn.h"
#include "Quorbel/taskpane/SizePanelParts.h"
#include "Quorbel/ui/CColorPickerButton.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/ResourceManager.h"
#include "Quorbel/ui/SchemeColor.h"
#include "platform/Controls.h"

namespace {

struct ImageButtonEntry {
    UINT id;
    const char* text;
    int picture;
};
// The order follows the Style enum, because OnStyleClicked picks the buttons by kBold, kItalic and
// kUnderline. The picture numbers do not run in that order.
constexpr ImageButtonEntry kStyleButtons[] = {{1305, "B", 501}, {1306, "I", 503}, {1307, "U", 502}};
constexpr ImageButtonEntry kAlignButtons[] = {{1015, "L", 505}, {1311, "C", 506}, {1312, "R", 504}};
// Indexed by the button number that OnAlignClicked receives, so it must keep the order of
// kAlignButtons and of the Alignment enum.
constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};

constexpr int kIndent = PanelColumn::kMargin + 8;
constexpr int kFieldLeft = PanelColumn::kMargin + 60;
constexpr int kButtonSide = 24;
constexpr int kStartSize = 100;
constexpr QSize kDefaultSelection(300, 100);

// Where Arial is not installed, the application's own font family is the start value.
QString DefaultFamily() {
    const QString arial = QStringLiteral("Arial");
    return QFontDatabase::families().contains(arial) ? arial : QApplication::font().family();
}

QToolButton* MakeImageButton(QWidget* panel, const ImageButtonEntry& entry, QPoint at) {
    auto* button = new QToolButton(panel);
    SetDlgCtrlID(button, int(entry.id));
    button->setCheckable(true);
    button->setAutoRaise(true);
    const QPixmap picture = ResourceManager::LoadPicture(entry.picture);
    // The letter stands in only when the picture cannot be loaded. The tooltip shows it in both
    // cases.
    if (picture.isNull())
        button->setText(QLatin1String(entry.text));
    else
        button->setIcon(picture);
    button->setToolTip(QLatin1String(entry.text));
    button->setGeometry(QRect(at, QSize(kButtonSide, kButtonSide)));
    return button;
}

QLabel* AddLabel(QWidget* panel, const char* text, QPoint at) {
    auto* label = new QLabel(QLatin1String(text), panel);
    label->move(at);
    label->resize(label->sizeHint());
    return label;
}

} // namespace

QString CutText(const QString& text, int length) {
    if (text.size() <= length)
        return text;
    // If the last character kept would be the first half of a pair, it is dropped too, so the
    // result can be one shorter than asked: a cut at 5 with a high surrogate at index 4 leaves 4
    // characters. The test for a length above 0 keeps the index from becoming -1.
    const bool splitsPair = length > 0 && text.at(length - 1).isHighSurrogate();
    return text.left(splitsPair ? length - 1 : length);
}

CDlgText::CDlgText() : CTaskPanelDlg(377) {
    m_strLangSection = QStringLiteral("DLG_TEXT");
    BuildControls();
}

// --- Controls ---

void CDlgText::BuildControls() {
    PanelColumn column(this);
    m_pCaption = column.AddCaption(1040);
    m_pHeaders[0] = column.AddHeader(1037, "Add Text");
    m_pText = new QPlainTextEdit(this);
    SetDlgCtrlID(m_pText, 1300);
    m_pText->setGeometry(kIndent, column.Top(), 200, 64);
    column.Skip(64 + 6);
    m_pHeaders[1] = column.AddHeader(1038, "Font");
    AddLabel(this, "Font:", QPoint(kIndent, column.Top() + 4));
    m_pFont = new QFontComboBox(this);
    SetDlgCtrlID(m_pFont, 1004);
    m_pFont->setGeometry(kFieldLeft, column.Top(), 150, 24);
    column.Skip(24 + 4);
    AddLabel(this, "Color:", QPoint(kIndent, column.Top() + 4));
    m_pColor = new CColorPickerButton(this);
    SetDlgCtrlID(m_pColor, 1031);
    m_pColor->move(kFieldLeft, column.Top());
    column.Skip(m_pColor->sizeHint().height() + 4);
    // Both groups share one row. The style buttons start at 0, 26 and 52 from the indent and end
    // at 76; the alignment buttons start at 96, which leaves a gap of 20 pixels.
    for (int i = 0; i < 3; ++i) {
        m_pStyles[i] =
            MakeImageButton(this, kStyleButtons[i], QPoint(kIndent + i * (kButtonSide + 2), column.Top()));
        connect(m_pStyles[i], &QToolButton::clicked, this, &CDlgText::OnStyleClicked);
        m_pAligns[i] = MakeImageButton(this, kAlignButtons[i],
                                       QPoint(kIndent + 96 + i * (kButtonSide + 2), column.Top()));
        connect(m_pAligns[i], &QToolButton::clicked, this, [this, i] { OnAlignClicked(i); });
    }
    // A button group is exclusive by default, so checking one alignment unchecks the other two.
    // The style buttons stay out of it because they can be combined.
    auto* aligns = new QButtonGroup(this);
    for (QToolButton* button : m_pAligns)
        aligns->addButton(button);
    column.Skip(kButtonSide + 6);
    m_pOpacityLabel = AddLabel(this, "Opacity:", QPoint(kIndent, column.Top() + 2));
    SetDlgCtrlID(m_pOpacityLabel, 1303);
    m_pOpacity = new QSlider(Qt::Horizontal, this);
    SetDlgCtrlID(m_pOpacity, 1304);
    m_pOpacity->setGeometry(kFieldLeft, column.Top(), 150, 22);
    // No Skip comes before this, so the size slider lies exactly over the opacity slider.
    // OnInitDialog hides the opacity pair, and showing it again would need a row of its own.
    AddLabel(this, "Size:", QPoint(kIndent, column.Top() + 2));
    m_pSize = new QSlider(Qt::Horizontal, this);
    SetDlgCtrlID(m_pSize, 1314);
    m_pSize->setGeometry(kFieldLeft, column.Top(), 150, 22);
    column.Skip(22 + 4);
    m_pOK = AddOkButton(column, this);
    resize(PanelColumn::kMargin + 220 + 10, column.Top());

    connect(m_pText, &QPlainTextEdit::textChanged, this, &CDlgText::OnTextEdited);
    // The activated signal follows a choice by the user only, so the setCurrentFont calls in
    // OnInitDialog and OnFontChosen do not lead back into the handler.
    connect(m_pFont, &QFontComboBox::activated, this, &CDlgText::OnFontChosen);
    connect(m_pColor, &CColorPickerButton::colorPicked, this, &CDlgText::OnColorPicked);
    connect(m_pSize, &QSlider::valueChanged, this, &CDlgText::OnSizeMoved);
    connect(m_pOK, &QPushButton::clicked, this, &CDlgText::OnOK);
}

bool CDlgText::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    m_textInfo = TextInfo{};
    m_textInfo.opaque = false;
    m_textInfo.text = GetLangText(QStringLiteral("ID_TEXT"), m_strLangSection, QStringLiteral("Text"));
    m_textInfo.font = QFont(DefaultFamily());
    m_textInfo.font.setPixelSize(kStartSize);
    m_textInfo.font.setWeight(QFont::Normal);
    m_textInfo.alignment = Qt::AlignHCenter;
    {
        // The signals are already connected. Without the blocker, filling the edit would run
        // OnTextEdited and ask for a preview before the other controls are set; the one preview
        // wanted comes at the end.
        const QSignalBlocker quiet(m_pText);
        m_pText->setPlainText(m_textInfo.text);
    }
    m_pFont->setFontFilters(QFontComboBox::AllFonts);
    m_pFont->setCurrentFont(m_textInfo.font);
    m_pColor->EnableAutomaticButton(
        GetLangText(QStringLiteral("ID_AUTOMATIC"), m_strLangSection, QStringLiteral("Automatic")));
    m_pColor->SetAutomaticColor(RGB(0, 0, 0));
    m_pColor->EnableOtherButton(
        GetLangText(QStringLiteral("ID_OTHER"), m_strLangSection, QStringLiteral("Other...")));
    m_pColor->SetColor(RGB(0, 0, 0));
    // A call to setChecked emits no clicked signal, so OnAlignClicked does not run. The record
    // received the same alignment above, and the two must agree.
    m_pAligns[kCentre]->setChecked(true);
    m_pOpacity->setRange(1, 100);
    m_pOpacity->setValue(100);
    m_pOpacity->hide();
    m_pOpacityLabel->hide();
    {
        // A new slider stands at 0, so setRange alone would move it to 1 and emit valueChanged,
        // and OnSizeMoved would set the font to 1 pixel. Blocked, the record keeps its 100 and the
        // slider is brought to the same value.
        const QSignalBlocker quiet(m_pSize);
        m_pSize->setRange(1, 256);
        m_pSize->setValue(kStartSize);
    }
    Preview(true);
    return true;
}

void CDlgText::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
    // Gives the button a text when the language texts leave it empty.
    if (m_pOK->text().isEmpty())
        m_pOK->setText(QStringLiteral("OK"));
    // The image buttons show their pictures, not the template's letters.
    for (int i = 0; i < 3; ++i)
        for (QToolButton* button : {m_pStyles[i], m_pAligns[i]})
            if (!button->icon().isNull())
                button->setText(QString());
}

void CDlgText::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    for (CQBSeparator* header : m_pHeaders)
        StretchToRight(header, this);
    for (QWidget* control :
         {static_cast<QWidget*>(m_pText), static_cast<QWidget*>(m_pFont), static_cast<QWidget*>(m_pColor)})
        StretchToRightClamped(control, this);
    MoveToRight(m_pOK, this);
}

void CDlgText::EnableControls(bool enable) {
    for (QWidget* control :
         {static_cast<QWidget*>(m_pText), static_cast<QWidget*>(m_pFont), static_cast<QWidget*>(m_pColor),
          static_cast<QWidget*>(m_pOpacity), static_cast<QWidget*>(m_pSize), static_cast<QWidget*>(m_pOK)})
        control->setEnabled(enable);
    for (int i = 0; i < 3; ++i) {
        m_pStyles[i]->setEnabled(enable);
        m_pAligns[i]->setEnabled(enable);
    }
}

// --- The text ---

void CDlgText::FillPanelSettings(TextPanelSettings& settings) const {
    settings.text = m_textInfo.text;
    settings.font = m_textInfo.font;
    settings.colour = m_textInfo.textColor;
    // DrawText's DT_CENTER and DT_RIGHT.
    settings.format = m_textInfo.alignment == Qt::AlignHCenter ? 0x01
                      : m_textInfo.alignment == Qt::AlignRight ? 0x02
                                                               : 0;
}

void CDlgText::EmptyText() {
    // With textChanged blocked, OnTextEdited does not run, so the record's text has to be cleared
    // by hand and no preview is asked for here.
    const QSignalBlocker quiet(m_pText);
    m_pText->clear();
    m_textInfo.text.clear();
}

void CDlgText::Preview(bool font) {
    CImageWnd* window = m_nTabMode == 2 ? ImageWnd() : nullptr;
    if (!window)
        return;
    // The font is rebuilt before the repaint is asked for, so the preview is not drawn with the
    // old one. The update call only queues the repaint, so several changes in quick succession can
    // end in one drawing.
    if (font)
        window->UpdateTextFont();
    window->update();
}

void CDlgText::UpdateFromSelection() {
    if (!IsInitialized())
        return;
    const int count = GetSelectedImageCount();
    m_pCaption->setText(SelectedImagesText(count));
    EnableControls(count > 0);
    CImageWnd* window = m_nTabMode == 2 ? ImageWnd() : nullptr;
    // With nothing selected, or outside the picture mode, only the caption and the enabled state
    // change; the window is left alone.
    if (!window || count == 0)
        return;
    window->SetTextOverlay(true);
    window->SetInteractionMode(CImageWnd::kModeSelect);
    QSize size = window->GetLastSelectionSize();
    // Without a usable last size in both directions the selection becomes 300 x 100, so the text
    // has a rectangle to go into.
    if (size.width() <= 0 || size.height() <= 0)
        size = kDefaultSelection;
    window->SetSelectionSize(&size, true, false);
    // The text is laid out in a rectangle, so an elliptic selection is switched off here.
    if (window->IsEllipticSelection()) {
        window->SetEllipticSelection(false);
        window->SetSelectionAspect(-1.0, false);
    }
    // The font must be ready before the drawing, because repaint draws at once, unlike the queued
    // update in Preview.
    window->UpdateTextFont();
    window->repaint();
}

void CDlgText::OnTextEdited() {
    const QString text = m_pText->toPlainText();
    m_textInfo.text = CutText(text, kMaxTextLength);
    // Comparing lengths is enough, because CutText only takes characters off the end. A paste that
    // brings the text to 5,000 characters leaves 4,095. The blocker keeps setPlainText from
    // calling this handler again, and the cursor is moved because setPlainText puts it at the
    // start.
    if (m_textInfo.text.size() != text.size()) {
        const QSignalBlocker quiet(m_pText);
        m_pText->setPlainText(m_textInfo.text);
        m_pText->moveCursor(QTextCursor::End);
    }
    Preview(false);
}

void CDlgText::OnFontChosen() {
    const QString family = m_pFont->currentFont().family();
    // A symbol font draws no letters: the face stays, and so does the list.
    if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol)) {
        m_pFont->setCurrentFont(m_textInfo.font);
        return;
    }
    // Only the family is replaced, so size, weight, italic and underline survive a change of face.
    m_textInfo.font.setFamily(family);
    Preview(true);
}

void CDlgText::OnStyleClicked() {
    // All three buttons are read at each click, so the handler need not know which one was
    // clicked.
    m_textInfo.font.setWeight(m_pStyles[kBold]->isChecked() ? QFont::Bold : QFont::Normal);
    m_textInfo.font.setItalic(m_pStyles[kItalic]->isChecked());
    m_textInfo.font.setUnderline(m_pStyles[kUnderline]->isChecked());
    Preview(true);
}

void CDlgText::OnAlignClicked(int alignment) {
    m_textInfo.alignment = kAlignments[alignment];
    Preview(false);
}

void CDlgText::OnColorPicked() {
    const COLORREF colour = m_pColor->GetColor();
    // No colour counts as black, the same as the automatic colour. Picking the colour already in
    // use causes no repaint.
    const QColor picked = colour == CColorPickerButton::kNoColor ? QColor(Qt::black) : SchemeColor(colour);
    if (picked != m_textInfo.textColor) {
        m_textInfo.textColor = picked;
        Preview(false);
    }
}

void CDlgText::OnSizeMoved(int value) {
    // The slider value is the font's pixel height. An unchanged value returns before the window
    // has to rebuild its font.
    if (m_textInfo.font.pixelSize() == value)
        return;
    m_textInfo.font.setPixelSize(value);
    Preview(true);
}

void CDlgText::OnOK() {
    GetSelectedImageCount();
    CWorkView* view = WorkView();
    CImageWnd* window = view ? view->GetImageWnd() : nullptr;
    if (!window)
        return;
    // Browse mode writes into the tab's last selection, a first one at the top left; the window
    // shows no picture then, so the selection is set as it is, not pushed into a picture.
    QBRect& selection = window->SelectionRect().m_rcImage;
    // The selection is a reference into the window, so the default rectangle stays there as its
    // selection after OK. In picture mode the selection is taken as it stands.
    if (m_nTabMode != 2 && CDrawObj::Normalized(selection).IsRectEmpty())
        selection = QBRect(0, 0, kDefaultSelection.width(), kDefaultSelection.height());
    view->ApplyAddText(CDrawObj::Normalized(selection), m_textInfo);
}
