#pragma once

#include <QStyle>
#include <memory>

// One instance of `Style` for every control that draws with it, made when the first asks for it
// and deleted with the last that holds it: a widget does not own the style it is given, and
// every control lives inside the application object, so the style does too.
template <class Style> std::shared_ptr<QStyle> sharedStyle()
{
    static std::weak_ptr<QStyle> shared;
    std::shared_ptr<QStyle> style = shared.lock();
    if (!style) {
        style = std::make_shared<Style>();
        shared = style;
    }
    return style;
}
