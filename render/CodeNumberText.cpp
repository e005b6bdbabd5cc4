#include "render/CodeNumberText.h"

namespace dotsmith {
namespace {

// Placeholder until the FreeType renderer lands: no font.
class NoFont final : public CodeNumberFont {
 public:
  bool Available() const override { return false; }
  std::string FamilyName() const override { return {}; }
  TextMask Render(std::string_view) const override { return {}; }
};

}  // namespace

const CodeNumberFont& CodeNumberFont::Shared() {
  static const NoFont font;
  return font;
}

}  // namespace dotsmith
