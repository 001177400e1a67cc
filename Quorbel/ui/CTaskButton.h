#pragma once
// The command link of the task panels and option pages: a flat, transparent button drawn as a
// hyperlink in the system's colours (link colour, underlined in a hover colour while the pointer is
// over it, grey when disabled, the hand cursor), optionally with an image left of the text. Its click reaches
// the owner as the button's clicked signal. Space and Enter never click it: links are operated with the
// mouse, and a click takes no focus (Tab does, showing the focus rectangle round the button). User-interface
// thread only.
#include <QPushButton>

class CTaskButton : public QPushButton {
    Q_OBJECT
public:
    explicit CTaskButton(QWidget* parent = nullptr);
    explicit CTaskButton(const QString& text, QWidget* parent = nullptr);

    // Shrinks the button to its content: the text on one line in the underlined interface font
    // with 3 pixels on each side (with an image, the image, its margin and the text). Without
    // flags the top-left corner stays; a flag centres the new rectangle in the old one in that
    // direction. Returns the new size.
    QSize SizeToContent(bool bVCenter = false, bool bHCenter = false);

    bool IsHovered() const { return m_bHover; }
    // The font and text colour the link is drawn with in its present state.
    QFont DrawFont() const;
    QColor DrawTextColor() const;

    QSize sizeHint() const override;

    // The space between the image and the text.
    static constexpr int kImageMargin = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Init();
    // Drops the hover look and repaints at once, before the click goes on.
    void ClearHover();
    QSize ContentSize() const;
    int TextFlags() const;

    bool m_bHover = false;
};
