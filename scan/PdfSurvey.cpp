#include "scan/PdfSurvey.h"

#include <podofo/podofo.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

namespace dotsmith::decode {
namespace {

// The most operators walked inside the forms of one page, counting a form
// once per time it is drawn: a renderer does that work for each of them, so
// a page beyond it takes too long to render whatever it shows. (The page's own
// content is walked once, in time linear in its size.)
constexpr std::int64_t kMaxFormOperators = 1'000'000;
// What drawing a form costs the renderer beyond its operators (its state,
// clip and group are set up and taken down each time), in operators: a page
// of many small forms drawn many times takes long to render whatever each holds.
constexpr std::int64_t kFormDrawOperators = 500;
// Forms nested deeper than this are taken for a file made to exhaust its reader.
constexpr int kMaxFormDepth = 24;

// A transformation matrix [a b c d e f] as the content stream gives it.
using Matrix = std::array<double, 6>;
constexpr Matrix kIdentity = {1, 0, 0, 1, 0, 0};

// `m` then `n`: a point is mapped by m first.
Matrix Times(const Matrix& m, const Matrix& n) {
  return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3],        m[2] * n[0] + m[3] * n[2],
          m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

struct FilteredCopy {
  char* data = nullptr;
  PoDoFo::pdf_long size = 0;
  ~FilteredCopy() { PoDoFo::podofo_free(data); }
};

// Whether `stream`, read from `file`, ends where its length says: its data
// is followed by "endstream". A renderer that finds otherwise reads the data
// up to the next "endstream" instead, which may hold content not read here.
bool EndsWhereItSays(const PoDoFo::PdfObject& stream, std::string_view file) {
  const auto* parsed = dynamic_cast<const PoDoFo::PdfParserObject*>(&stream);
  if (parsed == nullptr) return true;
  if (parsed->GetOffset() < 0 || static_cast<std::uint64_t>(parsed->GetOffset()) >= file.size()) return false;
  // The data begins after the first "stream" of the object and its end of line.
  std::size_t start = static_cast<std::size_t>(parsed->GetOffset());
  for (;; ++start) {
    start = file.find("stream", start);
    if (start == std::string_view::npos || start + 6 >= file.size()) return false;
    if (file[start + 6] == '\r' || file[start + 6] == '\n') break;
  }
  start += 6;
  if (file[start] == '\r') ++start;
  if (start < file.size() && file[start] == '\n') ++start;
  std::size_t end = std::min(file.size(), start + static_cast<std::size_t>(stream.GetStream()->GetLength()));
  while (end < file.size() && (file[end] == '\0' || std::strchr(" \t\r\n\f", file[end]) != nullptr)) ++end;
  return file.substr(end, 9) == "endstream";
}

// The decoded content of a form, decoded once however often it is drawn.
// Content whose data does not end where its length says is not read here:
// the renderer repairs its length and may draw what lies beyond.
const std::string& FormContent(const PoDoFo::PdfObject& form, std::string_view file,
                               std::map<const PoDoFo::PdfObject*, std::string>& decoded) {
  const auto known = decoded.find(&form);
  if (known != decoded.end()) return known->second;
  if (!EndsWhereItSays(form, file)) throw PoDoFo::PdfError(PoDoFo::ePdfError_InvalidStream);
  FilteredCopy copy;
  form.GetStream()->GetFilteredCopy(&copy.data, &copy.size);
  return decoded.emplace(&form, std::string(copy.data, static_cast<std::size_t>(copy.size))).first->second;
}

class PageWalk {
 public:
  // `file` is the whole file the page is read from; `made` the document's
  // information, which PoDoFo makes itself when the file has none, under a
  // number the file may give to another object: a page draws no such object,
  // so a reference to it is one to an object not read here.
  PageWalk(PageSurvey& survey, std::string_view file, const PoDoFo::PdfObject* made)
      : survey_(survey), file_(file), made_(made) {}

