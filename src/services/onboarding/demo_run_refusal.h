#pragma once

#include <stdexcept>

// A write refused because a demonstration run is active: the run promises
// that nothing it shows touches the account, and this write is one the
// simulated backend does not answer. Apart from the transport, so the rules
// that name it build without the async layer.
class DemoRunRefusal : public std::runtime_error
{
public:
    DemoRunRefusal()
        : std::runtime_error("Not available in the demo.")
    { }
};
