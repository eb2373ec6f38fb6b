#pragma once

#include "BinaryData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Small helpers shared by the editor suites: embedded sprites, synthetic mouse events and the
// message loop that asynchronous dialogs and clicks need.
namespace EditorTestSupport
{
inline juce::Image embeddedImage (const char* fileName)
{
    int size = 0;
    const auto symbol = juce::String (fileName).replaceCharacter ('.', '_');
    const char* data = BinaryData::getNamedResource (symbol.toRawUTF8(), size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

inline juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position, int clicks = 1,
                                 juce::Point<float> downAt = {}, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &target, &target, now,
             dragged ? downAt : position, now, clicks, dragged };
}

// Runs the message loop in short slices until the condition holds (or a generous number of slices passed).
inline bool pumpUntil (const std::function<bool()>& done)
{
    for (int slice = 0; slice < 400 && ! done(); ++slice)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

inline int openDialogCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

inline juce::AlertWindow* topDialog()
{
    return openDialogCount() > 0
               ? dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0))
               : nullptr;
}

// Closes the open dialog with the given result and waits until the framework has run its
// completion callback and deleted it.
inline bool closeTopDialog (int result)
{
    juce::Component::SafePointer<juce::AlertWindow> dialog (topDialog());
    if (dialog == nullptr)
        return false;
    dialog->exitModalState (result);
    return pumpUntil ([&dialog] { return dialog == nullptr; });
}

// The component drawn on its own into an image of its size.
inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}
} // namespace EditorTestSupport
