#pragma once
// A tab's view: browse mode (1) shows a folder, image mode (2) a picture. It is the first target
// of the frame's commands. Until its modes are built it is an empty area that keeps its mode.
#include <QWidget>

#include "platform/Commands.h"

class CWorkView : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    explicit CWorkView(QWidget* parent = nullptr) : QWidget(parent) {}
    int GetMode() const { return m_nMode; }
    void SetMode(int mode) { m_nMode = mode; }

    using CommandTarget::MapCommand;
    using CommandTarget::MapUpdate;

private:
    int m_nMode = 1;
};
