// The file-conflict dialog of copies, moves, pastes and drops.
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "QBCommon/Folders.h"

#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <sys/stat.h>

#include "QBCommon/Formatting.h"
#include "QBCommon/Paths.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/ui/ModalDialog.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/image/CxImage.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/ShellIcons.h"

namespace {

// Made at first use, and empty until SetFileReplaceHook stores a function; while it is empty,
// DoModal shows the dialog.
FileReplaceHook& Hook() {
    static FileReplaceHook hook;
    return hook;
}

constexpr int kFrameSide = 128;
// The arrow from the incoming file to the one it would replace.
constexpr int kMiddlePicture = 355;

// Follows symbolic links, as stat does, so size and time are those of the file a link leads to.
// False when stat fails, with info then not to be used.
bool StatOf(const QString& path, struct stat& info) {
    return ::stat(EncodePath(path).constData(), &info) == 0;
}

// A path that ends in a slash gives an empty name.
QString FileNameOf(const QString& path) {
    return path.section(QLatin1Char('/'), -1);
}

} // namespace

// An empty result means that the name may be used. IsValidRenameTarget alone decides that; the
// tests after it just choose the message for a name already refused.
QString RenameRefusal(const QString& name) {
    if (IsValidRenameTarget(name))
        return QString();
    if (_IsEmptyFileName(name))
        return GetLangText(QStringLiteral("ID_RENAME_EMTPYNAME"), QStringLiteral("ERR"),
                           QStringLiteral("A file name cannot be empty or begin with a dot."));
    // Counts the encoded bytes, not the characters: NAME_MAX, 255 on Linux, is a limit in bytes,
    // and a name can take more bytes than it has characters.
    const qsizetype bytes = EncodePath(name).size();
    if (bytes > NAME_MAX)
        return GetLangText(QStringLiteral("ID_RENAME_LONG"), QStringLiteral("ERR"),
                           QStringLiteral("A file name may have at most %1 bytes; this one has %2."))
            .arg(NAME_MAX)
            .arg(bytes);
    // The text for whatever is left, so a new reason for refusal in IsValidRenameTarget would be
    // reported as this one until it gets its own test above.
    return GetLangText(QStringLiteral("ID_RENAME_CHAR"), QStringLiteral("ERR"),
                       QStringLiteral("A file name cannot begin with a blank or contain any of these "
                                      "characters: \\ / : * ? \" < > |"));
}

// Replaces the hook before it, as there is one for the whole program; an empty function brings the
// dialog back.
void SetFileReplaceHook(FileReplaceHook hook) {
    Hook() = std::move(hook);
}

// A side's picture, shrunk to fit and centred (never enlarged), or its type's large icon.
class CFileReplaceDlg::PictureFrame : public QLabel {
public:
    PictureFrame() {
        setFixedSize(kFrameSide + 2, kFrameSide + 2);
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Sunken);
    }
    // Takes the picture over and frees the one before. With a null picture paintEvent falls back
    // to the icon, and with both null the frame stays empty.
    void Show(std::unique_ptr<CxImage> picture, const QPixmap& icon) {
        m_picture = std::move(picture);
        m_icon = icon;
        update();
    }
    bool HasPicture() const { return m_picture != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override {
        // Draws the box first; the label is given no text or pixmap of its own, so the picture or
        // icon below is its whole content.
        QLabel::paintEvent(event);
        QPainter painter(this);
        const QRect inside = contentsRect();
        if (m_picture) {
            // QRect's right and bottom name the last pixel inside, so the + 1 gives the edges just
            // past it: an inside from 2 to 127 becomes 2 to 128.
            DrawImageFitted(&painter, m_picture.get(),
                            QBRect(inside.left(), inside.top(), inside.right() + 1, inside.bottom() + 1));
        } else if (!m_icon.isNull()) {
            // Measured in logical pixels: a pixmap 64 wide with a device pixel ratio of 2 counts
            // as 32, the width drawPixmap gives it.
            const QSize size = m_icon.deviceIndependentSize().toSize();
            // The + 1 makes up for center() rounding down on an even width. With an inside from 2
            // to 127 the centre is 64, and a 32-pixel icon covers 49 to 80, which leaves 47 pixels
            // on either side.
            painter.drawPixmap(inside.center().x() - size.width() / 2 + 1,
                               inside.center().y() - size.height() / 2 + 1, m_icon);
        }
    }

private:
    std::unique_ptr<CxImage> m_picture;
    QPixmap m_icon;
};

