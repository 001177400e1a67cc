#pragma once
// A slider driven by the mouse as a user drags it: where its handle is, and mouse events sent to it.
#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyleOptionSlider>

// The centre of the slider's handle at its position.
inline QPoint SliderHandle(const QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_All;
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

inline void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held,
                      Qt::MouseButton button = Qt::NoButton) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
