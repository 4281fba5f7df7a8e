// The toolkit's error kinds: every failure is an exception carrying a message.
#pragma once

#include <stdexcept>
#include <string>

namespace tk {

/// Base of every error the toolkit, the grid and the app raise on purpose.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A value was read or used as a type it does not have.
class InvalidCastError : public Error {
public:
    using Error::Error;
};

/// An argument was refused (also a text that does not convert to the wanted type).
class ArgumentError : public Error {
public:
    using Error::Error;
};

/// The object is not in a state in which the operation is allowed.
class InvalidOperationError : public Error {
public:
    using Error::Error;
};

/// An arithmetic result does not fit its type.
class OverflowError : public Error {
public:
    using Error::Error;
};

/// A keyed lookup found nothing, or a key was added twice.
class KeyNotFoundError : public Error {
public:
    using Error::Error;
};

/// A position lies outside a list.
class IndexOutOfRangeError : public Error {
public:
    using Error::Error;
};

/// The operation exists in the interface but this implementation does not offer it.
class NotImplementedError : public Error {
public:
    using Error::Error;
};

} // namespace tk