CFileReplaceDlg::CFileReplaceDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Confirm File Replace"));
    BuildControls();
}

CFileReplaceDlg::~CFileReplaceDlg() = default;

// Has to come before DoModal, which works on the paths and items stored here. When both names mean
// one file it returns false and keeps what was set earlier. An item may be null; FillSide then
// shows the type's icon.
bool CFileReplaceDlg::SetFiles(const QString& source, const QString& target) {
    if (IsOneFile(source, target))
        return false;
    m_strSourcePath = source;
    m_strTargetPath = target;
    m_pSourceItem.reset(CItemFileFromPath(source, nullptr));
    m_pTargetItem.reset(CItemFileFromPath(target, nullptr));
    return true;
}

// "a.jpg" and "A.JPG" are two files on Linux; one file under two names is the same entry.
bool CFileReplaceDlg::IsOneFile(const QString& source, const QString& target) {
    // Equal paths are settled without asking IsSameEntry.
    return source == target || IsSameEntry(source, target);
}

// Judges by facts about the files and never compares their contents: first the time and size on
// disk, then for two images also width, height and colour depth. The cheap tests come first, so
// the items are made just for files that agree so far.
bool CFileReplaceDlg::IsSameFile(const QString& source, const QString& target) {
    if (IsOneFile(source, target))
        return true;
    struct stat a {};
    struct stat b {};
    // Files whose facts cannot be read count as the same, without a look at the images.
    if (!StatOf(source, a) || !StatOf(target, b))
        return true;
    // Compares whole seconds, so times of 5.2 and 5.9 seconds are equal and a copy that lost the
    // fraction still matches.
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec || a.st_size != b.st_size)
        return false;
    std::unique_ptr<CItemFile> first(CItemFileFromPath(source, nullptr));
    std::unique_ptr<CItemFile> second(CItemFileFromPath(target, nullptr));
    // Unless both are images there is nothing further to compare, and equal time and size are
    // enough.
    if (!first || !second || !first->IsImage() || !second->IsImage())
        return true;
    first->EnsureImageSize();
    second->EnsureImageSize();
    return first->GetWidth() == second->GetWidth() && first->GetHeight() == second->GetHeight() &&
           first->GetBpp() == second->GetBpp();
}

// Asks for the answer, from the hook if one is set and otherwise from the user. The return value
// just tells cancel from the rest; which answer it was stays in m_nChoice, and a typed name in
// m_strNewName.
int CFileReplaceDlg::DoModal() {
    if (Hook()) {
        QString name = m_strNewName;
        m_nChoice = Hook()(m_strSourcePath, m_strTargetPath, name);
        // The hook may write to its copy of the name whatever it answers; the copy is kept for
        // kChoiceRename alone.
        if (m_nChoice == kChoiceRename)
            m_strNewName = name;
        return m_nChoice == kChoiceCancel ? QDialog::Rejected : QDialog::Accepted;
    }
    FillFileInfo();
    RunModalDialog(this);
    // The result comes from m_nChoice, not from RunModalDialog; Finish and reject both set it
    // before the dialog closes.
    return m_nChoice == kChoiceCancel ? QDialog::Rejected : QDialog::Accepted;
}

