#pragma once
// The header of a section of a task panel, search page or option page: its text, then a rule from
// after the text to the right edge, both in the colour scheme's panel text colour ("CrText"),
// read at each paint. It is a label, so the language texts set it like any label.
// User-interface thread only.
#include <QLabel>

class CQBSeparator : public QLabel {
    Q_OBJECT
public:
    explicit CQBSeparator(QWidget* parent = nullptr);
    explicit CQBSeparator(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The space between the text and the rule.
    static constexpr int kRuleGap = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize TextSize() const;
};
