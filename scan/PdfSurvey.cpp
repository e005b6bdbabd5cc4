#include "scan/PdfSurvey.h"

#include <podofo/podofo.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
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

// The decoded content of a form, decoded once however often it is drawn.
const std::string& FormContent(const PoDoFo::PdfObject& form,
                               std::map<const PoDoFo::PdfObject*, std::string>& decoded) {
  const auto known = decoded.find(&form);
  if (known != decoded.end()) return known->second;
  FilteredCopy copy;
  form.GetStream()->GetFilteredCopy(&copy.data, &copy.size);
  return decoded.emplace(&form, std::string(copy.data, static_cast<std::size_t>(copy.size))).first->second;
}

class PageWalk {
 public:
  explicit PageWalk(PageSurvey& survey) : survey_(survey) {}

  // Walks `page`'s content and every form it draws. Its content and
  // resources are looked up here, not left to PoDoFo's page, which takes a
  // content it cannot find for an empty one and resources it cannot find for
  // those of the page's parents.
  void WalkPage(PoDoFo::PdfPage& page) {
    const PoDoFo::PdfObject& object = *page.GetObject();
    const PoDoFo::PdfObject* contents = Value(object, PoDoFo::PdfName("Contents"));
    if (contents != nullptr && contents->IsArray()) {
      for (const PoDoFo::PdfObject& part : contents->GetArray()) {
        if (part.IsReference() && object.GetOwner()->GetObject(part.GetReference()) == nullptr) Unlisted();
      }
    }
    const PoDoFo::PdfObject* resources = PageResources(object);
    if (survey_.error != LoadError::kNone) return;
    PoDoFo::PdfContentsTokenizer tokens(&page);
    Walk(tokens, {resources}, kIdentity, 0);
  }

 private:
  // The resources a content looks its names up in: its own last, preceded by
  // those of the form or page that draws it, and so on out to the page's: a
  // name a form's own resources lack is looked up in those around it, as the
  // renderer does. Null where a form has no resources of its own.
  using Resources = std::vector<const PoDoFo::PdfObject*>;

