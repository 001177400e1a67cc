// A sample panel with one of each of the panels' own controls, for looking at them on a screen:
// PanelControlsSample [--scheme white|dark] [--grab picture.png]. With --grab the panel is written to
// the picture and the program ends; otherwise it stays open, and its last line says what the
// controls reported.
#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "QBUtils/Settings.h"
#include "Quorbel/taskpane/CTaskSliderCtrl.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CQBMFCAcceleratorKeyAssignCtrl.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/CTaskButton.h"
#include "Quorbel/ui/ResourceManager.h"
#include "Quorbel/ui/SchemeColor.h"
#include "platform/Controls.h"
#include "platform/Messages.h"

namespace {

// Shared by the constructor, which gives it to the slider, and OnMessage, which uses it to
// recognise the sender.
constexpr int kSliderId = 1119;

// The controls report in two ways: the slider by a message that comes through event into
// OnMessage, the others by Qt signals. Both ways end in Say, which writes the status line. Qt owns
// the controls as children of the panel, so the member pointers are never deleted here.
class SamplePanel : public QWidget, public MessageReceiver {
public:
    SamplePanel() {
        // The colours are read once, at construction, so theSettings must hold the wanted scheme
        // before a panel is made.
        QPalette colours = palette();
        colours.setColor(QPalette::Window, SchemeColor(theSettings.m_crBackground));
        colours.setColor(QPalette::WindowText, SchemeColor(theSettings.m_crText));
        setPalette(colours);
        setAutoFillBackground(true);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new CQBSeparator(QStringLiteral("Rotate")));
        AddLink(layout, QStringLiteral("Rotate 90 &Left"),
                ResourceManager::StripCell(ResourceManager::LoadBitmap(423), 2));
        AddLink(layout, QStringLiteral("Resize..."), QPixmap());
        // AddLink returns the button so that the caller can still change it, here to disable it.
        AddLink(layout, QStringLiteral("Disabled link"), QPixmap())->setEnabled(false);

        layout->addWidget(new CQBSeparator(QStringLiteral("Size")));
        auto* keep = new CQBCheckButton(QStringLiteral("Keep aspect ratio"));
        keep->SetCheckImages();
        keep->setChecked(true);
        layout->addWidget(keep);
        auto* enlarge = new CQBCheckButton(QStringLiteral("Enlarge small pictures"));
        enlarge->SetCheckImages();
        layout->addWidget(enlarge);
        for (const char* text : {"Pixels", "Percent"}) {
            auto* radio = new CQBRadioButton(QString::fromLatin1(text));
            radio->SetRadioImages();
            // Compares the text so that just the first of the two starts checked.
            radio->setChecked(radio->text() == QStringLiteral("Pixels"));
            layout->addWidget(radio);
        }

        layout->addWidget(new CQBSeparator(QStringLiteral("Brightness")));
        auto* row = new QHBoxLayout;
        m_pSlider = new CTaskSliderCtrl(Qt::Horizontal);
        SetDlgCtrlID(m_pSlider, kSliderId);
        m_pSlider->setRange(-100, 100);
        m_pEdit = new CQBNumEdit;
        // The same range as the slider, so each slider position is a number the edit allows.
        m_pEdit->SetRange(-100, 100);
        m_pEdit->setText(QStringLiteral("0"));
        m_pEdit->setFixedWidth(50);
        row->addWidget(m_pSlider);
        row->addWidget(m_pEdit);
        layout->addLayout(row);
        // Connected after the first setText: Say writes to m_pStatus, which is still null at this
        // point.
        connect(m_pEdit, &QLineEdit::textChanged, this,
                [this] { Say(QStringLiteral("edit: ") + m_pEdit->GetWindowText()); });

        layout->addWidget(new CQBSeparator(QStringLiteral("Capture hot key")));
        auto* hotKey = new CQBMFCAcceleratorKeyAssignCtrl;
        // Set before the connection for the same reason, as a change of text would call Say too
        // early.
        hotKey->SetAccel(80, 0x18);
        connect(hotKey, &QLineEdit::textChanged, this,
                [this](const QString& text) { Say(QStringLiteral("hot key: ") + text); });
        layout->addWidget(hotKey);

        m_pStatus = new QLabel(QStringLiteral("ready"));
        layout->addWidget(m_pStatus);
        layout->addStretch();
    }

    // Messages are tried first; whatever is not one goes on to the normal Qt handling.
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QWidget::event(event); }

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        if (code == UM_SLIDER_CHANGED && wParam == kSliderId) {
            // Changing the edit's text makes its own handler write "edit: ..." first. The Say
            // below comes after it, so the slider's text is the one that stays, for example
            // "slider 25 final".
            m_pEdit->setText(QString::number(m_pSlider->value()));
            Say(QStringLiteral("slider %1 %2")
                    .arg(m_pSlider->value())
                    .arg(lParam ? "final" : "intermediate"));
        }
        return 0;
    }

private:
    CTaskButton* AddLink(QVBoxLayout* layout, const QString& text, const QPixmap& image) {
        auto* link = new CTaskButton(text);
        if (!image.isNull()) {
            link->setIcon(image);
            // Without this the icon would be scaled down to the style's default size.
            link->setIconSize(image.size());
        }
        // Called once text and icon are set, since both count towards the size.
        link->SizeToContent();
        connect(link, &QPushButton::clicked, this,
                [this, link] { Say(QStringLiteral("clicked ") + link->text()); });
        layout->addWidget(link, 0, Qt::AlignLeft);
        return link;
    }
    void Say(const QString& text) { m_pStatus->setText(text); }

    CTaskSliderCtrl* m_pSlider = nullptr;
    CQBNumEdit* m_pEdit = nullptr;
    QLabel* m_pStatus = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption scheme(QStringLiteral("scheme"), QStringLiteral("white or dark"),
                                    QStringLiteral("name"), QStringLiteral("white"));
    const QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("write the panel to a picture"),
                                  QStringLiteral("file"));
    parser.addOptions({scheme, grab});
    parser.addHelpOption();
    parser.process(app);

    // Any name other than "dark", unknown ones included, gives scheme 0. The scheme is set before
    // LoadColors, and both come before the panel, which copies the colours.
    theSettings.m_nDspSchema = parser.value(scheme) == QStringLiteral("dark") ? 3 : 0;
    theSettings.LoadColors();
    SamplePanel panel;
    panel.setWindowTitle(QStringLiteral("Panel controls"));
    panel.resize(300, 420);
    panel.show();
    if (parser.isSet(grab)) {
        // Runs once the event loop has started; an exit called before exec would have no effect.
        // The program returns 0 if the picture was saved and 1 if not.
        QTimer::singleShot(0, &panel,
                           [&] { QApplication::exit(panel.grab().save(parser.value(grab)) ? 0 : 1); });
    }
    return app.exec();
}