  // Walks `page`'s content and every form it draws, then the appearances of
  // its annotations. Its content and resources are looked up here, not left
  // to PoDoFo's page, which takes a content it cannot find for an empty one
  // and resources it cannot find for those of the page's parents.
  void WalkPage(PoDoFo::PdfPage& page) {
    const PoDoFo::PdfObject& object = *page.GetObject();
    // The page's content: one stream, or streams read one after another.
    const PoDoFo::PdfObject* contents = Value(object, PoDoFo::PdfName("Contents"));
    std::vector<const PoDoFo::PdfObject*> parts;
    if (contents != nullptr && contents->IsArray()) {
      for (const PoDoFo::PdfObject& part : contents->GetArray()) parts.push_back(Resolved(part));
    } else {
      parts.push_back(contents);
    }
    const PoDoFo::PdfObject* resources = PageResources(object);
    if (survey_.error != LoadError::kNone) return;
    std::string content;
    for (const PoDoFo::PdfObject* part : parts) {
      if (part == nullptr || !part->HasStream()) continue;
      std::map<const PoDoFo::PdfObject*, std::string> once;
      content += FormContent(*part, file_, once);
      content += '\n';
    }
    PoDoFo::PdfContentsTokenizer tokens(content.data(), static_cast<long>(content.size()));
    Walk(tokens, {resources}, kIdentity, 0);
    // Each annotation's appearance is drawn as a form over the page, in
    // every state it has (the renderer draws the one it is in).
    const PoDoFo::PdfObject* annotations = Value(object, PoDoFo::PdfName("Annots"));
    if (annotations == nullptr || !annotations->IsArray()) return;
    const Side side(side_);
    for (const PoDoFo::PdfObject& item : annotations->GetArray()) {
      const PoDoFo::PdfObject* annotation = Resolved(item);
      if (annotation == nullptr || survey_.error != LoadError::kNone) return;
      const PoDoFo::PdfObject* appearances = Value(*annotation, PoDoFo::PdfName("AP"));
      const PoDoFo::PdfObject* normal = appearances != nullptr ? Value(*appearances, PoDoFo::PdfName("N")) : nullptr;
      if (normal == nullptr || survey_.error != LoadError::kNone) continue;
      if (normal->HasStream()) {
        DrawForm(*normal, {resources}, kIdentity, 0);
      } else if (normal->IsDictionary()) {
        for (const auto& [state, value] : normal->GetDictionary().GetKeys()) {
          const PoDoFo::PdfObject* form = Resolved(*value);
          if (form != nullptr && form->HasStream()) DrawForm(*form, {resources}, kIdentity, 0);
        }
      }
      if (survey_.error != LoadError::kNone) return;
    }
  }

 private:
  // The resources a content looks its names up in: its own last, preceded by
  // those of the form or page that draws it, and so on out to the page's: a
  // name a form's own resources lack is looked up in those around it, as the
  // renderer does. Null where a form has no resources of its own.
  using Resources = std::vector<const PoDoFo::PdfObject*>;

  // What walking some content adds up to.
  struct Cost {
    std::int64_t operators = 0;
    std::int64_t placements = 0;
    std::int64_t imagePixels = 0;
  };

  // What a content's graphics state holds that decides what its operators
  // draw: the tiling patterns that fill and stroke, and the Type 3 font.
  struct State {
    Matrix ctm = kIdentity;
    const PoDoFo::PdfObject* fillPattern = nullptr;
    const PoDoFo::PdfObject* strokePattern = nullptr;
    const PoDoFo::PdfObject* glyphFont = nullptr;
  };

  // Content drawn besides the page's own and its forms (annotations,
  // patterns, soft masks and glyphs) counts for its cost and its images'
  // pixels, but its images are not taken for the page's placements.
  struct Side {
    explicit Side(int& depth) : depth_(depth) { ++depth_; }
    ~Side() { --depth_; }
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;
    int& depth_;
  };