// Widgets are made without a parent here and get one when their layout is put into the dialog or a
// group box; that parent then deletes them. The contents for a pair of files come later, from
// FillFileInfo.
void CFileReplaceDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(QStringLiteral("The destination already has a file of this name."));
    layout->addWidget(question);

    auto* sides = new QHBoxLayout;
    // The existing file, left.
    auto* existing = new QGroupBox(QStringLiteral("Replace"));
    SetDlgCtrlID(existing, 1062);
    auto* left = new QGridLayout(existing);
    m_pTargetFrame = new PictureFrame;
    SetDlgCtrlID(m_pTargetFrame, 1003);
    m_pTargetName = new QLabel;
    m_pTargetSize = new QLabel;
    m_pTargetDate = new QLabel;
    m_pTargetDesc = new QLabel;
    SetDlgCtrlID(m_pTargetDesc, 1015);
    // The incoming file, right.
    auto* incoming = new QGroupBox(QStringLiteral("With"));
    SetDlgCtrlID(incoming, 1063);
    auto* right = new QGridLayout(incoming);
    m_pSourceFrame = new PictureFrame;
    SetDlgCtrlID(m_pSourceFrame, 1004);
    m_pNameEdit = new QLineEdit;
    SetDlgCtrlID(m_pNameEdit, 1000);
    m_pNameEdit->setMinimumWidth(240);
    m_pSourceSize = new QLabel;
    m_pSourceDate = new QLabel;
    m_pSourceDesc = new QLabel;
    SetDlgCtrlID(m_pSourceDesc, 1016);

    // Fills one side: the picture across both columns in row 0, then a caption and its value per
    // row. Captions are matched by position, so rows must follow the order name, size, changed,
    // description and hold no more than these four. The number in each pair is the caption's
    // control id, not the value's.
    const auto addRows = [](QGridLayout* grid, QWidget* frame, const QList<QPair<int, QWidget*>>& rows) {
        grid->addWidget(frame, 0, 0, 1, 2, Qt::AlignCenter);
        const QStringList captions{QStringLiteral("Name:"), QStringLiteral("Size:"),
                                   QStringLiteral("Changed:"), QStringLiteral("Desc:")};
        for (int row = 0; row < rows.size(); ++row) {
            auto* caption = new QLabel(captions[row]);
            SetDlgCtrlID(caption, rows[row].first);
            grid->addWidget(caption, row + 1, 0);
            grid->addWidget(rows[row].second, row + 1, 1);
        }
        grid->setColumnStretch(1, 1);
    };
    addRows(left, m_pTargetFrame,
            {{1006, m_pTargetName}, {1007, m_pTargetSize}, {1008, m_pTargetDate}, {1009, m_pTargetDesc}});
    addRows(right, m_pSourceFrame,
            {{1010, m_pNameEdit}, {1012, m_pSourceSize}, {1013, m_pSourceDate}, {1014, m_pSourceDesc}});
    for (QLabel* label : {m_pTargetName, m_pTargetDesc, m_pSourceDesc})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* middle = new QLabel;
    middle->setPixmap(ResourceManager::LoadPicture(kMiddlePicture));
    SetDlgCtrlID(middle, 1070);
    sides->addWidget(existing, 1);
    sides->addWidget(middle, 0, Qt::AlignCenter);
    sides->addWidget(incoming, 1);
    layout->addLayout(sides);

    auto* buttons = new QHBoxLayout;
    // With MenuButtonPopup the button's main part sends clicked and the arrow part opens the menu,
    // so each of these buttons has a plain answer and its variants.
    const auto splitButton = [this](const QString& text, int id, QMenu* menu) {
        auto* button = new QToolButton;
        button->setText(text);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumWidth(96);
        button->setFocusPolicy(Qt::StrongFocus);
        SetDlgCtrlID(button, id);
        return button;
    };
    m_pReplace =
        splitButton(QStringLiteral("Replace"), 1002,
                    BuildMenu(QStringLiteral("Replace"), {{ID_REPLACE, QStringLiteral("&Replace")},
                                                          {ID_REPLACE_ALL, QStringLiteral("Replace &All")}}));
    m_pRenameSplit = splitButton(
        QStringLiteral("Rename"), 1017,
        BuildMenu(QStringLiteral("Rename"), {{ID_RENAME_NEW, QStringLiteral("Rename &New")},
                                             {ID_RENAME_NEW_ALL, QStringLiteral("Rename N&ew All")},
                                             {ID_RENAME_OLD, QStringLiteral("Rename &Old")},
                                             {ID_RENAME_OLD_ALL, QStringLiteral("Rename O&ld All")}}));
    // Takes the place of the split button while the edit holds a name other than the existing one;
    // OnNameChange shows one of the two and hides the other.
    m_pRenamePlain = new QPushButton(QStringLiteral("Rename"));
    SetDlgCtrlID(m_pRenamePlain, 1018);
    // Push buttons in a dialog are auto-default and would take Enter themselves when focused; with
    // this off the key is left to keyPressEvent.
    m_pRenamePlain->setAutoDefault(false);
    m_pRenamePlain->hide();
    m_pSkip = splitButton(
        QStringLiteral("Skip"), 1001,
        BuildMenu(QStringLiteral("Skip"), {{ID_SKIP, QStringLiteral("&Skip")},
                                           {ID_SKIP_ALL, QStringLiteral("Skip &All")},
                                           {ID_SKIP_IDENTICAL, QStringLiteral("Skip &Identical")}}));
    m_pCancel = new QPushButton(QStringLiteral("Cancel"));
    SetDlgCtrlID(m_pCancel, 2);
    m_pCancel->setAutoDefault(false);
    buttons->addStretch(1);
    for (QWidget* button :
         std::initializer_list<QWidget*>{m_pReplace, m_pRenameSplit, m_pRenamePlain, m_pSkip, m_pCancel})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    // The 0 stands for the button itself rather than a menu command, and the handlers give it the
    // plain answer: replace this file, skip this file, or rename to the typed name.
    connect(m_pReplace, &QToolButton::clicked, this, [this] { OnReplace(0); });
    connect(m_pSkip, &QToolButton::clicked, this, [this] { OnSkip(0); });
    connect(m_pRenameSplit, &QToolButton::clicked, this, [this] { OnRename(0); });
    connect(m_pRenamePlain, &QPushButton::clicked, this, [this] { OnRename(0); });
    connect(m_pCancel, &QPushButton::clicked, this, &CFileReplaceDlg::reject);
    connect(m_pNameEdit, &QLineEdit::textChanged, this, &CFileReplaceDlg::OnNameChange);
    m_pNameEdit->installEventFilter(this);
}

