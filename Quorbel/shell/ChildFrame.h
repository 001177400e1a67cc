#pragma once
// A tab: the frame of one work view, and the target of the commands the view leaves.
#include <QVBoxLayout>
#include <QWidget>

#include "Quorbel/shell/WorkView.h"
#include "platform/Commands.h"

class CChildFrame : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* parent = nullptr) : QWidget(parent), m_view(new CWorkView(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
    }
    // The active view; the work view for every tab.
    CWorkView* GetActiveView() const { return m_view; }

    using CommandTarget::MapCommand;
    using CommandTarget::MapUpdate;

private:
    CWorkView* m_view;
};