  void Walk(PoDoFo::PdfContentsTokenizer& tokens, const Resources& resources, Matrix ctm, int depth) {
    State state;
    state.ctm = ctm;
    std::vector<State> saved;
    std::vector<double> numbers;
    PoDoFo::PdfName lastName;
    // The bytes of the strings given since the last operator: the glyphs a
    // text operator shows.
    std::int64_t glyphs = 0;
    PoDoFo::EPdfContentsType type;
    const char* keyword = nullptr;
    PoDoFo::PdfVariant operand;
    // An inline image's size, from the keys between BI and ID.
    bool inline_ = false;
    std::int64_t inlineWidth = 0, inlineHeight = 0;
    while (survey_.error == LoadError::kNone && tokens.ReadNext(type, keyword, operand)) {
      if (type == PoDoFo::ePdfContentsType_Variant) {
        if (operand.IsNumber() || operand.IsReal()) {
          if (inline_ && (lastName == PoDoFo::PdfName("W") || lastName == PoDoFo::PdfName("Width"))) {
            inlineWidth = operand.GetNumber();
          } else if (inline_ && (lastName == PoDoFo::PdfName("H") || lastName == PoDoFo::PdfName("Height"))) {
            inlineHeight = operand.GetNumber();
          }
          numbers.push_back(operand.GetReal());
          if (numbers.size() > 6) numbers.erase(numbers.begin());
        } else if (operand.IsName()) {
          lastName = operand.GetName();
        } else if (operand.IsString() || operand.IsHexString()) {
          glyphs += static_cast<std::int64_t>(operand.GetString().GetLength());
        } else if (operand.IsArray()) {
          for (const PoDoFo::PdfObject& part : operand.GetArray()) {
            if (part.IsString() || part.IsHexString())
              glyphs += static_cast<std::int64_t>(part.GetString().GetLength());
          }
        }
        continue;
      }
      if (type != PoDoFo::ePdfContentsType_Keyword) continue;
      if (depth > 0 && ++operators_ > kMaxFormOperators) {
        TooManyOperators();
        return;
      }
      const std::string_view op(keyword);
      if (op == "q") {
        saved.push_back(state);
      } else if (op == "Q") {
        if (!saved.empty()) {
          state = saved.back();
          saved.pop_back();
        }
      } else if (op == "cm" && numbers.size() == 6) {
        state.ctm = Times({numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]}, state.ctm);
      } else if (op == "Do") {
        Draw(lastName, resources, state.ctm, depth);
      } else if (op == "BI") {
        inline_ = true;
        inlineWidth = inlineHeight = 0;
      } else if (op == "ID" && inline_) {
        inline_ = false;
        Placed(inlineWidth, inlineHeight, state.ctm);
      } else if (op == "gs") {
        SoftMask(lastName, resources, state.ctm, depth);
      } else if (op == "scn" || op == "SCN") {
        (op == "scn" ? state.fillPattern : state.strokePattern) = TilingPattern(lastName, resources);
      } else if (op == "g" || op == "rg" || op == "k" || op == "cs" || op == "sc") {
        state.fillPattern = nullptr;
      } else if (op == "G" || op == "RG" || op == "K" || op == "CS" || op == "SC") {
        state.strokePattern = nullptr;
      } else if (op == "Tf") {
        state.glyphFont = Type3Font(lastName, resources);
      }
      // What paints with the current patterns and shows the current glyphs.
      const bool shows = op == "Tj" || op == "TJ" || op == "'" || op == "\"";
      const bool fills =
          shows || op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" || op == "b" || op == "b*";
      const bool strokes = op == "S" || op == "s" || op == "B" || op == "B*" || op == "b" || op == "b*";
      if (fills && state.fillPattern != nullptr) {
        const Side side(side_);
        DrawForm(*state.fillPattern, resources, state.ctm, depth);
      }
      if (strokes && state.strokePattern != nullptr) {
        const Side side(side_);
        DrawForm(*state.strokePattern, resources, state.ctm, depth);
      }
      if (shows && state.glyphFont != nullptr && glyphs > 0)
        Glyphs(*state.glyphFont, resources, state.ctm, depth, glyphs);
      numbers.clear();
      glyphs = 0;
    }
  }

  // The object `name` stands for in the `category` of `resources` (XObject,
  // Pattern, ExtGState, Font), from the innermost that holds the name;
  // nullptr when none does.
  const PoDoFo::PdfObject* Named(const char* category, const PoDoFo::PdfName& name, const Resources& resources) {
    for (auto level = resources.rbegin(); level != resources.rend(); ++level) {
      if (*level == nullptr) continue;
      const PoDoFo::PdfObject* named = Value(**level, PoDoFo::PdfName(category));
      if (survey_.error != LoadError::kNone) return nullptr;
      if (named == nullptr || !named->IsDictionary() || !named->GetDictionary().HasKey(name)) continue;
      return Value(*named, name);
    }
    return nullptr;
  }

