#pragma once

#include <QStyle>
#include <memory>

// One instance of the style that `make` creates, for every control that draws with it: made when
// the first asks for it and deleted with the last that holds it. A widget does not own the style
// it is given, and every control goes before the application object does, so the style does too.
template <QStyle *(*make)()> std::shared_ptr<QStyle> sharedStyle()
{
    static std::weak_ptr<QStyle> shared;
    std::shared_ptr<QStyle> style = shared.lock();
    if (!style) {
        style.reset(make());
        shared = style;
    }
    return style;
}
