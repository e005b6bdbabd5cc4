#include "code/CodePlaces.h"

#include <charconv>

#include "code/DotCode.h"

namespace dotsmith {
namespace {

// The whole number at the front of `text`, which must end in `end` (or at the
// text's end when `end` is 0); the text after it is left in `text`.
std::optional<std::int64_t> TakeNumber(std::string_view& text, char end) {
  std::int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [stop, error] = std::from_chars(first, last, value);
  if (error != std::errc() || stop == first) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(stop - first));
  if (end != 0) {
    if (text.empty() || text.front() != end) return std::nullopt;
    text.remove_prefix(1);
  }
  return value;
}

// Bounds beyond any page we write, so that sums of them cannot overflow.
constexpr std::int64_t kMostCoordinate = std::int64_t{1} << 40;

std::optional<CodePlace> ParseEntry(std::string_view text) {
  CodePlace place;
  const std::optional<std::int64_t> page = TakeNumber(text, ':');
  const std::optional<std::int64_t> x = TakeNumber(text, ',');
  const std::optional<std::int64_t> y = TakeNumber(text, ',');
  const std::optional<std::int64_t> width = TakeNumber(text, ',');
  const std::optional<std::int64_t> height = TakeNumber(text, ':');
  if (!page || !x || !y || !width || !height) return std::nullopt;
  if (*page < 1 || *page > INT32_MAX || *x < 0 || *y < 0 || *width < 1 || *height < 1 || *x > kMostCoordinate ||
      *y > kMostCoordinate || *width > kMostCoordinate || *height > kMostCoordinate) {
    return std::nullopt;
  }
  if (ParseCodeString(text).error != CodeStringError::kNone) return std::nullopt;
  place.page = static_cast<std::int32_t>(*page);
  place.x = *x;
  place.y = *y;
  place.width = *width;
  place.height = *height;
  place.code = std::string(text);
  return place;
}

}  // namespace

std::string FormatCodePlaces(const std::vector<CodePlace>& places) {
  std::string text;
  for (const CodePlace& place : places) {
    if (!text.empty()) text += ';';
    text += std::to_string(place.page) + ':' + std::to_string(place.x) + ',' + std::to_string(place.y) + ',' +
            std::to_string(place.width) + ',' + std::to_string(place.height) + ':' + place.code;
  }
  return text;
}

std::optional<std::vector<CodePlace>> ParseCodePlaces(std::string_view text) {
  std::vector<CodePlace> places;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    const std::optional<CodePlace> place = ParseEntry(text.substr(0, end));
    if (!place) return std::nullopt;
    places.push_back(*place);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
    if (text.empty()) return std::nullopt;  // a list does not end in ";"
  }
  return places;
}

}  // namespace dotsmith