  void Draw(const PoDoFo::PdfName& name, const Resources& resources, const Matrix& ctm, int depth) {
    const PoDoFo::PdfObject* xobject = Named("XObject", name, resources);
    if (xobject == nullptr) return;
    // An object drawn that cannot be read here may still be repaired and
    // drawn by the renderer, uncounted: such a page is not drawn.
    if (!xobject->IsDictionary()) {
      Unlisted();
      return;
    }
    const PoDoFo::PdfName subtype = xobject->GetIndirectKeyAsName(PoDoFo::PdfName("Subtype"));
    if (subtype == PoDoFo::PdfName("Image")) {
      Image(*xobject, ctm);
    } else if (subtype == PoDoFo::PdfName("Form")) {
      DrawForm(*xobject, resources, ctm, depth);
    } else if (subtype != PoDoFo::PdfName("PS")) {
      // Not an object of a kind a page draws: read differently by the
      // renderer, it may be a form.
      Unlisted();
    }
  }

  // Counts drawing `form` (a form, an appearance, a pattern's cell or a soft
  // mask: content with a matrix and resources of its own) once, from content
  // `depth` forms deep that looks its names up in `around`.
  void DrawForm(const PoDoFo::PdfObject& form, const Resources& around, const Matrix& ctm, int depth) {
    if (!form.HasStream()) {
      Unlisted();
      return;
    }
    if (!Deeper(depth)) return;
    operators_ += kFormDrawOperators;
    if (operators_ > kMaxFormOperators) {
      TooManyOperators();
      return;
    }
    Matrix matrix = kIdentity;
    const PoDoFo::PdfObject* given = form.GetIndirectKey(PoDoFo::PdfName("Matrix"));
    if (given != nullptr && given->IsArray() && given->GetArray().size() == 6) {
      for (std::size_t i = 0; i < 6; ++i) {
        const PoDoFo::PdfObject& value = given->GetArray()[i];
        matrix[i] = value.IsNumber() || value.IsReal() ? value.GetReal() : kIdentity[i];
      }
    }
    const Resources used = Around(form, around);
    if (survey_.error != LoadError::kNone) return;
    if (const auto [cost, walked] = Content(form, used, Times(matrix, ctm), depth + 1); !walked) Add(cost);
  }

  // `around` and the resources of `holder` (a form or a Type 3 font) inside them.
  Resources Around(const PoDoFo::PdfObject& holder, const Resources& around) {
    const PoDoFo::PdfObject* own = Value(holder, PoDoFo::PdfName("Resources"));
    Resources used = around;
    used.push_back(own != nullptr && own->IsDictionary() ? own : nullptr);
    return used;
  }

  // False, with the page refused, when content `depth` forms deep may not
  // draw one more.
  bool Deeper(int depth) {
    if (depth < kMaxFormDepth) return true;
    survey_.error = LoadError::kTooSlow;
    survey_.problem = "its forms are nested more than " + std::to_string(kMaxFormDepth) + " deep";
    return false;
  }

  // What walking `stream`'s content with `used` costs, and whether it was
  // walked now (adding its cost as it went) or is known. Content drawn again
  // with the same resources around it costs what it cost the first time: it
  // is counted, not walked again (its images' placements are learnt from
  // the first).
  std::pair<Cost, bool> Content(const PoDoFo::PdfObject& stream, const Resources& used, const Matrix& ctm, int depth) {
    auto key = std::make_pair(&stream, used);
    if (const auto known = costs_.find(key); known != costs_.end()) return {known->second, false};
    const Cost before = Current();
    const std::string& content = FormContent(stream, file_, decoded_);
    PoDoFo::PdfContentsTokenizer tokens(content.data(), static_cast<long>(content.size()));
    Walk(tokens, used, ctm, depth);
    const Cost after = Current();
    const Cost cost = {after.operators - before.operators, after.placements - before.placements,
                       after.imagePixels - before.imagePixels};
    costs_[std::move(key)] = cost;
    return {cost, true};
  }