  void Walk(PoDoFo::PdfContentsTokenizer& tokens, const Resources& resources, Matrix ctm, int depth) {
    std::vector<Matrix> saved;
    std::vector<double> numbers;
    PoDoFo::PdfName lastName;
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
        saved.push_back(ctm);
      } else if (op == "Q") {
        if (!saved.empty()) {
          ctm = saved.back();
          saved.pop_back();
        }
      } else if (op == "cm" && numbers.size() == 6) {
        ctm = Times({numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]}, ctm);
      } else if (op == "Do") {
        Draw(lastName, resources, ctm, depth);
      } else if (op == "BI") {
        inline_ = true;
        inlineWidth = inlineHeight = 0;
      } else if (op == "ID" && inline_) {
        inline_ = false;
        Placed(inlineWidth, inlineHeight, ctm);
      }
      numbers.clear();
    }
  }

  // The object `name` stands for in `resources`, from the innermost that
  // holds the name; nullptr when none does.
  const PoDoFo::PdfObject* XObject(const PoDoFo::PdfName& name, const Resources& resources) {
    for (auto level = resources.rbegin(); level != resources.rend(); ++level) {
      if (*level == nullptr) continue;
      const PoDoFo::PdfObject* xobjects = Value(**level, PoDoFo::PdfName("XObject"));
      if (survey_.error != LoadError::kNone) return nullptr;
      if (xobjects == nullptr || !xobjects->IsDictionary() || !xobjects->GetDictionary().HasKey(name)) continue;
      return Value(*xobjects, name);
    }
    return nullptr;
  }

  void Draw(const PoDoFo::PdfName& name, const Resources& resources, const Matrix& ctm, int depth) {
    const PoDoFo::PdfObject* xobject = XObject(name, resources);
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
      if (!xobject->HasStream()) {
        Unlisted();
        return;
      }
      if (depth >= kMaxFormDepth) {
        survey_.error = LoadError::kTooSlow;
        survey_.problem = "its forms are nested more than " + std::to_string(kMaxFormDepth) + " deep";
        return;
      }
      operators_ += kFormDrawOperators;
      if (operators_ > kMaxFormOperators) {
        TooManyOperators();
        return;
      }
      Matrix matrix = kIdentity;
      const PoDoFo::PdfObject* given = xobject->GetIndirectKey(PoDoFo::PdfName("Matrix"));
      if (given != nullptr && given->IsArray() && given->GetArray().size() == 6) {
        for (std::size_t i = 0; i < 6; ++i) {
          const PoDoFo::PdfObject& value = given->GetArray()[i];
          matrix[i] = value.IsNumber() || value.IsReal() ? value.GetReal() : kIdentity[i];
        }
      }
      const PoDoFo::PdfObject* own = Value(*xobject, PoDoFo::PdfName("Resources"));
      if (survey_.error != LoadError::kNone) return;
      Resources used = resources;
      used.push_back(own != nullptr && own->IsDictionary() ? own : nullptr);
      // A form drawn again with the same resources around it costs what it
      // cost the first time: it is counted, not walked again (its images'
      // placements are learnt from the first).
      auto key = std::make_pair(xobject, used);
      if (const auto known = costs_.find(key); known != costs_.end()) {
        Add(known->second);
        return;
      }
      const Cost before = Current();
      const std::string& content = FormContent(*xobject, decoded_);
      PoDoFo::PdfContentsTokenizer tokens(content.data(), static_cast<long>(content.size()));
      Walk(tokens, used, Times(matrix, ctm), depth + 1);
      const Cost after = Current();
      costs_[std::move(key)] = {after.operators - before.operators, after.placements - before.placements,
                                after.imagePixels - before.imagePixels};
    } else if (subtype != PoDoFo::PdfName("PS")) {
      // Not an object of a kind a page draws: read differently by the
      // renderer, it may be a form.
      Unlisted();
    }
  }

  // The value of `key` in `dictionary`, a reference followed; nullptr when
  // there is none. A reference to an object not read here (its entry in the
  // cross-reference table damaged, or the object itself) may still be found
  // by the renderer's repair and drawn uncounted: the page is not drawn.
  const PoDoFo::PdfObject* Value(const PoDoFo::PdfObject& dictionary, const PoDoFo::PdfName& key) {
    if (!dictionary.IsDictionary()) return nullptr;
    const PoDoFo::PdfObject* value = dictionary.GetIndirectKey(key);
    if (value == nullptr && dictionary.GetDictionary().HasKey(key)) Unlisted();
    return value;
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

  // What walking some content adds up to.
  struct Cost {
    std::int64_t operators = 0;
    std::int64_t placements = 0;
    std::int64_t imagePixels = 0;
  };
  Cost Current() const { return {operators_, survey_.placements, survey_.imagePixels}; }

  void Add(const Cost& cost) {
    operators_ += cost.operators;
    survey_.placements += cost.placements;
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
    ++survey_.placements;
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
    if (points > 0 && std::isfinite(points)) survey_.resolutions.push_back(static_cast<double>(width) * 72.0 / points);
  }

  PageSurvey& survey_;
  std::int64_t operators_ = 0;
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

}  // namespace

struct PdfSurveyor::Parsed {
  PoDoFo::PdfMemDocument document;
};

PdfSurveyor::PdfSurveyor(const std::uint8_t* data, std::size_t size) {
  PoDoFo::PdfError::EnableLogging(false);
  PoDoFo::PdfError::EnableDebug(false);
  auto parsed = std::make_unique<Parsed>();
  try {
    parsed->document.LoadFromBuffer(reinterpret_cast<const char*>(data), static_cast<long>(size));
    document_.pageCount = parsed->document.GetPageCount();
    document_.recordedResolution = RecordedResolution(InfoText(parsed->document, "DotsmithResolution"));
    document_.codeList = InfoText(parsed->document, "DotsmithCodes");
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
    if (page == nullptr) {
      survey.error = LoadError::kDamaged;
      survey.problem = "the page cannot be listed to check its images";
      return survey;
    }
    PageWalk(survey).WalkPage(*page);
  } catch (const PoDoFo::PdfError&) {
    // Content or an object it draws that cannot be read here may still be
    // repaired and drawn by the renderer, uncounted: such a page is not drawn.
    survey.error = LoadError::kDamaged;
    survey.problem = "its content cannot be read to check what it draws";
  }
  return survey;
}

}  // namespace dotsmith::decode
