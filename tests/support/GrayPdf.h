#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "scan/GrayImage.h"

namespace dotsmith::testing {

// A PDF file of `objects`, numbered from 1 in order (object 1 the catalog),
// with its cross-reference table.
inline std::string AssemblePdf(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A stream object of `dictionary` entries and `data`.
inline std::string StreamObject(const std::string& dictionary, const std::string& data) {
  return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A PDF whose every page holds one gray picture as an uncompressed image,
// drawn at 72 / `resolution` points a pixel with a margin of `margin` points.
inline std::string GrayPdf(const std::vector<GrayImage>& pictures, double resolution, int margin) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (const GrayImage& picture : pictures) {
    const int page = static_cast<int>(objects.size()) + 1;
    kids += std::to_string(page) + " 0 R ";
    const double w = picture.width * 72.0 / resolution, h = picture.height * 72.0 / resolution;
    char content[128], box[96];
    std::snprintf(content, sizeof content, "q %.6f 0 0 %.6f %d %d cm /Im Do Q", w, h, margin, margin);
    std::snprintf(box, sizeof box, "[0 0 %.6f %.6f]", w + 2 * margin, h + 2 * margin);
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) + " /Resources << /XObject << /Im " +
                      std::to_string(page + 2) + " 0 R >> >> /Contents " + std::to_string(page + 1) + " 0 R >>");
    objects.push_back(StreamObject("", content));
    objects.push_back(StreamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(picture.width) +
                                       " /Height " + std::to_string(picture.height) +
                                       " /ColorSpace /DeviceGray /BitsPerComponent 8",
                                   std::string(picture.pixels.begin(), picture.pixels.end())));
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pictures.size()) + " >>";
  return AssemblePdf(objects);
}

}  // namespace dotsmith::testing

namespace dotsmith::testing {

// PDFs made to cost their reader time or memory; each is a few kilobytes.
// One page of `width` x `height` points drawing `content` with `resources`,
// followed by `more` objects (numbered from 5).
inline std::string OnePagePdf(int width, int height, const std::string& resources, const std::string& content,
                              const std::vector<std::string>& more = {}) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
                                          std::to_string(height) + "] /Resources " + resources + " /Contents 4 0 R >>",
                                      StreamObject("", content)};
  objects.insert(objects.end(), more.begin(), more.end());
  return AssemblePdf(objects);
}

// An image that claims `side` x `side` gray pixels (its data is never
// decoded, so a few bytes stand for it), drawn over the whole page.
inline std::string ClaimedImagePdf(int side) {
  return OnePagePdf(72, 72, "<< /XObject << /Im 5 0 R >> >>", "q 72 0 0 72 0 0 cm /Im Do Q",
                    {StreamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " +
                                      std::to_string(side) + " /ColorSpace /DeviceGray /BitsPerComponent 8",
                                  std::string(64, '\0'))});
}

// An inline image in the page's content that claims `side` x `side` gray
// pixels and holds a few bytes.
inline std::string ClaimedInlineImagePdf(int side) {
  return OnePagePdf(72, 72, "<< >>",
                    "q 72 0 0 72 0 0 cm BI /W " + std::to_string(side) + " /H " + std::to_string(side) +
                        " /CS /G /BPC 8 ID " + std::string(64, '\0') + " EI Q");
}

// One black 8 x 8 image placed `count` times, at 600 dpi, side by side in
// rows of 50 with a gap of one image.
inline std::string RepeatedImagePdf(int count) {
  std::string content;
  const double side = 8 * 72.0 / 600;
  for (int i = 0; i < count; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "q %.4f 0 0 %.4f %.4f %.4f cm /Im Do Q\n", side, side, (i % 50) * 2 * side,
                  (i / 50) * 2 * side);
    content += line;
  }
  const int width = static_cast<int>(100 * side) + 1, height = static_cast<int>((count / 50 + 1) * 2 * side) + 1;
  return OnePagePdf(width, height, "<< /XObject << /Im 5 0 R >> >>", content,
                    {StreamObject("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8",
                                  std::string(64, '\0'))});
}

// `depth` form objects, numbered from `first`, each drawing the next twice
// by the name F: the last is drawn 2^depth times when the first is drawn.
inline std::vector<std::string> NestedForms(int depth, int first) {
  std::vector<std::string> forms;
  for (int i = 0; i < depth; ++i) {
    const int self = first + i;
    const std::string content = i + 1 < depth ? "/F Do /F Do" : "0 0 1 1 re f";
    const std::string resources =
        i + 1 < depth ? "/Resources << /XObject << /F " + std::to_string(self + 1) + " 0 R >> >> " : "";
    forms.push_back(StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 72 72] " + resources, content));
  }
  return forms;
}