  // The soft mask that graphics state `name` sets, drawn when it is set.
  void SoftMask(const PoDoFo::PdfName& name, const Resources& resources, const Matrix& ctm, int depth) {
    const PoDoFo::PdfObject* state = Named("ExtGState", name, resources);
    const PoDoFo::PdfObject* mask = state != nullptr ? Value(*state, PoDoFo::PdfName("SMask")) : nullptr;
    const PoDoFo::PdfObject* group = mask != nullptr ? Value(*mask, PoDoFo::PdfName("G")) : nullptr;
    if (group == nullptr || survey_.error != LoadError::kNone) return;
    const Side side(side_);
    DrawForm(*group, resources, ctm, depth);
  }

  // The tiling pattern `name` stands for, whose cell is drawn by each fill
  // or stroke that paints with it; nullptr for any other colour.
  const PoDoFo::PdfObject* TilingPattern(const PoDoFo::PdfName& name, const Resources& resources) {
    const PoDoFo::PdfObject* pattern = Named("Pattern", name, resources);
    if (pattern == nullptr || !pattern->IsDictionary()) return nullptr;
    return pattern->GetIndirectKeyAsLong(PoDoFo::PdfName("PatternType"), 0) == 1 ? pattern : nullptr;
  }

  // The Type 3 font `name` stands for, whose glyphs are drawn by content of
  // their own; nullptr for any other font.
  const PoDoFo::PdfObject* Type3Font(const PoDoFo::PdfName& name, const Resources& resources) {
    const PoDoFo::PdfObject* font = Named("Font", name, resources);
    if (font == nullptr || !font->IsDictionary()) return nullptr;
    return font->GetIndirectKeyAsName(PoDoFo::PdfName("Subtype")) == PoDoFo::PdfName("Type3") ? font : nullptr;
  }

  // `count` glyphs of Type 3 font `font` shown: each glyph's content is
  // walked the first time, and each glyph shown counts as many operators as
  // the costliest (the renderer keeps a glyph once drawn, so its set-up is
  // not counted again).
  void Glyphs(const PoDoFo::PdfObject& font, const Resources& resources, const Matrix& ctm, int depth,
              std::int64_t count) {
    const PoDoFo::PdfObject* procedures = Value(font, PoDoFo::PdfName("CharProcs"));
    if (procedures == nullptr || !procedures->IsDictionary() || !Deeper(depth)) return;
    const Resources used = Around(font, resources);
    const Side side(side_);
    std::int64_t costliest = 0;
    for (const auto& [glyph, value] : procedures->GetDictionary().GetKeys()) {
      const PoDoFo::PdfObject* procedure = Resolved(*value);
      if (survey_.error != LoadError::kNone) return;
      if (procedure == nullptr || !procedure->HasStream()) continue;
      costliest = std::max(costliest, Content(*procedure, used, ctm, depth + 1).first.operators);
      if (survey_.error != LoadError::kNone) return;
    }
    Add({costliest * count, 0, 0});
  }

  // `item` itself, or the object it refers to; nullptr, with the page
  // refused, for a reference to an object not read here.
  const PoDoFo::PdfObject* Resolved(const PoDoFo::PdfObject& item) {
    if (!item.IsReference()) return &item;
    const PoDoFo::PdfObject* object = item.GetOwner()->GetObject(item.GetReference());
    if (object != nullptr && object != made_) return object;
    Unlisted();
    return nullptr;
  }

  // The value of `key` in `dictionary`, a reference followed; nullptr when
  // there is none. A reference to an object not read here (its entry in the
  // cross-reference table damaged, or the object itself) may still be found
  // by the renderer's repair and drawn uncounted: the page is not drawn.
  const PoDoFo::PdfObject* Value(const PoDoFo::PdfObject& dictionary, const PoDoFo::PdfName& key) {
    if (!dictionary.IsDictionary()) return nullptr;
    const PoDoFo::PdfObject* value = dictionary.GetIndirectKey(key);
    if (value != nullptr && value != made_) return value;
    if (dictionary.GetDictionary().HasKey(key)) Unlisted();
    return nullptr;
  }

