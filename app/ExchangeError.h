// The failure of an exchange with the dispatch service: unreachable, error status, time-out,
// or an answer over the size limit. The message is meant for the user.
#pragma once

#include "toolkit/Errors.h"

namespace demo {

class ExchangeError : public tk::Error {
public:
    using tk::Error::Error;
};

} // namespace demo
