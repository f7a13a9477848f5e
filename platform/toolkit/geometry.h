#pragma once

#include <optional>

namespace chenglan {

// A place and size in pixels, each field optional: a move leaves a field that is left
// out, or a width or height of -1, as it was.
struct Geometry {
    std::optional<int> left = {}, top = {}, width = {}, height = {};

    bool operator==(const Geometry&) const = default;
};

} // namespace chenglan