  // The resources of page `page`: its own, else those it inherits from the
  // nearest of its parents that has a dictionary of them.
  const PoDoFo::PdfObject* PageResources(const PoDoFo::PdfObject& page) {
    const PoDoFo::PdfObject* node = &page;
    // A chain of parents longer than this is taken for a loop.
    constexpr int kMaxParents = 256;
    for (int level = 0; node != nullptr && level < kMaxParents; ++level) {
      const PoDoFo::PdfObject* resources = Value(*node, PoDoFo::PdfName("Resources"));
      if (resources != nullptr && resources->IsDictionary()) return resources;
      node = Value(*node, PoDoFo::PdfName("Parent"));
      if (survey_.error != LoadError::kNone) return nullptr;
    }
    return nullptr;
  }

  Cost Current() const { return {operators_, survey_.placements, survey_.imagePixels}; }

  void Add(const Cost& cost) {
    operators_ += cost.operators;
    if (side_ == 0) survey_.placements += cost.placements;
    survey_.imagePixels += cost.imagePixels;
    if (operators_ > kMaxFormOperators) {
      TooManyOperators();
    } else if (survey_.imagePixels > kMaxPdfPageImagePixels) {
      TooManyImagePixels();
    }
  }

  void Unlisted() {
    survey_.error = LoadError::kDamaged;
    survey_.problem = "an object it draws cannot be listed to check what it holds";
  }
  void TooManyOperators() {
    survey_.error = LoadError::kTooSlow;
    survey_.problem = "its forms draw more than " + std::to_string(kMaxFormOperators) + " operations";
  }
  void TooManyImagePixels() {
    survey_.error = LoadError::kTooLarge;
    survey_.problem = "its images hold more than " + std::to_string(kMaxPdfPageImagePixels) +
                      " pixels in all (counted each time one is placed), which are not decoded";
  }

  void Image(const PoDoFo::PdfObject& image, const Matrix& ctm) {
    Placed(image.GetIndirectKeyAsLong(PoDoFo::PdfName("Width"), 0),
           image.GetIndirectKeyAsLong(PoDoFo::PdfName("Height"), 0), ctm);
  }

  // An image of `width` x `height` pixels placed by `ctm`.
  void Placed(std::int64_t width, std::int64_t height, const Matrix& ctm) {
    if (side_ == 0) ++survey_.placements;
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width <= 0 || height <= 0) {
      survey_.error = LoadError::kDamaged;
      survey_.problem = "an image claims " + size;
      return;
    }
    if (width > kMaxPdfImagePixels / height) {
      survey_.error = LoadError::kTooLarge;
      survey_.problem = "an image claims " + size + "; at most " + std::to_string(kMaxPdfImagePixels) +
                        " pixels an image are decoded";
      return;
    }
    survey_.imagePixels += width * height;
    if (survey_.imagePixels > kMaxPdfPageImagePixels) {
      TooManyImagePixels();
      return;
    }
    // The image's unit square is mapped by the matrix: its first side spans
    // the image's rows across.
    const double points = std::hypot(ctm[0], ctm[1]);
    if (side_ == 0 && points > 0 && std::isfinite(points))
      survey_.resolutions.push_back(static_cast<double>(width) * 72.0 / points);
  }

  PageSurvey& survey_;
  std::string_view file_;
  const PoDoFo::PdfObject* made_;
  std::int64_t operators_ = 0;
  int side_ = 0;  // how deep in content drawn besides the page's own and its forms
  std::map<const PoDoFo::PdfObject*, std::string> decoded_;
  std::map<std::pair<const PoDoFo::PdfObject*, Resources>, Cost> costs_;
};

std::string InfoText(const PoDoFo::PdfMemDocument& document, const char* key) {
  const PoDoFo::PdfInfo* info = document.GetInfo();
  if (info == nullptr || info->GetObject() == nullptr || !info->GetObject()->IsDictionary()) return {};
  const PoDoFo::PdfObject* value = info->GetObject()->GetIndirectKey(PoDoFo::PdfName(key));
  if (value == nullptr || !value->IsString()) return {};
  return value->GetString().GetStringUtf8();
}

