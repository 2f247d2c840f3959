// A text handed on a part at a time: to a file, to standard output, or onto a string.
#pragma once

#include <functional>
#include <string_view>

namespace core {

// Takes the parts of a text, in order.
using TextSink = std::function<void(std::string_view part)>;

// Makes a text and hands its parts to `sink`.
using TextProducer = std::function<void(const TextSink& sink)>;

}  // namespace core
