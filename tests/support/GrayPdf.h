#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "scan/GrayImage.h"

namespace dotsmith::testing {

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
    objects.push_back("<< /Length " + std::to_string(std::string(content).size()) + " >>\nstream\n" + content +
                      "\nendstream");
    objects.push_back("<< /Type /XObject /Subtype /Image /Width " + std::to_string(picture.width) + " /Height " +
                      std::to_string(picture.height) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
                      std::to_string(picture.pixels.size()) + " >>\nstream\n" +
                      std::string(picture.pixels.begin(), picture.pixels.end()) + "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pictures.size()) + " >>";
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

}  // namespace dotsmith::testing
