// How text that does not fit its width is broken or cut.
#pragma once

#include <boost/describe/enum.hpp>

namespace tk {

enum class LineBreakMode {
    NoWrap,
    WordWrap,
    CharacterWrap,
    HeadTruncation,
    TailTruncation,
    MiddleTruncation
};
BOOST_DESCRIBE_ENUM(LineBreakMode, NoWrap, WordWrap, CharacterWrap, HeadTruncation, TailTruncation,
    MiddleTruncation)

} // namespace tk