// A resolution recorded as whole dots per inch; 0 for anything else.
double RecordedResolution(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 100'000) return 0;
  return value;
}

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// Where the last object of each number opens in `file`: the end of the last
// line start "N G obj" for it. A renderer that repairs a damaged table takes
// these; a sound table lists them, its newest objects coming last.
std::map<std::int64_t, std::size_t> LastObjects(std::string_view file) {
  std::map<std::int64_t, std::size_t> last;
  for (std::size_t at = file.find("obj"); at != std::string_view::npos; at = file.find("obj", at + 3)) {
    if (at + 3 < file.size() && !IsSpace(file[at + 3]) && file[at + 3] != '<' && file[at + 3] != '[') continue;
    // Back over " G " and "N", each digits after spaces.
    std::size_t p = at;
    std::int64_t number = 0;
    bool found = true;
    for (int field = 0; field < 2 && found; ++field) {
      const std::size_t end = p;
      while (p > 0 && IsSpace(file[p - 1])) --p;
      const std::size_t digitsEnd = p;
      while (p > 0 && file[p - 1] >= '0' && file[p - 1] <= '9' && digitsEnd - p < 10) --p;
      found = p < digitsEnd && digitsEnd < end;
      if (found && field == 1) std::from_chars(file.data() + p, file.data() + digitsEnd, number);
    }
    if (found && (p == 0 || IsSpace(file[p - 1]))) last[number] = at + 3;
  }
  return last;
}

// Whether every object PoDoFo read from `file` is the last of its number
// there, and no number was read twice: else the renderer may draw objects
// that are not those read here.
bool ReadAsTheFileHolds(const PoDoFo::PdfVecObjects& objects, std::string_view file) {
  const std::map<std::int64_t, std::size_t> last = LastObjects(file);
  std::set<PoDoFo::PdfReference> numbers;
  for (const PoDoFo::PdfObject* object : objects) {
    if (!numbers.insert(object->Reference()).second) return false;
    const auto* parsed = dynamic_cast<const PoDoFo::PdfParserObject*>(object);
    const auto known = last.find(static_cast<std::int64_t>(object->Reference().ObjectNumber()));
    // PoDoFo gives where it read the object from, past its "N G obj".
    if (parsed != nullptr && known != last.end() && parsed->GetOffset() != static_cast<std::int64_t>(known->second)) {
      return false;
    }
  }
  return true;
}

}  // namespace

struct PdfSurveyor::Parsed {
  PoDoFo::PdfMemDocument document;
  std::string_view file;
};

PdfSurveyor::PdfSurveyor(const std::uint8_t* data, std::size_t size) {
  PoDoFo::PdfError::EnableLogging(false);
  PoDoFo::PdfError::EnableDebug(false);
  auto parsed = std::make_unique<Parsed>();
  try {
    parsed->file = std::string_view(reinterpret_cast<const char*>(data), size);
    parsed->document.LoadFromBuffer(parsed->file.data(), static_cast<long>(size));
    document_.pageCount = parsed->document.GetPageCount();
    document_.recordedResolution = RecordedResolution(InfoText(parsed->document, "DotsmithResolution"));
    document_.codeList = InfoText(parsed->document, "DotsmithCodes");
    // A table read here that disagrees with the objects the file holds is
    // one the renderer may repair, drawing objects not read here.
    if (!ReadAsTheFileHolds(parsed->document.GetObjects(), parsed->file)) {
      document_ = {};
      return;
    }
    document_.read = true;
    parsed_ = parsed.release();
  } catch (const PoDoFo::PdfError&) {
    document_ = {};
  }
}

PdfSurveyor::~PdfSurveyor() { delete parsed_; }

PageSurvey PdfSurveyor::Page(std::int32_t index) const {
  PageSurvey survey;
  if (parsed_ == nullptr) return survey;
  try {
    PoDoFo::PdfPage* page = index < document_.pageCount ? parsed_->document.GetPage(index) : nullptr;
    const PoDoFo::PdfInfo* info = parsed_->document.GetInfo();
    const PoDoFo::PdfObject* made = info != nullptr ? info->GetObject() : nullptr;
    if (page == nullptr || page->GetObject() == made) {
      survey.error = LoadError::kDamaged;
      survey.problem = "the page cannot be listed to check its images";
      return survey;
    }
    PageWalk(survey, parsed_->file, made).WalkPage(*page);
  } catch (const PoDoFo::PdfError&) {
    // Content or an object it draws that cannot be read here may still be
    // repaired and drawn by the renderer, uncounted: such a page is not drawn.
    survey.error = LoadError::kDamaged;
    survey.problem = "its content cannot be read to check what it draws";
  }
  return survey;
}

}  // namespace dotsmith::decode