// `depth` forms, each drawing the next twice: the last is drawn 2^depth times.
inline std::string NestedFormsPdf(int depth) {
  return OnePagePdf(72, 72, "<< /XObject << /F 5 0 R >> >>", "/F Do", NestedForms(depth, 5));
}

// `depth` forms, each drawing the next twice by a name only the page's
// resources hold: each form's own resources are empty, so the renderer looks
// the names up in the page's.
inline std::string FormsNamedByThePagePdf(int depth) {
  std::string names;
  std::vector<std::string> forms;
  for (int i = 0; i < depth; ++i) {
    const std::string next = "/F" + std::to_string(i + 1);
    names += "/F" + std::to_string(i) + " " + std::to_string(5 + i) + " 0 R ";
    forms.push_back(StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 72 72] /Resources << >>",
                                 i + 1 < depth ? next + " Do " + next + " Do" : "0 0 1 1 re f"));
  }
  return OnePagePdf(72, 72, "<< /XObject << " + names + ">> >>", "/F0 Do", forms);
}

// `depth` nested forms (numbered from 6) drawn, through object 5, by what
// the page draws besides its content and its forms: `by` is "annotation" (an
// appearance), "pattern" (a tiling pattern's cell that fills the page),
// "soft mask" (a graphics state's mask) or "glyph" (a Type 3 font's glyph).
inline std::string FormsDrawnBesidesPdf(const std::string& by, int depth) {
  const std::string first = "/Resources << /XObject << /F 6 0 R >> >>";
  // The page's resources, followed by its annotations when it has some.
  std::string resources = "<< >>", content, five;
  if (by == "annotation") {
    resources = "<< >> /Annots [5 0 R]";
    five = "<< /Type /Annot /Subtype /Square /Rect [0 0 72 72] /F 4 /AP << /N 6 0 R >> >>";
  } else if (by == "pattern") {
    resources = "<< /Pattern << /P 5 0 R >> >>";
    content = "/Pattern cs /P scn 0 0 72 72 re f";
    five = StreamObject(
        "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 72 72] /XStep 72 /YStep 72 " + first,
        "/F Do /F Do");
  } else if (by == "soft mask") {
    resources = "<< /ExtGState << /G << /SMask << /Type /Mask /S /Luminosity /G 5 0 R >> >> >> >>";
    content = "/G gs 0 0 72 72 re f";
    five = StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 72 72] /Group << /S /Transparency >> " + first,
                        "/F Do /F Do");
  } else {
    resources = "<< /Font << /T 5 0 R >> >>";
    content = "BT /T 1 Tf (a) Tj ET";
    five = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << /a " +
           std::to_string(6 + depth) + " 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 " +
           "/Widths [1] " + first + " >>";
  }
  std::vector<std::string> objects = {five};
  for (std::string& form : NestedForms(depth, 6)) objects.push_back(std::move(form));
  if (by == "glyph") objects.push_back(StreamObject("", "1 0 0 0 1 1 d1 /F Do /F Do"));
  return OnePagePdf(72, 72, resources, content, objects);
}

// Where the cross-reference entry of `object` begins in `pdf`, made by
// AssemblePdf.
inline std::size_t EntryOf(const std::string& pdf, int object) {
  const std::size_t table = pdf.rfind("\nxref\n");
  return pdf.find(" 65535 f \n", table) + 10 + 20 * static_cast<std::size_t>(object - 1);
}

// `pdf`, made by AssemblePdf, with the cross-reference entry of `object`
// damaged: a reader that repairs the table finds the object all the same.
inline std::string WithDamagedEntry(std::string pdf, int object) {
  pdf[EntryOf(pdf, object) + 5] = 'x';
  return pdf;
}

// `pdf`, made by AssemblePdf, with the cross-reference entry of `object`
// one byte past the object's start: a reader that repairs the table finds
// the object all the same.
inline std::string WithEntryOneByteOff(std::string pdf, int object) {
  const std::size_t entry = EntryOf(pdf, object);
  char offset[24];
  std::snprintf(offset, sizeof offset, "%010lld", std::stoll(pdf.substr(entry, 10)) + 1);
  pdf.replace(entry, 10, offset);
  return pdf;
}

}  // namespace dotsmith::testing