// Makes the menu of a split button, owned by the dialog, with each item leading to the same
// handler as the button's main part but carrying its own command id.
QMenu* CFileReplaceDlg::BuildMenu(const QString& title, const QList<QPair<int, QString>>& items) {
    auto* menu = new QMenu(title, this);
    for (const auto& item : items) {
        // A copy for the lambda: clang before 16 cannot capture a structured binding.
        const int command = item.first;
        QAction* action = menu->addAction(item.second);
        action->setProperty("commandId", command);
        connect(action, &QAction::triggered, this, [this, command] {
            // Sorts the commands by range, so the ids must keep their order: replace first, then
            // rename up to ID_RENAME_OLD_ALL, then skip. A new command outside its group's range
            // would reach the wrong handler.
            if (command <= ID_REPLACE_ALL)
                OnReplace(command);
            else if (command <= ID_RENAME_OLD_ALL)
                OnRename(command);
            else
                OnSkip(command);
        });
    }
    LoadLangText(menu, QString());
    return menu;
}

void CFileReplaceDlg::FillFileInfo() {
    // Comes before the files' own texts are set, so that those are the ones that stay.
    LoadDialogTexts(this, m_strLangSection);
    const QFileInfo target(m_strTargetPath);
    // OnRename puts the typed name into this folder, and OnNameChange compares the edit with the
    // existing name.
    m_strTargetFolder = target.path();
    m_strExistingName = target.fileName();
    m_pTargetName->setText(DisplayPath(m_strExistingName));
    m_pTargetFrame->setToolTip(m_strTargetPath);
    // The edit starts with the existing file's name, so this tooltip is where the incoming file's
    // own path can be seen.
    m_pSourceFrame->setToolTip(m_strSourcePath);
    FillSide(m_pTargetItem.get(), m_strTargetPath, m_pTargetFrame, m_pTargetSize, m_pTargetDate,
             m_pTargetDesc);
    FillSide(m_pSourceItem.get(), m_strSourcePath, m_pSourceFrame, m_pSourceSize, m_pSourceDate,
             m_pSourceDesc);
    // Set as it is and not through DisplayPath, because OnNameChange compares the edit with
    // m_strExistingName.
    m_pNameEdit->setText(m_strExistingName);
    // Called directly, since setText sends no textChanged when the edit already holds that text,
    // and the choice of rename button must be right in any case.
    OnNameChange();
    SelectStem();
    m_pReplace->setFocus();
}

