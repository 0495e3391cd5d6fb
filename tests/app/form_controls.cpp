/*
 * Looks up each row of kForm1Controls in the form by object name and fills the matching
 * FormControls member, throwing at the first miss.
 */
#include "form_controls.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

namespace vantoro::testing {

FormControls controlsOf(const TForm1& form) {
    FormControls controls;
    for (const ControlRow& row : kForm1Controls) {
        // Visiting the slot gives each row its own static control type, so findChild matches kind
        // as well as name.
        std::visit(
            [&](auto member) {
                using Control =
                    std::remove_pointer_t<std::remove_reference_t<decltype(controls.*member)>>;
                auto* control = form.findChild<Control*>(QLatin1String(row.name));
                if (control == nullptr)
                    throw std::logic_error(std::string("no control ") + row.name);
                controls.*member = control;
            },
            row.slot);
    }
    return controls;
}

}  // namespace vantoro::testing
