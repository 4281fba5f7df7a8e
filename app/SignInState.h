// Who is signed in, kept across screens. UI thread only.
#pragma once

#include <optional>
#include <string>

namespace demo {

class SignInState {
public:
    SignInState() = default;

    /// The dispatcher's display name as the sign-in answer gave it; absent when signed out.
    static inline std::optional<std::string> SignedInName;
};

} // namespace demo