// Fills the labels and the frame of one side. Size and date are read from the disk by path; the
// item just tells whether a picture is worth loading.
void CFileReplaceDlg::FillSide(CItemFile* item, const QString& path, PictureFrame* frame, QLabel* size,
                               QLabel* date, QLabel* description) {
    struct stat info {};
    if (StatOf(path, info)) {
        QString sizeText;
        FormatFileSize(qint64(info.st_size), sizeText);
        size->setText(sizeText);
        date->setText(
            QLocale().toString(QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec), QLocale::ShortFormat));
    } else {
        // Without this a file that cannot be read would keep the texts of an earlier one.
        size->clear();
        date->clear();
    }
    // The picture shrunk to its frame; the description gives the whole picture's facts.
    std::unique_ptr<CxImage> picture;
    int width = 0;
    int height = 0;
    int bpp = 0;
    if (item && item->IsImage()) {
        // Width and height come from the loader's out parameters and not from the loaded picture,
        // which may already be smaller than the one in the file. The loaded picture is freed at
        // the end of this block; the shrunk one goes to the frame.
        if (std::unique_ptr<CxImage> loaded =
                LoadImageFileFitted(path, kFrameSide, kFrameSide, &width, &height)) {
            bpp = loaded->GetBpp();
            picture = ShrinkImageToFit(loaded.get(), kFrameSide, kFrameSide);
        }
    }
    // Null for a folder or another kind of file, and also for an image that could not be loaded or
    // shrunk; those go on to the icon and the type's name.
    if (picture) {
        // A picture of 4000 by 3000 pixels loaded at 24 bits reads "4000 x 3000 x 24".
        description->setText(QStringLiteral("%1 x %2 x %3").arg(width).arg(height).arg(bpp));
        frame->Show(std::move(picture), QPixmap());
        return;
    }
    const QString name = FileNameOf(path);
    const bool isFolder = QFileInfo(path).isDir();
    description->setText(ShellTypeName(name, isFolder));
    frame->Show(nullptr, ShellImageList::Get(SHIL_LARGE)->Pixmap(ShellIconIndex(name, isFolder)));
}

// Every answer of the dialog but cancel ends here. The choice is stored before accept, which ends
// the modal run, so DoModal finds it set.
void CFileReplaceDlg::Finish(int choice) {
    m_nChoice = choice;
    accept();
}

void CFileReplaceDlg::OnReplace(int command) {
    Finish(command == ID_REPLACE_ALL ? kChoiceReplaceAll : kChoiceReplace);
}

void CFileReplaceDlg::OnSkip(int command) {
    if (command == ID_SKIP_ALL)
        Finish(kChoiceSkipAll);
    else if (command == ID_SKIP_IDENTICAL)
        Finish(kChoiceSkipIdentical);
    else
        Finish(kChoiceSkip);
}

