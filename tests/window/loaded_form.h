#pragma once

#include <memory>

// A form created as the application object creates one, in two phases (constructed, then Load),
// without making it the application's form: for windows that a test owns itself.
template <class Form> std::unique_ptr<Form> loadedForm()
{
    auto form = std::make_unique<Form>();
    form->Load();
    return form;
}
