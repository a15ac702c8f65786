#include "qt/failureboundary.h"

#include <utility>

namespace {

FailureBoundary::Handling defaultHandling;

} // namespace

FailureBoundary::FailureBoundary(std::function<void()> redrawFromControls)
    : m_redrawFromControls(std::move(redrawFromControls))
{
}

void FailureBoundary::setDefaultHandling(Handling handling)
{
    defaultHandling = std::move(handling);
}

void FailureBoundary::redrawAgain()
{
    m_redrawFromControls();
    m_redrawPending = false;
}

void FailureBoundary::recoverFrom(std::exception_ptr failure)
{
    m_redrawPending = true;
    try {
        redrawAgain();
    } catch (...) {
        // The failure reported is the first; the next handler draws again before it runs.
    }
    if (!defaultHandling)
        std::rethrow_exception(failure);
    defaultHandling(failure);
}