void CFileReplaceDlg::OnRename(int command) {
    // The menu commands leave the typed name unread and m_strNewName as it was; the choice itself
    // says which file gets the new name.
    if (command >= ID_RENAME_NEW && command <= ID_RENAME_OLD_ALL) {
        // Carries the command's offset over to the choice: a command two past ID_RENAME_NEW gives
        // kChoiceRenameNew + 2. The rename choices must therefore follow one another in the order
        // of the command ids.
        Finish(kChoiceRenameNew + (command - ID_RENAME_NEW));
        return;
    }
    m_strNewName = m_pNameEdit->text().trimmed();
    // The typed name must be one entry of the destination folder, and a free one.
    const QString refusal = RenameRefusal(m_strNewName);
    // Tests the disk after the name has passed, so a name with a slash never becomes part of the
    // path. The existing file's own name is refused here too, as it is taken.
    if (refusal.isEmpty() && !_IsFileExist(m_strTargetFolder + QLatin1Char('/') + m_strNewName)) {
        Finish(kChoiceRename);
        return;
    }
    ShowMessageBox(this,
                   refusal.isEmpty()
                       ? GetLangText(QStringLiteral("ID_RENAME_NAME_EXIST"), QStringLiteral("ERR"),
                                     QStringLiteral("A file with the specified name already exists."))
                       : refusal,
                   GetLangText(QStringLiteral("ID_RENAME_DLG_TITLE"), QStringLiteral("ERR"),
                               QStringLiteral("Could not Rename Item.")),
                   MB_OK | MB_ICONEXCLAMATION);
    // The dialog stays open after the message, with the stem selected for another try.
    m_pNameEdit->setFocus();
    // Needed beside the event filter: if the edit already has the focus, setFocus sends no
    // FocusIn.
    SelectStem();
}

// While the name is unchanged the split button offers its menu; once another name is typed the
// plain button takes its place. Blanks at the ends do not count, but case does: "A.jpg" differs
// from "a.jpg".
void CFileReplaceDlg::OnNameChange() {
    const bool same = m_pNameEdit->text().trimmed() == m_strExistingName;
    m_pRenameSplit->setVisible(same);
    m_pRenamePlain->setVisible(!same);
}

void CFileReplaceDlg::SelectStem() {
    const QString text = m_pNameEdit->text();
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // Leaves the extension out of the selection so that typing keeps it: "photo.jpg" selects the
    // first 5 characters, "a.tar.gz" selects "a.tar". With no dot (-1) or just a leading one (0)
    // the whole text is selected.
    m_pNameEdit->setSelection(0, dot > 0 ? int(dot) : int(text.size()));
}

void CFileReplaceDlg::keyPressEvent(QKeyEvent* event) {
    // Replace is the default answer, but not for a new name typed in the edit. The edit is asked
    // as the dialog's focus widget: hasFocus also wants the window active, which it is not after
    // a message box closes on a display without a window manager, and Enter would replace.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_pRenamePlain->isVisible() && focusWidget() == m_pNameEdit)
            OnRename(0);
        else
            OnReplace(0);
        // Returns without the base class, which would look for a default push button to click on
        // Enter.
        return;
    }
    // Other keys keep their usual meaning; Escape comes back through reject.
    QDialog::keyPressEvent(event);
}

// The Cancel button, Escape and closing the window all lead here, so the choice is set to cancel
// whichever way the dialog is dismissed.
void CFileReplaceDlg::reject() {
    m_nChoice = kChoiceCancel;
    QDialog::reject();
}

bool CFileReplaceDlg::eventFilter(QObject* watched, QEvent* event) {
    // Queued because the filter runs before the edit handles the event, and a mouse press that
    // brings the focus then sets the cursor, which would undo a selection made at once. The event
    // itself goes on to the edit.
    if (watched == m_pNameEdit && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, &CFileReplaceDlg::SelectStem, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}
