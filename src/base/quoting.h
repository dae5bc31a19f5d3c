// Names and words quoted for the standard error: in single quotes, as the
// user typed them; one that holds control bytes or bytes that are no UTF-8
// is written as a shell would read it back, the unprintable bytes as
// $'...' escapes ('a'$'\033''b'), so that nothing reaches a terminal raw.
#pragma once

#include <string>
#include <string_view>

namespace t2a {

std::string quotedWord(std::string_view word);

}  // namespace t2a
