#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"

/// Opens a promoted app's page in the store through the activity.
class UI_More : public eng::Component {
    ENG_COMPONENT(UI_More)
    static void Reflect(eng::TypeBuilder<UI_More>& b);

    /// Logs the request, calls the activity's "RateUs" with packageName and sets the time scale to 1.
    void GoToApp(const std::string& packageName);
    /// Sets the time scale to 1.
    void Back();
};
