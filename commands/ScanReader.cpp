/*
 * Adapts the free functions ReadCode and ReadAllCodes to PageReader through one shared, stateless
 * object.
 */
#include "commands/ScanReader.h"

namespace dotsmith {
namespace {

class ScanReader : public PageReader {
 public:
  // Without the namespace qualifier the call would find this member and recurse.
  ReadOutcome ReadCode(const GrayImage& page) const override { return dotsmith::ReadCode(page); }
  ReadOutcome ReadAllCodes(const GrayImage& page) const override { return dotsmith::ReadAllCodes(page); }
};

}  // namespace

const PageReader& ScanCodeReader() {
  static const ScanReader reader;
  return reader;
}

}  // namespace dotsmith
