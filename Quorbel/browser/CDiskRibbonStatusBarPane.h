#pragma once
// The status-bar pane that shows how full the drive of the current folder is: its text beside a
// small pie, the used share centred on the upper right in green, yellow or red. The browser's
// status writer sets the used percent before the pane is redrawn. User-interface thread only.
#include <QImage>
#include <QWidget>

class CDiskRibbonStatusBarPane : public QWidget {
    Q_OBJECT
public:
    explicit CDiskRibbonStatusBarPane(QWidget* parent = nullptr);

    // 0 to 100; other values are drawn clamped.
    void SetUsedPercent(int percent);
    int GetUsedPercent() const { return m_nUsedPercent; }
    void SetText(const QString& text);
    QString GetText() const { return m_strText; }

    // The pie of a W x H image: made for each paint, nothing kept.
    static QImage DrawPie(const QSize& size, int percent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nUsedPercent = 0;
    QString m_strText;
};
