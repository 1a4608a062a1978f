/*
 * Holds the call list and field table of Probe and registers the test components, so scenes and
 * lookups can name them.
 */
#include "Probe.h"

namespace eng::test {

// Created on first use and kept between tests until cleared.
std::vector<std::string>& Probe::Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void Probe::Reflect(TypeBuilder<Probe>& b) {
    b.Field("label", &Probe::label)
        .Field("number", &Probe::number)
        .Field("speed", &Probe::speed)
        .Field("target", &Probe::target)
        .Field("targets", &Probe::targets)
        .Op("Ping", &Probe::Ping)
        .Op("Say", &Probe::Say)
        .Op("SetNumber", &Probe::SetNumber);
}

ENG_REGISTER(Probe);
ENG_REGISTER(Holder);
ENG_REGISTER_DERIVED(SubProbe, Probe);

} // namespace eng::test
