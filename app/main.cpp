#include "engine/core/Log.h"

int main() {
    eng::Log::SetEcho(true);
    eng::Log::Info("little-helpers");
    return 0;
}
